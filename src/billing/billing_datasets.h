#pragma once
// The fee generation's datasets of the catalogue (storage/dataset_catalogue.h): the working rows
// of a batch, the fee ledgers and their rows, the payment notice, by the names the windows and the
// report layouts know them by.
class Dataset;
class TzavuriDMForm;

// Adds them to the catalogue; the program calls it at start-up (each function below does too).
void registerBillingDatasets();

Dataset* ADODS_tmpwyfyb(const TzavuriDMForm& dm);
Dataset* ADODS_tmpwyfwb(const TzavuriDMForm& dm);
Dataset* ADODS_tmpgtf(const TzavuriDMForm& dm);
Dataset* ADODS_tmpgtfmx(const TzavuriDMForm& dm);
Dataset* ADOQ_wygtfdamc1(const TzavuriDMForm& dm);
Dataset* ADOQ_damcxx(const TzavuriDMForm& dm);
Dataset* ADOQ_wyfdacx(const TzavuriDMForm& dm);
Dataset* ADOQ_wyfda(const TzavuriDMForm& dm);
Dataset* ADOQ_wyfmxdamc(const TzavuriDMForm& dm);
Dataset* ADOQ_wyfmxdamc1(const TzavuriDMForm& dm);
Dataset* ADODS_jftz(const TzavuriDMForm& dm);
Dataset* ADOQ_fwyzlybh(const TzavuriDMForm& dm);
Dataset* ADOQ_fwyzmph(const TzavuriDMForm& dm);
Dataset* ADOQ_lywyflyfx(const TzavuriDMForm& dm);
Dataset* ADOQ_fths(const TzavuriDMForm& dm);
