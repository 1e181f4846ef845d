#pragma once
// The collection's datasets of the catalogue (storage/dataset_catalogue.h): the houses' accounts,
// the receipt being written, the unpaid and paid fees, the collected-fee queries and summaries, the
// prepayments and other charges, by the names the windows and the report layouts know them by.
class Dataset;
class TzavuriDMForm;

// Adds them to the catalogue; the program calls it at start-up (each function below does too).
void registerCollectionDatasets();

Dataset* ADODS_fwzh(const TzavuriDMForm& dm);
Dataset* ADODS_jfzh(const TzavuriDMForm& dm);
Dataset* ADODS_tmpjfd(const TzavuriDMForm& dm);
Dataset* ADODS_tmpjfdmx(const TzavuriDMForm& dm);
Dataset* ADOQ_wjfymx(const TzavuriDMForm& dm);
Dataset* ADOQ_lsfymx(const TzavuriDMForm& dm);
Dataset* ADOQ_sfrbb(const TzavuriDMForm& dm);
Dataset* ADOQ_yskmx1(const TzavuriDMForm& dm);
Dataset* ADOQ_yskmx2(const TzavuriDMForm& dm);
Dataset* ADOQ_yskmxcx(const TzavuriDMForm& dm);
Dataset* ADOQ_lsjfxx(const TzavuriDMForm& dm);
Dataset* ADOQ_grfymx(const TzavuriDMForm& dm);
Dataset* ADOQ_fyhzmx(const TzavuriDMForm& dm);
Dataset* ADOQ_fyhzah(const TzavuriDMForm& dm);
Dataset* ADOQ_fyhzal(const TzavuriDMForm& dm);
Dataset* ADOQ_fyhzaq(const TzavuriDMForm& dm);
Dataset* ADOQ_yskmx(const TzavuriDMForm& dm);
Dataset* ADOQ_yskhz(const TzavuriDMForm& dm);
Dataset* ADOQ_yskpzh(const TzavuriDMForm& dm);
Dataset* ADODS_qtfxmc(const TzavuriDMForm& dm);
Dataset* ADOQ_qtsfcx(const TzavuriDMForm& dm);
