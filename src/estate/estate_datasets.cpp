/*
 * Keeps the SQL of the shared datasets in one table and hands out each dataset by its name.
 * registerEstateDatasets enters the texts in the catalogue, and each accessor passes its own name
 * together with that function to catalogueDataset. The name in an accessor must therefore be
 * spelled exactly as in the table. Texts with a :parameter need it bound before they can give
 * useful rows.
 */
#include "estate/estate_datasets.h"

#include "storage/dataset_catalogue.h"

void registerEstateDatasets() {
    registerDatasets({
        {QStringLiteral("ADODS_xqmc"),
         QStringLiteral("select [小区编号],[小区名称] from [小区信息]")},
        {QStringLiteral("ADOQ_lyxxxqbh"),
         QStringLiteral("select [楼宇编号],[楼宇名称] from [楼宇信息] where [小区编号]=:xqbh")},
        {QStringLiteral("ADOQ_fwxxmph"),
         QStringLiteral("select * from [房屋信息] where [门牌号]=:mph")},
        {QStringLiteral("ADOQ_lyfw"),
         QStringLiteral("select [门牌号] from [房屋信息] where [小区编号]=:xqbh and [楼宇编号]=:lybh"
                        " and [业主名称]<>'' order by [门牌号]")},
        {QStringLiteral("ADODS_xsxx"),
         QStringLiteral("select [当前状态] as [房屋状态],[使用状态],[小区名称],[楼宇名称],[门牌号],[合同编号],[业主名称],[电话],"
                        "[手机],[合同金额],[合同日期],[身份证号],[产权状况],[销售备注] as [合同备注],[所属单元] as [单元号],"
                        "[所属楼层] as [楼层],[房屋户型] as [户型],[房屋朝向] as [朝向],[房屋面积],"
                        "[房屋信息].[备注信息] as [房屋备注],[付款方式] from [房屋信息],[楼宇信息],[小区信息]"
                        " where [房屋信息].[楼宇编号]=[楼宇信息].[楼宇编号] and [房屋信息].[小区编号]=[小区信息].[小区编号]"
                        " order by [小区名称],[楼宇名称],[门牌号]")},
        {QStringLiteral("ADODS_yzxx"),
         QStringLiteral("select [当前状态] as [房屋状态],[使用状态],[小区名称],[楼宇名称],[门牌号],[业主名称],"
                        "[所属单元] as [单元号],[所属楼层] as [楼层],[房屋户型] as [户型],[房屋朝向] as [朝向],[房屋面积],"
                        "[产权状况],[电话],[手机],[身份证号],[进户日期],[业主备注] as [备注],[银行帐号],[帐号姓名]"
                        " from [房屋信息],[楼宇信息],[小区信息] where [房屋信息].[楼宇编号]=[楼宇信息].[楼宇编号]"
                        " and [房屋信息].[小区编号]=[小区信息].[小区编号] order by [小区名称],[楼宇名称],[门牌号]")},
        {QStringLiteral("ADOQ_dqyz"),
         QStringLiteral("select [所属小区],[所属楼宇],[物业费明细].[门牌号],[业主姓名],[手机] as [联系电话],[费项名称],"
                        "[应交费用],[交费限期] from [物业费明细],[房屋信息] where [物业费明细].[门牌号]=[房屋信息].[门牌号]"
                        " and [是否已缴]=0 and [交费限期]<=:time1 order by [所属小区],[所属楼宇],[物业费明细].[门牌号]")},
        // The house-and-owner lists: their windows set their text again at run time.
        {QStringLiteral("ADODS_yzcxxx"),
         QStringLiteral("select [当前状态],[业主名称],[小区名称],[楼宇名称],[所属单元] as [单元号],[门牌号],"
                        "[所属楼层] as [楼层],[电话],[房屋户型] as [户型],[房屋朝向] as [朝向],[房屋面积],[身份证号],[手机],"
                        "[产权状况],[使用状态],[进户日期],[业主备注] as [备注],[帐户余额] from [房屋信息],[楼宇信息],[小区信息]"
                        " where [房屋信息].[楼宇编号]=[楼宇信息].[楼宇编号] and [房屋信息].[小区编号]=[小区信息].[小区编号]"
                        " order by [小区名称],[楼宇名称],[门牌号]")},
        {QStringLiteral("ADOQ_wyfmxmph"),
         QStringLiteral("select * from [物业费明细] where [门牌号]=:mph order by [本次日期] DESC")},
    });
}

// Codes and names of the estates, with no parameter and no fixed order.
Dataset* ADODS_xqmc(const TzavuriDMForm& dm) {
    return catalogueDataset(dm, QStringLiteral("ADODS_xqmc"), registerEstateDatasets);
}

// Needs :xqbh, an estate code, and gives only that estate's buildings.
Dataset* ADOQ_lyxxxqbh(const TzavuriDMForm& dm) {
    return catalogueDataset(dm, QStringLiteral("ADOQ_lyxxxqbh"), registerEstateDatasets);
}

// Needs :mph, the house number; it selects every column, so a column added to the table shows up
// here too.
Dataset* ADOQ_fwxxmph(const TzavuriDMForm& dm) {
    return catalogueDataset(dm, QStringLiteral("ADOQ_fwxxmph"), registerEstateDatasets);
}

// Needs both :xqbh and :lybh. Houses whose owner name is empty or null are left out, because a
// null also fails the <>'' test.
Dataset* ADOQ_lyfw(const TzavuriDMForm& dm) {
    return catalogueDataset(dm, QStringLiteral("ADOQ_lyfw"), registerEstateDatasets);
}

// The three tables are joined by matching codes, so a house whose building or estate code has no
// row in its table drops out of the list.
Dataset* ADODS_xsxx(const TzavuriDMForm& dm) {
    return catalogueDataset(dm, QStringLiteral("ADODS_xsxx"), registerEstateDatasets);
}

Dataset* ADODS_yzxx(const TzavuriDMForm& dm) {
    return catalogueDataset(dm, QStringLiteral("ADODS_yzxx"), registerEstateDatasets);
}

// Gives unpaid fee rows due on or before :time1, the limit day itself included when the values are
// equal. The join to the house supplies the phone number, so a fee row whose house is not in the
// house table does not appear.
Dataset* ADOQ_dqyz(const TzavuriDMForm& dm) {
    return catalogueDataset(dm, QStringLiteral("ADOQ_dqyz"), registerEstateDatasets);
}

Dataset* ADODS_yzcxxx(const TzavuriDMForm& dm) {
    return catalogueDataset(dm, QStringLiteral("ADODS_yzcxxx"), registerEstateDatasets);
}

// Needs :mph and gives paid and unpaid rows alike, the latest 本次日期 first.
Dataset* ADOQ_wyfmxmph(const TzavuriDMForm& dm) {
    return catalogueDataset(dm, QStringLiteral("ADOQ_wyfmxmph"), registerEstateDatasets);
}
