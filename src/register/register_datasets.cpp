/*
 * Names the SQL queries of the register windows and gives each one an accessor.
 * registerRegisterDatasets() hands the table of names and queries to the dataset catalogue, and
 * every accessor asks that catalogue for its entry by name, passing the registration function
 * along. The queries with a colon parameter must have it set before they are opened. Name,
 * parameter and column alias are plain text, so a change here must be repeated wherever callers
 * use it.
 */
#include "register/register_datasets.h"

#include "storage/dataset.h"
#include "storage/dataset_catalogue.h"

void registerRegisterDatasets() {
    // Each entry is a name, its SQL and, for the last one, a function that configures the dataset.
    // The name must match the text in the accessor below exactly, as the compiler cannot check it.
    registerDatasets({
        {QStringLiteral("ADODS_fwjg"),
         QStringLiteral("select * from [房屋结构]")},
        {QStringLiteral("ADODS_fwhx"),
         QStringLiteral("select * from [房屋户型]")},
        {QStringLiteral("ADODS_fwcx"),
         QStringLiteral("select * from [房屋朝向]")},
        {QStringLiteral("ADODS_sffs"),
         QStringLiteral("select * from [收费方式]")},
        {QStringLiteral("ADODS_xqxx"),
         QStringLiteral("select * from [小区信息]")},
        {QStringLiteral("ADOQ_xqbhxx"),
         QStringLiteral("select * from [小区信息] where [小区编号]=:xqbh")},
        {QStringLiteral("ADOQ_xqmcxx"),
         QStringLiteral("select * from [小区信息] where [小区名称]=:xqmc")},
        {QStringLiteral("ADODS_lyxx"),
         QStringLiteral("select [楼宇编号],[楼宇名称],[小区名称] as [所属小区],[房屋结构],[单元数],[楼层数],[房屋数],"
                        "[楼宇信息].[备注信息] from [楼宇信息],[小区信息] where [楼宇信息].[小区编号]=[小区信息].[小区编号]"
                        " order by [楼宇编号]")},
        {QStringLiteral("ADOQ_lyxxbh"),
         QStringLiteral("select * from [楼宇信息] where [楼宇编号]=:lybh")},
        {QStringLiteral("ADOQ_lyxxmc"),
         QStringLiteral("select * from [楼宇信息] where [楼宇名称]=:lymc")},
        {QStringLiteral("ADODS_fwxx"),
         QStringLiteral("select [门牌号],[楼宇名称] as [所属楼栋],[小区名称] as [所属小区],[所属单元],[所属楼层],[房屋户型],"
                        "[房屋朝向],[房屋面积],[使用面积],[当前状态],[房屋信息].[备注信息] from [房屋信息],[楼宇信息],[小区信息]"
                        " where [房屋信息].[楼宇编号]=[楼宇信息].[楼宇编号] and [房屋信息].[小区编号]=[小区信息].[小区编号]"
                        " order by [小区名称],[楼宇名称],[门牌号]")},
        {QStringLiteral("ADODS_fcxx"),
         QStringLiteral("select [门牌号],[当前状态] as [房屋状态],[小区名称],[楼宇名称],[所属单元] as [单元号],"
                        "[所属楼层] as [楼层],[房屋户型] as [户型],[房屋朝向],[房屋面积],[房屋信息].[备注信息] as [备注]"
                        " from [房屋信息],[楼宇信息],[小区信息] where [房屋信息].[楼宇编号]=[楼宇信息].[楼宇编号]"
                        " and [房屋信息].[小区编号]=[小区信息].[小区编号] order by [小区名称],[楼宇名称],[门牌号]")},
        {QStringLiteral("ADODS_yzxx1"),
         QStringLiteral("select [使用状态],[小区名称],[楼宇名称],[门牌号],[业主名称],[电话],[手机],[身份证号],[产权状况],"
                        "[进户日期],[所属单元] as [单元号],[所属楼层] as [楼层],[房屋户型] as [户型],[房屋面积],"
                        "[业主备注] as [备注] from [房屋信息],[楼宇信息],[小区信息]"
                        " where [房屋信息].[楼宇编号]=[楼宇信息].[楼宇编号] and [房屋信息].[小区编号]=[小区信息].[小区编号]"
                        " and [业主名称]<>'' order by [小区名称],[楼宇名称],[门牌号]")},
        {QStringLiteral("ADODS_gbyhhz"),
         QStringLiteral("select [小区名称],[楼宇名称],[门牌号],[业主名称] as [业主姓名],[当前状态]"
                        " from [房屋信息],[楼宇信息],[小区信息] where [房屋信息].[楼宇编号]=[楼宇信息].[楼宇编号]"
                        " and [房屋信息].[小区编号]=[小区信息].[小区编号] order by [小区名称],[楼宇名称],[门牌号]")},
        {QStringLiteral("ADODS_fxxx"),
         QStringLiteral("select * from [费项信息]")},
        {QStringLiteral("ADOQ_fxxxbh"),
         QStringLiteral("select * from [费项信息] where [费项编号]=:fxbh")},
        {QStringLiteral("ADODS_gtffb"),
         QStringLiteral("select * from [费项信息] where [收费方式]='按使用量' order by [费项编号]")},
        {QStringLiteral("ADODS_tmpfwwyf"),
         QStringLiteral("select * from [临时房屋物业费] order by [费项编号]")},
        {QStringLiteral("ADOQ_gbxx"),
         QStringLiteral("select [公表编号],[费用名称],[公表读数] from [公表信息] where [费用名称]=:fymc"
                        " order by [公表编号]")},
        {QStringLiteral("ADOQ_gbxxbh"),
         QStringLiteral("select * from [公表信息] where [公表编号]=:gbbh")},
        {QStringLiteral("ADOQ_gbyh"),
         QStringLiteral("select * from [公表用户] where [表号]=:bh order by [门牌号]")},
        {QStringLiteral("ADOQ_gbyhsf"),
         QStringLiteral("select * from [公表用户] where [表号]=:bh and [门牌号]=:mph")},
        {QStringLiteral("ADODS_tmpfxds"),
         QStringLiteral("select * from [临时费项读数] order by [费项编号]")},
        {QStringLiteral("ADODS_tmpzhbds"),
         QStringLiteral("select * from [临时住户表读数] order by [费项编号]"),
         // A reading left empty is written as the default text; a missing value stays missing.
         [](Dataset& ds) { ds.addEmptyTextDefault(QStringLiteral("当前表读数"), QStringLiteral("0.00")); }},
    });
}

// The accessors share this pattern. The returned pointer comes from the catalogue, and the caller
// opens and closes the dataset itself.
Dataset* ADODS_fwjg(const TzavuriDMForm& dm) {
    return catalogueDataset(dm, QStringLiteral("ADODS_fwjg"), registerRegisterDatasets);
}

Dataset* ADODS_fwhx(const TzavuriDMForm& dm) {
    return catalogueDataset(dm, QStringLiteral("ADODS_fwhx"), registerRegisterDatasets);
}

Dataset* ADODS_fwcx(const TzavuriDMForm& dm) {
    return catalogueDataset(dm, QStringLiteral("ADODS_fwcx"), registerRegisterDatasets);
}

Dataset* ADODS_sffs(const TzavuriDMForm& dm) {
    return catalogueDataset(dm, QStringLiteral("ADODS_sffs"), registerRegisterDatasets);
}

// The query uses select *, so the column order is that of the table; the estate grid's widths are
// set by position and depend on it.
Dataset* ADODS_xqxx(const TzavuriDMForm& dm) {
    return catalogueDataset(dm, QStringLiteral("ADODS_xqxx"), registerRegisterDatasets);
}

// Finds an estate by its number and needs :xqbh set; the next accessor finds it by name through
// :xqmc.
Dataset* ADOQ_xqbhxx(const TzavuriDMForm& dm) {
    return catalogueDataset(dm, QStringLiteral("ADOQ_xqbhxx"), registerRegisterDatasets);
}

Dataset* ADOQ_xqmcxx(const TzavuriDMForm& dm) {
    return catalogueDataset(dm, QStringLiteral("ADOQ_xqmcxx"), registerRegisterDatasets);
}

// The join drops a building whose 小区编号 has no match in 小区信息. The estate name is returned as 所属小区,
// so that is the field name to read.
Dataset* ADODS_lyxx(const TzavuriDMForm& dm) {
    return catalogueDataset(dm, QStringLiteral("ADODS_lyxx"), registerRegisterDatasets);
}

// Looks a building up by number through :lybh. Unlike ADODS_lyxx it reads the table alone, so it
// also finds buildings without a matching estate and has 小区编号 instead of the estate name.
Dataset* ADOQ_lyxxbh(const TzavuriDMForm& dm) {
    return catalogueDataset(dm, QStringLiteral("ADOQ_lyxxbh"), registerRegisterDatasets);
}

Dataset* ADOQ_lyxxmc(const TzavuriDMForm& dm) {
    return catalogueDataset(dm, QStringLiteral("ADOQ_lyxxmc"), registerRegisterDatasets);
}

// A house is listed only if both its building and its estate exist. The estate is matched through
// the house's own 小区编号, not through that of the building, so the two must be kept in step.
Dataset* ADODS_fwxx(const TzavuriDMForm& dm) {
    return catalogueDataset(dm, QStringLiteral("ADODS_fwxx"), registerRegisterDatasets);
}

// Uses the same joins and order as ADODS_fwxx but other aliases: 当前状态 is called 房屋状态 here, and
// 所属楼层 is called 楼层.
Dataset* ADODS_fcxx(const TzavuriDMForm& dm) {
    return catalogueDataset(dm, QStringLiteral("ADODS_fcxx"), registerRegisterDatasets);
}

// The condition 业主名称<>'' leaves out houses without an owner. A null owner is left out too, since
// comparing null with a text is not true in SQL.
Dataset* ADODS_yzxx1(const TzavuriDMForm& dm) {
    return catalogueDataset(dm, QStringLiteral("ADODS_yzxx1"), registerRegisterDatasets);
}

// Has no owner condition, so houses without an owner are listed as well, in contrast to
// ADODS_yzxx1.
Dataset* ADODS_gbyhhz(const TzavuriDMForm& dm) {
    return catalogueDataset(dm, QStringLiteral("ADODS_gbyhhz"), registerRegisterDatasets);
}

// There is no order by, so callers should not count on the row order; ADODS_gtffb sorts by 费项编号.
Dataset* ADODS_fxxx(const TzavuriDMForm& dm) {
    return catalogueDataset(dm, QStringLiteral("ADODS_fxxx"), registerRegisterDatasets);
}

Dataset* ADOQ_fxxxbh(const TzavuriDMForm& dm) {
    return catalogueDataset(dm, QStringLiteral("ADOQ_fxxxbh"), registerRegisterDatasets);
}

// Restricts the fee items to those whose 收费方式 is exactly 按使用量. ReadingInit shows this list while
// no house is chosen.
Dataset* ADODS_gtffb(const TzavuriDMForm& dm) {
    return catalogueDataset(dm, QStringLiteral("ADODS_gtffb"), registerRegisterDatasets);
}

Dataset* ADODS_tmpfwwyf(const TzavuriDMForm& dm) {
    return catalogueDataset(dm, QStringLiteral("ADODS_tmpfwwyf"), registerRegisterDatasets);
}

// Lists the meters of one fee, named by :fymc, with three columns; ADOQ_gbxxbh returns the full
// row of one meter by :gbbh.
Dataset* ADOQ_gbxx(const TzavuriDMForm& dm) {
    return catalogueDataset(dm, QStringLiteral("ADOQ_gbxx"), registerRegisterDatasets);
}

Dataset* ADOQ_gbxxbh(const TzavuriDMForm& dm) {
    return catalogueDataset(dm, QStringLiteral("ADOQ_gbxxbh"), registerRegisterDatasets);
}

// Lists the houses attached to the meter in :bh, sorted by door number.
Dataset* ADOQ_gbyh(const TzavuriDMForm& dm) {
    return catalogueDataset(dm, QStringLiteral("ADOQ_gbyh"), registerRegisterDatasets);
}

// Narrows ADOQ_gbyh to one house, so both :bh and :mph must be set; an empty result means that the
// house is not attached to that meter.
Dataset* ADOQ_gbyhsf(const TzavuriDMForm& dm) {
    return catalogueDataset(dm, QStringLiteral("ADOQ_gbyhsf"), registerRegisterDatasets);
}

// ReadingInit deletes and refills this table each time a house is chosen, so an open dataset must
// be closed and reopened to show the new rows.
Dataset* ADODS_tmpfxds(const TzavuriDMForm& dm) {
    return catalogueDataset(dm, QStringLiteral("ADODS_tmpfxds"), registerRegisterDatasets);
}

// This is the entry with the extra configuring function, which gives 当前表读数 its default for empty
// text.
Dataset* ADODS_tmpzhbds(const TzavuriDMForm& dm) {
    return catalogueDataset(dm, QStringLiteral("ADODS_tmpzhbds"), registerRegisterDatasets);
}
