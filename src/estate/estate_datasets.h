#pragma once
// The datasets of the catalogue (storage/dataset_catalogue.h) that several subsystems share:
// estates and buildings for the trees, a house and its owner, the owner and sale lists, the fees
// falling due and a house's fee rows, by the names the windows and the report layouts know them by.
class Dataset;
class TzavuriDMForm;

// Adds them to the catalogue; the program calls it at start-up (each function below does too).
void registerEstateDatasets();

Dataset* ADODS_xqmc(const TzavuriDMForm& dm);
Dataset* ADOQ_lyxxxqbh(const TzavuriDMForm& dm);
Dataset* ADOQ_fwxxmph(const TzavuriDMForm& dm);
Dataset* ADOQ_lyfw(const TzavuriDMForm& dm);
Dataset* ADODS_xsxx(const TzavuriDMForm& dm);
Dataset* ADODS_yzxx(const TzavuriDMForm& dm);
Dataset* ADOQ_dqyz(const TzavuriDMForm& dm);
Dataset* ADODS_yzcxxx(const TzavuriDMForm& dm);
Dataset* ADOQ_wyfmxmph(const TzavuriDMForm& dm);
