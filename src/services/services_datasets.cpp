/*
 * Holds the SQL text behind the community services' lists and gives each one an accessor that
 * finds it by name. The queries fall into three shapes: whole tables, the four service logs
 * limited to a period by :time1 and :time2, and lists narrowed to one person or house by a single
 * parameter. An accessor hands its name and the registering function to catalogueDataset, so a
 * dataset can be asked for before start-up has registered it.
 */
#include "services/services_datasets.h"

#include "storage/dataset_catalogue.h"

// Has no once-guard of its own and may run repeatedly, each time passing the same names and texts.
void registerServicesDatasets() {
    // Both period bounds are inclusive. 发生时间 carries a time of day, so its :time2 has to be the
    // end of the last day: midnight on the 31st would drop a patrol at 08:00 on the 31st. The two
    // :yzmp queries rename columns (业主门牌 becomes 业主姓名 in the suggestions), but their where clauses
    // must keep the table's own column name.
    registerDatasets({
        {QStringLiteral("ADODS_sjtx"),
         QStringLiteral("select * from [事件提醒]")},
        {QStringLiteral("ADOQ_sjtxtxdx"),
         QStringLiteral("select * from [事件提醒] where [提醒对象]=:txdx")},
        {QStringLiteral("ADODS_mrtx"),
         QStringLiteral("select * from [每日提醒] order by [提醒对象]")},
        {QStringLiteral("ADOQ_bxgl"),
         QStringLiteral("select * from [报修管理] where [报修日期]>=:time1 and [报修日期]<=:time2"
                        " order by [报修单号]")},
        {QStringLiteral("ADOQ_bxglyzmp"),
         QStringLiteral("select [编号],[业主门牌],[联系方式],[业主姓名] as [住户名称],[状态],[报修单号],[报修日期],[物资费用],"
                        "[服务费用],[费用总和],[维修员工],[报修内容] from [报修管理] where [业主门牌]=:yzmp"
                        " order by [报修日期]")},
        {QStringLiteral("ADOQ_jyyj"),
         QStringLiteral("select * from [建议意见] where [建议日期]>=:time1 and [建议日期]<=:time2"
                        " order by [单据编号]")},
        {QStringLiteral("ADOQ_jyyjyzmp"),
         QStringLiteral("select [编号],[业主门牌] as [业主姓名],[单据编号],[内容类型],[受理状态],[建议日期],[接待员工],"
                        "[受理时间],[受理员工],[建议、意见内容],[业主反馈] as [住户反馈] from [建议意见]"
                        " where [业主门牌]=:yzmp order by [建议日期]")},
        {QStringLiteral("ADOQ_baxc"),
         QStringLiteral("select * from [保安巡查] where [发生时间]>=:time1 and [发生时间]<=:time2"
                        " order by [档案编号]")},
        {QStringLiteral("ADOQ_bjlh"),
         QStringLiteral("select * from [保洁绿化] where [日期]>=:time1 and [日期]<=:time2"
                        " order by [档案号]")},
        {QStringLiteral("ADODS_cwgl"),
         QStringLiteral("select * from [车位管理] order by [车位编号]")},
        {QStringLiteral("ADOQ_cwglsyr"),
         QStringLiteral("select [编号],[使用人],[车位编号],[车牌号],[当前状态],[售价/租价],[起始使用日],[使用到期日],[备注]"
                        " from [车位管理] where [使用人]=:syr")},
    });
}

// The name here must match its catalogue entry letter for letter; the compiler can't check it, and
// the same goes for the accessors below.
Dataset* ADODS_sjtx(const TzavuriDMForm& dm) {
    return catalogueDataset(dm, QStringLiteral("ADODS_sjtx"), registerServicesDatasets);
}

Dataset* ADOQ_sjtxtxdx(const TzavuriDMForm& dm) {
    return catalogueDataset(dm, QStringLiteral("ADOQ_sjtxtxdx"), registerServicesDatasets);
}

Dataset* ADODS_mrtx(const TzavuriDMForm& dm) {
    return catalogueDataset(dm, QStringLiteral("ADODS_mrtx"), registerServicesDatasets);
}

Dataset* ADOQ_bxgl(const TzavuriDMForm& dm) {
    return catalogueDataset(dm, QStringLiteral("ADOQ_bxgl"), registerServicesDatasets);
}

Dataset* ADOQ_bxglyzmp(const TzavuriDMForm& dm) {
    return catalogueDataset(dm, QStringLiteral("ADOQ_bxglyzmp"), registerServicesDatasets);
}

Dataset* ADOQ_jyyj(const TzavuriDMForm& dm) {
    return catalogueDataset(dm, QStringLiteral("ADOQ_jyyj"), registerServicesDatasets);
}

Dataset* ADOQ_jyyjyzmp(const TzavuriDMForm& dm) {
    return catalogueDataset(dm, QStringLiteral("ADOQ_jyyjyzmp"), registerServicesDatasets);
}

Dataset* ADOQ_baxc(const TzavuriDMForm& dm) {
    return catalogueDataset(dm, QStringLiteral("ADOQ_baxc"), registerServicesDatasets);
}

Dataset* ADOQ_bjlh(const TzavuriDMForm& dm) {
    return catalogueDataset(dm, QStringLiteral("ADOQ_bjlh"), registerServicesDatasets);
}

Dataset* ADODS_cwgl(const TzavuriDMForm& dm) {
    return catalogueDataset(dm, QStringLiteral("ADODS_cwgl"), registerServicesDatasets);
}

Dataset* ADOQ_cwglsyr(const TzavuriDMForm& dm) {
    return catalogueDataset(dm, QStringLiteral("ADOQ_cwglsyr"), registerServicesDatasets);
}
