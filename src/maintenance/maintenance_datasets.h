#pragma once
// The operator windows' datasets of the catalogue (storage/dataset_catalogue.h): the operators,
// the rights they may be given and the rights each holds.
class Dataset;
class TzavuriDMForm;

// Adds them to the catalogue; the program calls it at start-up (each function below does too).
void registerMaintenanceDatasets();

Dataset* ADODS_gzqx(const TzavuriDMForm& dm);
Dataset* ADOQ_findsamery(const TzavuriDMForm& dm);
Dataset* ADODS_gzry(const TzavuriDMForm& dm);
Dataset* ADOQ_czqx(const TzavuriDMForm& dm);
