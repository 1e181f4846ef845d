#pragma once
// The catalogue of named datasets the data module (storage/zavuriDM.h) hands out. Each folder
// defines the datasets it owns beside its windows (services/services_datasets.cpp, …) and adds
// them here by calling its register function; the data module makes a dataset of a definition the
// first time it is asked for it by name. The names stay those the windows and the report layouts
// know (ADODS_…, ADOQ_…).
//
// Registering is explicit, never done by a static object (a static library drops an object file
// no one refers to, and with it such a registration): the program registers every folder's at
// start-up, and each folder's dataset functions register its own before they look one up.
#include <QString>

#include <functional>
#include <initializer_list>
#include <vector>

class Dataset;
class TzavuriDMForm;

struct DatasetDefinition {
    QString name;
    QString sql;                             // empty: the text is set at run time
    std::function<void(Dataset&)> setUp = {};  // what the dataset is given when it is made
};

// Adds the definitions, in their order. A name already in the catalogue with the same statement
// is left as it is (a folder may register more than once); with another statement it throws
// AppError: a name is one dataset.
void registerDatasets(std::initializer_list<DatasetDefinition> definitions);

// Every definition registered so far, in catalogue order.
std::vector<DatasetDefinition> registeredDatasets();
// The definition of that name, if registered.
const DatasetDefinition* registeredDataset(const QString& name);

// The module's dataset of that name, once `registerOwn` (the owning folder's register function)
// has been called: the first call of each register function through here makes it.
Dataset* catalogueDataset(const TzavuriDMForm& dm, const QString& name, void (*registerOwn)());
