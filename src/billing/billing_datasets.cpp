/*
 * Defines the queries behind the fee windows and reports and hands each out by name.
 * registerBillingDatasets() gives the catalogue the names, the SQL and any empty-text defaults;
 * every accessor then asks the catalogue for one name and passes the registration function along,
 * so it does not depend on start-up having registered them. Queries with a :name parameter need
 * its value before they are opened, while those on the working tables take none.
 */
#include "billing/billing_datasets.h"

#include "storage/dataset.h"
#include "storage/dataset_catalogue.h"

// The working rows are given defaults before they are written: a field holding an empty text gets
// the default text; a missing value stays missing.
void registerBillingDatasets() {
    // This may run more than once, at start-up and through the accessors, so the entries must not
    // depend on anything that changes between calls.
    registerDatasets({
        {QStringLiteral("ADODS_tmpwyfyb"),
         QStringLiteral("select * from [临时物业费有表] order by [所属楼宇],[门牌号]"),
         [](Dataset& ds) { ds.addEmptyTextDefault(QStringLiteral("本次读数"), QStringLiteral("0.00")); }},
        {QStringLiteral("ADODS_tmpwyfwb"),
         QStringLiteral("select * from [临时物业费无表] order by [所属楼宇],[门牌号]"),
         [](Dataset& ds) {
             // A cell the operator empties becomes a zero, which still reads as a number. The
             // months default has no decimals because that field must hold a whole number.
             ds.addEmptyTextDefault(QStringLiteral("计费单位"), QStringLiteral("0"));
             ds.addEmptyTextDefault(QStringLiteral("费项周期"), QStringLiteral("0"));
             ds.addEmptyTextDefault(QStringLiteral("单价"), QStringLiteral("0.000"));
         }},
        {QStringLiteral("ADODS_tmpgtf"),
         QStringLiteral("select * from [临时公摊费] order by [公表名称]"),
         [](Dataset& ds) { ds.addEmptyTextDefault(QStringLiteral("本次读数"), QStringLiteral("0.00")); }},
        {QStringLiteral("ADODS_tmpgtfmx"),
         QStringLiteral("select * from [临时公摊费明细] order by [表编号],[门牌号]")},
        {QStringLiteral("ADOQ_wygtfdamc1"),
         QStringLiteral("select * from [物业公摊费] where [档案名称]=:damc")},
        {QStringLiteral("ADOQ_damcxx"),
         QStringLiteral("select * from [物业费档案] where [档案名称]=:damc")},
        {QStringLiteral("ADOQ_wyfdacx"),
         QStringLiteral("select [档案名称],[建档日期],[建档人],[费项名称],[费项类别] from [物业费档案]"
                        " where [建档日期]>=:time1 and [建档日期]<=:time2 order by [建档日期] DESC")},
        {QStringLiteral("ADOQ_wyfda"),
         QStringLiteral("select * from [物业费档案] where [建档日期]>=:time1 and [建档日期]<=:time2"
                        " order by [建档日期] DESC")},
        {QStringLiteral("ADOQ_wyfmxdamc"),
         QStringLiteral("select * from [物业费明细] where [档案名称]=:damc")},
        {QStringLiteral("ADOQ_wyfmxdamc1"),
         QStringLiteral("select * from [物业费明细] where [档案名称]=:damc and [是否已缴]=0")},
        {QStringLiteral("ADODS_jftz"),
         QStringLiteral("select [所属小区] as [小区名称],[所属楼宇] as [楼宇名称],[门牌号],[业主姓名],[费项名称],"
                        "[单位价格] as [计费单价],[费项周期],[上次读数],[本次读数],[本次用量],[应交费用] as [费用金额],"
                        "[本次日期] as [起收日期],[交费限期] as [到期日期],[记录人] from [物业费明细] where [是否已缴]=0"
                        " order by [所属小区],[所属楼宇],[门牌号]")},
        {QStringLiteral("ADOQ_fwyzlybh"),
         QStringLiteral("select [门牌号],[业主名称],[房屋面积],[使用面积] from [房屋信息] where [楼宇编号]=:lybh")},
        {QStringLiteral("ADOQ_fwyzmph"),
         QStringLiteral("select [业主名称],[房屋面积],[使用面积] from [房屋信息] where [门牌号]=:mph")},
        {QStringLiteral("ADOQ_lywyflyfx"),
         QStringLiteral("select * from [楼宇物业费] where [楼宇编号]=:lybh and [费项编号]=:fxbh")},
        {QStringLiteral("ADOQ_fths"),
         QStringLiteral("select count([门牌号]) from [公表用户] where [表号]=:bh")},
    });
}

// The metered working rows by building and house; an emptied 本次读数 is written as 0.00.
Dataset* ADODS_tmpwyfyb(const TzavuriDMForm& dm) {
    return catalogueDataset(dm, QStringLiteral("ADODS_tmpwyfyb"), registerBillingDatasets);
}

// The fixed-fee working rows in the same order, with defaults for units, months and price.
Dataset* ADODS_tmpwyfwb(const TzavuriDMForm& dm) {
    return catalogueDataset(dm, QStringLiteral("ADODS_tmpwyfwb"), registerBillingDatasets);
}

// One row per common meter, sorted by meter name; the households' shares are in ADODS_tmpgtfmx.
Dataset* ADODS_tmpgtf(const TzavuriDMForm& dm) {
    return catalogueDataset(dm, QStringLiteral("ADODS_tmpgtf"), registerBillingDatasets);
}

// Sorted by meter number first, so the households sharing one meter stand together.
Dataset* ADODS_tmpgtfmx(const TzavuriDMForm& dm) {
    return catalogueDataset(dm, QStringLiteral("ADODS_tmpgtfmx"), registerBillingDatasets);
}

// The common-meter rows saved under the ledger named by :damc.
Dataset* ADOQ_wygtfdamc1(const TzavuriDMForm& dm) {
    return catalogueDataset(dm, QStringLiteral("ADOQ_wygtfdamc1"), registerBillingDatasets);
}

// The ledger's own row, not its fee rows, found by the name in :damc.
Dataset* ADOQ_damcxx(const TzavuriDMForm& dm) {
    return catalogueDataset(dm, QStringLiteral("ADOQ_damcxx"), registerBillingDatasets);
}

// Ledgers created from :time1 to :time2, both days included, newest first. It selects five columns
// only; ADOQ_wyfda gives the same ledgers with every column.
Dataset* ADOQ_wyfdacx(const TzavuriDMForm& dm) {
    return catalogueDataset(dm, QStringLiteral("ADOQ_wyfdacx"), registerBillingDatasets);
}

Dataset* ADOQ_wyfda(const TzavuriDMForm& dm) {
    return catalogueDataset(dm, QStringLiteral("ADOQ_wyfda"), registerBillingDatasets);
}

// Every fee row of the ledger in :damc, paid or not.
Dataset* ADOQ_wyfmxdamc(const TzavuriDMForm& dm) {
    return catalogueDataset(dm, QStringLiteral("ADOQ_wyfmxdamc"), registerBillingDatasets);
}

// Only the unpaid rows of the ledger, the part that saving in edit mode replaces.
Dataset* ADOQ_wyfmxdamc1(const TzavuriDMForm& dm) {
    return catalogueDataset(dm, QStringLiteral("ADOQ_wyfmxdamc1"), registerBillingDatasets);
}

// Takes the unpaid rows of all ledgers, with no parameter to narrow them. The aliases are what the
// payment notice's layout refers to, so renaming one here breaks a column there; 起收日期 is filled
// from 本次日期 and 到期日期 from 交费限期.
Dataset* ADODS_jftz(const TzavuriDMForm& dm) {
    return catalogueDataset(dm, QStringLiteral("ADODS_jftz"), registerBillingDatasets);
}

// The houses of the building in :lybh with owner and both areas.
Dataset* ADOQ_fwyzlybh(const TzavuriDMForm& dm) {
    return catalogueDataset(dm, QStringLiteral("ADOQ_fwyzlybh"), registerBillingDatasets);
}

// Gives the owner and areas for :mph; the number itself is not among the columns.
Dataset* ADOQ_fwyzmph(const TzavuriDMForm& dm) {
    return catalogueDataset(dm, QStringLiteral("ADOQ_fwyzmph"), registerBillingDatasets);
}

// Needs both :lybh and :fxbh, as a row belongs to a building and a fee item together.
Dataset* ADOQ_lywyflyfx(const TzavuriDMForm& dm) {
    return catalogueDataset(dm, QStringLiteral("ADOQ_lywyflyfx"), registerBillingDatasets);
}

// Always yields one row, with 0 when the meter in :bh has no users. The count has no alias, so
// reading it by position is simplest.
Dataset* ADOQ_fths(const TzavuriDMForm& dm) {
    return catalogueDataset(dm, QStringLiteral("ADOQ_fths"), registerBillingDatasets);
}
