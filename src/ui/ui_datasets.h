#pragma once
// The rights check's dataset of the catalogue (storage/dataset_catalogue.h): whether an operator
// holds a right (ui/permission.h).
class Dataset;
class TzavuriDMForm;

// Adds them to the catalogue; the program calls it at start-up (each function below does too).
void registerUiDatasets();

Dataset* ADOQ_findgzqx(const TzavuriDMForm& dm);
