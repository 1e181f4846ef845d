/*
 * Holds the SQL of the collection datasets under their names and gives each an accessor. An
 * accessor hands catalogueDataset its name together with the function that registers the whole
 * table, so the name must be spelt alike in both places. Nothing is opened or given parameters
 * here: the code that uses a dataset sets the parameters its SQL names and then opens it.
 */
#include "collection/collection_datasets.h"

#include "storage/dataset_catalogue.h"

// The names inside the SQL are relied on elsewhere: callers set parameters such as "time1",
// "time2", "djbh" and "pzh" by name, and read, filter and total columns by the names or aliases
// selected here. Renaming either means changing those callers too.
void registerCollectionDatasets() {
    registerDatasets({
        {QStringLiteral("ADODS_fwzh"),
         QStringLiteral("select [小区名称] as [所属小区],[楼宇名称] as [所属楼宇],[门牌号],[业主名称] as [业主姓名]"
                        " from [房屋信息],[楼宇信息],[小区信息] where [房屋信息].[楼宇编号]=[楼宇信息].[楼宇编号]"
                        " and [房屋信息].[小区编号]=[小区信息].[小区编号] and [业主名称]<>''"
                        " order by [小区名称],[楼宇名称],[门牌号]")},
        {QStringLiteral("ADODS_jfzh"),
         QStringLiteral("select [小区名称],[楼宇名称],[门牌号],[业主名称] as [业主姓名],[手机],[电话],[身份证号],"
                        "[房屋户型] as [户型],[房屋面积] from [房屋信息],[楼宇信息],[小区信息]"
                        " where [房屋信息].[楼宇编号]=[楼宇信息].[楼宇编号] and [房屋信息].[小区编号]=[小区信息].[小区编号]"
                        " and [业主名称]<>'' order by [小区名称],[楼宇名称],[门牌号]")},
        {QStringLiteral("ADODS_tmpjfd"),
         QStringLiteral("select * from [临时交费单]")},
        {QStringLiteral("ADODS_tmpjfdmx"),
         QStringLiteral("select * from [临时交费单明细]")},
        {QStringLiteral("ADOQ_wjfymx"),
         QStringLiteral("select [本次日期] as [起收日期],[交费限期] as [缴费限期],[费项名称],[计费单位],[费项周期],[单位价格],"
                        "[本次用量],[应交费用] as [费用金额],[记录人] from [物业费明细] where [门牌号]=:mph"
                        " and [是否已缴]=0 order by [本次日期]")},
        {QStringLiteral("ADOQ_lsfymx"),
         QStringLiteral("select [交费日期] as [交费时间],[单据编号],[本次日期] as [起收日期],[交费限期] as [缴费限期],[费项名称],"
                        "[计费单位],[费项周期],[单位价格],[本次用量],[应交费用] as [费用金额],[记录人] from [物业费明细]"
                        " where [门牌号]=:mph and [是否已缴]<>0 order by [本次日期]")},
        {QStringLiteral("ADOQ_sfrbb"),
         QStringLiteral("select * from [收款单] where [收费日期]>=:time1 and [收费日期]<=:time2"
                        " order by [收费日期]")},
        {QStringLiteral("ADOQ_yskmx1"),
         QStringLiteral("select [本次日期] as [费用起收日],[交费限期] as [缴费限期],[费项名称],[费项周期],[单位价格],[本次用量],"
                        "[应交费用] as [费用金额],[记录人] from [物业费明细] where [单据编号]=:djbh order by [本次日期]")},
        {QStringLiteral("ADOQ_yskmx2"),
         QStringLiteral("select * from [其它收费单] where [凭证号]=:pzh")},
        {QStringLiteral("ADOQ_yskmxcx"),
         QStringLiteral("select * from [物业费明细] where [交费日期]>=:time1 and [交费日期]<=:time2"
                        " and [是否已缴]<>0 order by [交费日期]")},
        {QStringLiteral("ADOQ_lsjfxx"),
         QStringLiteral("select [交费日期],[本次日期],[交费限期] as [缴费限期],[门牌号],[费项名称],[单位价格] as [计费单价],"
                        "[本次用量] as [实际用量],[应交费用] as [费用金额],[记录人] from [物业费明细]"
                        " where [交费日期]>=:time1 and [交费日期]<=:time2 and [门牌号]=:mph and [是否已缴]<>0"
                        " order by [交费日期]")},
        // A house's rows are found by its number: the appended empty texts keep the engine (with or
        // without planner statistics) from reading the period's rows of every house instead.
        {QStringLiteral("ADOQ_grfymx"),
         QStringLiteral("select [本次日期] as [费用起收日],[费项名称],[单位价格] as [计费单价],[费项周期],[上次读数],[本次读数],"
                        "[本次用量],[应交费用] as [费用金额],[记录人],[是否已缴] from [物业费明细] where [本次日期]||''>=:time1"
                        " and [本次日期]||''<=:time2 and [门牌号]=:mph order by [本次日期]")},
        {QStringLiteral("ADOQ_fyhzmx"),
         QStringLiteral("select [所属小区] as [小区名称],[所属楼宇] as [楼宇名称],[门牌号],[业主姓名],"
                        "[费项名称] as [费用名称],[费项周期] as [周期],[单位价格] as [单价],[本次用量] as [用量],"
                        "[应交费用] as [费用金额] from [物业费明细] where [交费日期]>=:time1 and [交费日期]<=:time2"
                        " and [是否已缴]<>0 order by [门牌号],[交费日期]")},
        {QStringLiteral("ADOQ_fyhzah"), {}},  // set at run time
        {QStringLiteral("ADOQ_fyhzal"), {}},  // set at run time
        {QStringLiteral("ADOQ_fyhzaq"), {}},  // set at run time
        {QStringLiteral("ADOQ_yskmx"),
         QStringLiteral("select * from [预收款] where [门牌号]=:mph order by [收款日期]")},
        {QStringLiteral("ADOQ_yskhz"),
         QStringLiteral("select * from [预收款] where [收款日期]>=:time1 and [收款日期]<=:time2"
                        " order by [收款日期]")},
        {QStringLiteral("ADOQ_yskpzh"),
         QStringLiteral("select [凭证号] from [预收款] where [收款日期]=:skrq order by [凭证号] DESC")},
        {QStringLiteral("ADODS_qtfxmc"),
         QStringLiteral("select * from [其它费项名称]")},
        {QStringLiteral("ADOQ_qtsfcx"),
         QStringLiteral("select * from [其它收费单] where [收款日期]>=:time1 and [收款日期]<=:time2"
                        " order by [收款日期] DESC")},
    });
}

// Lists only houses with an owner name. The joins also drop a house whose building or estate code
// has no row in its own table.
Dataset* ADODS_fwzh(const TzavuriDMForm& dm) {
    return catalogueDataset(dm, QStringLiteral("ADODS_fwzh"), registerCollectionDatasets);
}

// The same joins and owner condition as ADODS_fwzh, with contact details, house type and area
// added.
Dataset* ADODS_jfzh(const TzavuriDMForm& dm) {
    return catalogueDataset(dm, QStringLiteral("ADODS_jfzh"), registerCollectionDatasets);
}

// Selects the whole table with no order, so callers cannot rely on the sequence of rows; the same
// goes for ADODS_tmpjfdmx.
Dataset* ADODS_tmpjfd(const TzavuriDMForm& dm) {
    return catalogueDataset(dm, QStringLiteral("ADODS_tmpjfd"), registerCollectionDatasets);
}

Dataset* ADODS_tmpjfdmx(const TzavuriDMForm& dm) {
    return catalogueDataset(dm, QStringLiteral("ADODS_tmpjfdmx"), registerCollectionDatasets);
}

// The unpaid rows of one house, by period date. ADOQ_lsfymx takes the paid ones with the opposite
// test, so a row moves from one list to the other when its [是否已缴] flag changes.
Dataset* ADOQ_wjfymx(const TzavuriDMForm& dm) {
    return catalogueDataset(dm, QStringLiteral("ADOQ_wjfymx"), registerCollectionDatasets);
}

Dataset* ADOQ_lsfymx(const TzavuriDMForm& dm) {
    return catalogueDataset(dm, QStringLiteral("ADOQ_lsfymx"), registerCollectionDatasets);
}

// Both bounds are inclusive, so "time2" has to carry the end of the last day or that day's later
// receipts are missed. The columns keep their table names, and ReceiptQuery filters on 收款人, 收款方式
// and 门牌号 by them.
Dataset* ADOQ_sfrbb(const TzavuriDMForm& dm) {
    return catalogueDataset(dm, QStringLiteral("ADOQ_sfrbb"), registerCollectionDatasets);
}

// Finds a receipt's fee rows by the number they carry and does not look at [是否已缴].
Dataset* ADOQ_yskmx1(const TzavuriDMForm& dm) {
    return catalogueDataset(dm, QStringLiteral("ADOQ_yskmx1"), registerCollectionDatasets);
}

// The receipt's number is matched with [凭证号] here, so the parameter is "pzh" and not "djbh".
Dataset* ADOQ_yskmx2(const TzavuriDMForm& dm) {
    return catalogueDataset(dm, QStringLiteral("ADOQ_yskmx2"), registerCollectionDatasets);
}

// Paid rows of every house by payment date; narrowing to a house, recorder or item is left to the
// row filter of PaidRowQuery.
Dataset* ADOQ_yskmxcx(const TzavuriDMForm& dm) {
    return catalogueDataset(dm, QStringLiteral("ADOQ_yskmxcx"), registerCollectionDatasets);
}

// Like ADOQ_yskmxcx but for a single house, chosen in the SQL, so "mph" must be set besides the
// two times.
Dataset* ADOQ_lsjfxx(const TzavuriDMForm& dm) {
    return catalogueDataset(dm, QStringLiteral("ADOQ_lsjfxx"), registerCollectionDatasets);
}

// The period tests [本次日期], not the payment date, and takes paid and unpaid rows alike; [是否已缴] is
// selected so that they can be told apart. The appended empty text makes the date comparison one
// of texts.
Dataset* ADOQ_grfymx(const TzavuriDMForm& dm) {
    return catalogueDataset(dm, QStringLiteral("ADOQ_grfymx"), registerCollectionDatasets);
}

// Estate, building and owner are read from the fee rows themselves, with no join to the house
// table. Sorting by house first keeps the rows of one house together.
Dataset* ADOQ_fyhzmx(const TzavuriDMForm& dm) {
    return catalogueDataset(dm, QStringLiteral("ADOQ_fyhzmx"), registerCollectionDatasets);
}

// Registered with an empty SQL text, as are ADOQ_fyhzal and ADOQ_fyhzaq; the caller has to supply
// the statement before opening it.
Dataset* ADOQ_fyhzah(const TzavuriDMForm& dm) {
    return catalogueDataset(dm, QStringLiteral("ADOQ_fyhzah"), registerCollectionDatasets);
}

Dataset* ADOQ_fyhzal(const TzavuriDMForm& dm) {
    return catalogueDataset(dm, QStringLiteral("ADOQ_fyhzal"), registerCollectionDatasets);
}

Dataset* ADOQ_fyhzaq(const TzavuriDMForm& dm) {
    return catalogueDataset(dm, QStringLiteral("ADOQ_fyhzaq"), registerCollectionDatasets);
}

// The prepayment rows of one house over all dates; ADOQ_yskhz takes those of all houses within a
// period.
Dataset* ADOQ_yskmx(const TzavuriDMForm& dm) {
    return catalogueDataset(dm, QStringLiteral("ADOQ_yskmx"), registerCollectionDatasets);
}

Dataset* ADOQ_yskhz(const TzavuriDMForm& dm) {
    return catalogueDataset(dm, QStringLiteral("ADOQ_yskhz"), registerCollectionDatasets);
}

// The highest [凭证号] comes first, so the first row is the latest number under that [收款日期]. The date
// is compared for equality, so "skrq" must match the stored value exactly.
Dataset* ADOQ_yskpzh(const TzavuriDMForm& dm) {
    return catalogueDataset(dm, QStringLiteral("ADOQ_yskpzh"), registerCollectionDatasets);
}

Dataset* ADODS_qtfxmc(const TzavuriDMForm& dm) {
    return catalogueDataset(dm, QStringLiteral("ADODS_qtfxmc"), registerCollectionDatasets);
}

// Newest first, unlike the other period queries here, which run from the oldest row.
Dataset* ADOQ_qtsfcx(const TzavuriDMForm& dm) {
    return catalogueDataset(dm, QStringLiteral("ADOQ_qtsfcx"), registerCollectionDatasets);
}
