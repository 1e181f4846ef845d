#pragma once
// The register's datasets of the catalogue (storage/dataset_catalogue.h): the lookup tables,
// estates, buildings and houses, owners' lists, fee items and their assignment, common meters and
// their users, and the first readings, by the names the windows and the report layouts know them by.
class Dataset;
class TzavuriDMForm;

// Adds them to the catalogue; the program calls it at start-up (each function below does too).
void registerRegisterDatasets();

Dataset* ADODS_fwjg(const TzavuriDMForm& dm);
Dataset* ADODS_fwhx(const TzavuriDMForm& dm);
Dataset* ADODS_fwcx(const TzavuriDMForm& dm);
Dataset* ADODS_sffs(const TzavuriDMForm& dm);
Dataset* ADODS_xqxx(const TzavuriDMForm& dm);
Dataset* ADOQ_xqbhxx(const TzavuriDMForm& dm);
Dataset* ADOQ_xqmcxx(const TzavuriDMForm& dm);
Dataset* ADODS_lyxx(const TzavuriDMForm& dm);
Dataset* ADOQ_lyxxbh(const TzavuriDMForm& dm);
Dataset* ADOQ_lyxxmc(const TzavuriDMForm& dm);
Dataset* ADODS_fwxx(const TzavuriDMForm& dm);
Dataset* ADODS_fcxx(const TzavuriDMForm& dm);
Dataset* ADODS_yzxx1(const TzavuriDMForm& dm);
Dataset* ADODS_gbyhhz(const TzavuriDMForm& dm);
Dataset* ADODS_fxxx(const TzavuriDMForm& dm);
Dataset* ADOQ_fxxxbh(const TzavuriDMForm& dm);
Dataset* ADODS_gtffb(const TzavuriDMForm& dm);
Dataset* ADODS_tmpfwwyf(const TzavuriDMForm& dm);
Dataset* ADOQ_gbxx(const TzavuriDMForm& dm);
Dataset* ADOQ_gbxxbh(const TzavuriDMForm& dm);
Dataset* ADOQ_gbyh(const TzavuriDMForm& dm);
Dataset* ADOQ_gbyhsf(const TzavuriDMForm& dm);
Dataset* ADODS_tmpfxds(const TzavuriDMForm& dm);
Dataset* ADODS_tmpzhbds(const TzavuriDMForm& dm);
