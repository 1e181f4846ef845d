#pragma once
// The community services' datasets of the catalogue (storage/dataset_catalogue.h): reminders,
// repairs, suggestions, patrols, cleaning and parking, by the names the windows, the dashboard and
// the report layouts know them by.
class Dataset;
class TzavuriDMForm;

// Adds them to the catalogue; the program calls it at start-up (each function below does too).
void registerServicesDatasets();

Dataset* ADODS_sjtx(const TzavuriDMForm& dm);
Dataset* ADOQ_sjtxtxdx(const TzavuriDMForm& dm);
Dataset* ADODS_mrtx(const TzavuriDMForm& dm);
Dataset* ADOQ_bxgl(const TzavuriDMForm& dm);
Dataset* ADOQ_bxglyzmp(const TzavuriDMForm& dm);
Dataset* ADOQ_jyyj(const TzavuriDMForm& dm);
Dataset* ADOQ_jyyjyzmp(const TzavuriDMForm& dm);
Dataset* ADOQ_baxc(const TzavuriDMForm& dm);
Dataset* ADOQ_bjlh(const TzavuriDMForm& dm);
Dataset* ADODS_cwgl(const TzavuriDMForm& dm);
Dataset* ADOQ_cwglsyr(const TzavuriDMForm& dm);
