#include "storage/zavuriDM.h"

#include "storage/dataset_catalogue.h"
#include "storage/errors.h"
#include "storage/schema.h"

namespace {

using F = TzavuriDMForm;

struct CatalogueEntry {
    const char* name;
    Dataset* TzavuriDMForm::*member;
    const char* sql;
};

// Every named dataset with its statement. Those whose text is set at run time start empty.
const CatalogueEntry kCatalogue[] = {

    // Lookup tables
    {"ADODS_fwjg", &F::ADODS_fwjg,
     "select * from [房屋结构]"},
    {"ADODS_fwhx", &F::ADODS_fwhx,
     "select * from [房屋户型]"},
    {"ADODS_fwcx", &F::ADODS_fwcx,
     "select * from [房屋朝向]"},
    {"ADODS_sffs", &F::ADODS_sffs,
     "select * from [收费方式]"},

    // Estates, buildings and houses
    {"ADODS_xqxx", &F::ADODS_xqxx,
     "select * from [小区信息]"},
    {"ADOQ_xqbhxx", &F::ADOQ_xqbhxx,
     "select * from [小区信息] where [小区编号]=:xqbh"},
    {"ADOQ_xqmcxx", &F::ADOQ_xqmcxx,
     "select * from [小区信息] where [小区名称]=:xqmc"},
    {"ADODS_xqmc", &F::ADODS_xqmc,
     "select [小区编号],[小区名称] from [小区信息]"},
    {"ADOQ_lyxxxqbh", &F::ADOQ_lyxxxqbh,
     "select [楼宇编号],[楼宇名称] from [楼宇信息] where [小区编号]=:xqbh"},
    {"ADODS_lyxx", &F::ADODS_lyxx,
     "select [楼宇编号],[楼宇名称],[小区名称] as [所属小区],[房屋结构],[单元数],[楼层数],[房屋数],"
     "[楼宇信息].[备注信息] from [楼宇信息],[小区信息] where [楼宇信息].[小区编号]=[小区信息].[小区编号]"
     " order by [楼宇编号]"},
    {"ADOQ_lyxxbh", &F::ADOQ_lyxxbh,
     "select * from [楼宇信息] where [楼宇编号]=:lybh"},
    {"ADOQ_lyxxmc", &F::ADOQ_lyxxmc,
     "select * from [楼宇信息] where [楼宇名称]=:lymc"},
    {"ADODS_fwxx", &F::ADODS_fwxx,
     "select [门牌号],[楼宇名称] as [所属楼栋],[小区名称] as [所属小区],[所属单元],[所属楼层],[房屋户型],"
     "[房屋朝向],[房屋面积],[使用面积],[当前状态],[房屋信息].[备注信息] from [房屋信息],[楼宇信息],[小区信息]"
     " where [房屋信息].[楼宇编号]=[楼宇信息].[楼宇编号] and [房屋信息].[小区编号]=[小区信息].[小区编号]"
     " order by [小区名称],[楼宇名称],[门牌号]"},
    {"ADOQ_fwxxmph", &F::ADOQ_fwxxmph,
     "select * from [房屋信息] where [门牌号]=:mph"},
    {"ADOQ_lyfw", &F::ADOQ_lyfw,
     "select [门牌号] from [房屋信息] where [小区编号]=:xqbh and [楼宇编号]=:lybh"
     " and [业主名称]<>'' order by [门牌号]"},
    {"ADODS_fcxx", &F::ADODS_fcxx,
     "select [门牌号],[当前状态] as [房屋状态],[小区名称],[楼宇名称],[所属单元] as [单元号],"
     "[所属楼层] as [楼层],[房屋户型] as [户型],[房屋朝向],[房屋面积],[房屋信息].[备注信息] as [备注]"
     " from [房屋信息],[楼宇信息],[小区信息] where [房屋信息].[楼宇编号]=[楼宇信息].[楼宇编号]"
     " and [房屋信息].[小区编号]=[小区信息].[小区编号] order by [小区名称],[楼宇名称],[门牌号]"},

    // House-and-owner lists whose text is set at run time
    {"ADODS_yzcxxx", &F::ADODS_yzcxxx,
     "select [当前状态],[业主名称],[小区名称],[楼宇名称],[所属单元] as [单元号],[门牌号],"
     "[所属楼层] as [楼层],[电话],[房屋户型] as [户型],[房屋朝向] as [朝向],[房屋面积],[身份证号],[手机],"
     "[产权状况],[使用状态],[进户日期],[业主备注] as [备注],[帐户余额] from [房屋信息],[楼宇信息],[小区信息]"
     " where [房屋信息].[楼宇编号]=[楼宇信息].[楼宇编号] and [房屋信息].[小区编号]=[小区信息].[小区编号]"
     " order by [小区名称],[楼宇名称],[门牌号]"},
    {"ADODS_yzxx", &F::ADODS_yzxx,
     "select [当前状态] as [房屋状态],[使用状态],[小区名称],[楼宇名称],[门牌号],[业主名称],"
     "[所属单元] as [单元号],[所属楼层] as [楼层],[房屋户型] as [户型],[房屋朝向] as [朝向],[房屋面积],"
     "[产权状况],[电话],[手机],[身份证号],[进户日期],[业主备注] as [备注],[银行帐号],[帐号姓名]"
     " from [房屋信息],[楼宇信息],[小区信息] where [房屋信息].[楼宇编号]=[楼宇信息].[楼宇编号]"
     " and [房屋信息].[小区编号]=[小区信息].[小区编号] order by [小区名称],[楼宇名称],[门牌号]"},
    {"ADODS_yzxx1", &F::ADODS_yzxx1,
     "select [使用状态],[小区名称],[楼宇名称],[门牌号],[业主名称],[电话],[手机],[身份证号],[产权状况],"
     "[进户日期],[所属单元] as [单元号],[所属楼层] as [楼层],[房屋户型] as [户型],[房屋面积],"
     "[业主备注] as [备注] from [房屋信息],[楼宇信息],[小区信息]"
     " where [房屋信息].[楼宇编号]=[楼宇信息].[楼宇编号] and [房屋信息].[小区编号]=[小区信息].[小区编号]"
     " and [业主名称]<>'' order by [小区名称],[楼宇名称],[门牌号]"},
    {"ADODS_xsxx", &F::ADODS_xsxx,
     "select [当前状态] as [房屋状态],[使用状态],[小区名称],[楼宇名称],[门牌号],[合同编号],[业主名称],[电话],"
     "[手机],[合同金额],[合同日期],[身份证号],[产权状况],[销售备注] as [合同备注],[所属单元] as [单元号],"
     "[所属楼层] as [楼层],[房屋户型] as [户型],[房屋朝向] as [朝向],[房屋面积],"
     "[房屋信息].[备注信息] as [房屋备注],[付款方式] from [房屋信息],[楼宇信息],[小区信息]"
     " where [房屋信息].[楼宇编号]=[楼宇信息].[楼宇编号] and [房屋信息].[小区编号]=[小区信息].[小区编号]"
     " order by [小区名称],[楼宇名称],[门牌号]"},
    {"ADODS_fwzh", &F::ADODS_fwzh,
     "select [小区名称] as [所属小区],[楼宇名称] as [所属楼宇],[门牌号],[业主名称] as [业主姓名]"
     " from [房屋信息],[楼宇信息],[小区信息] where [房屋信息].[楼宇编号]=[楼宇信息].[楼宇编号]"
     " and [房屋信息].[小区编号]=[小区信息].[小区编号] and [业主名称]<>''"
     " order by [小区名称],[楼宇名称],[门牌号]"},
    {"ADODS_jfzh", &F::ADODS_jfzh,
     "select [小区名称],[楼宇名称],[门牌号],[业主名称] as [业主姓名],[手机],[电话],[身份证号],"
     "[房屋户型] as [户型],[房屋面积] from [房屋信息],[楼宇信息],[小区信息]"
     " where [房屋信息].[楼宇编号]=[楼宇信息].[楼宇编号] and [房屋信息].[小区编号]=[小区信息].[小区编号]"
     " and [业主名称]<>'' order by [小区名称],[楼宇名称],[门牌号]"},
    {"ADODS_gbyhhz", &F::ADODS_gbyhhz,
     "select [小区名称],[楼宇名称],[门牌号],[业主名称] as [业主姓名],[当前状态]"
     " from [房屋信息],[楼宇信息],[小区信息] where [房屋信息].[楼宇编号]=[楼宇信息].[楼宇编号]"
     " and [房屋信息].[小区编号]=[小区信息].[小区编号] order by [小区名称],[楼宇名称],[门牌号]"},

    // Fee items and their assignment
    {"ADODS_fxxx", &F::ADODS_fxxx,
     "select * from [费项信息]"},
    {"ADOQ_fxxxbh", &F::ADOQ_fxxxbh,
     "select * from [费项信息] where [费项编号]=:fxbh"},
    {"ADODS_gtffb", &F::ADODS_gtffb,
     "select * from [费项信息] where [收费方式]='按使用量' order by [费项编号]"},
    {"ADODS_tmpfwwyf", &F::ADODS_tmpfwwyf,
     "select * from [临时房屋物业费] order by [费项编号]"},

    // Meters and readings
    {"ADOQ_gbxx", &F::ADOQ_gbxx,
     "select [公表编号],[费用名称],[公表读数] from [公表信息] where [费用名称]=:fymc"
     " order by [公表编号]"},
    {"ADOQ_gbxxbh", &F::ADOQ_gbxxbh,
     "select * from [公表信息] where [公表编号]=:gbbh"},
    {"ADOQ_gbyh", &F::ADOQ_gbyh,
     "select * from [公表用户] where [表号]=:bh order by [门牌号]"},
    {"ADOQ_gbyhsf", &F::ADOQ_gbyhsf,
     "select * from [公表用户] where [表号]=:bh and [门牌号]=:mph"},
    {"ADODS_tmpfxds", &F::ADODS_tmpfxds,
     "select * from [临时费项读数] order by [费项编号]"},
    {"ADODS_tmpzhbds", &F::ADODS_tmpzhbds,
     "select * from [临时住户表读数] order by [费项编号]"},

    // Fee generation work tables and archives
    {"ADOQ_wyfmxmph", &F::ADOQ_wyfmxmph,
     "select * from [物业费明细] where [门牌号]=:mph order by [本次日期] DESC"},

    // Fee collection, statements and queries
    {"ADODS_tmpjfd", &F::ADODS_tmpjfd,
     "select * from [临时交费单]"},
    {"ADODS_tmpjfdmx", &F::ADODS_tmpjfdmx,
     "select * from [临时交费单明细]"},
    {"ADOQ_wjfymx", &F::ADOQ_wjfymx,
     "select [本次日期] as [起收日期],[交费限期] as [缴费限期],[费项名称],[计费单位],[费项周期],[单位价格],"
     "[本次用量],[应交费用] as [费用金额],[记录人] from [物业费明细] where [门牌号]=:mph"
     " and [是否已缴]=0 order by [本次日期]"},
    {"ADOQ_lsfymx", &F::ADOQ_lsfymx,
     "select [交费日期] as [交费时间],[单据编号],[本次日期] as [起收日期],[交费限期] as [缴费限期],[费项名称],"
     "[计费单位],[费项周期],[单位价格],[本次用量],[应交费用] as [费用金额],[记录人] from [物业费明细]"
     " where [门牌号]=:mph and [是否已缴]<>0 order by [本次日期]"},
    {"ADOQ_sfrbb", &F::ADOQ_sfrbb,
     "select * from [收款单] where [收费日期]>=:time1 and [收费日期]<=:time2"
     " order by [收费日期]"},
    {"ADOQ_yskmx1", &F::ADOQ_yskmx1,
     "select [本次日期] as [费用起收日],[交费限期] as [缴费限期],[费项名称],[费项周期],[单位价格],[本次用量],"
     "[应交费用] as [费用金额],[记录人] from [物业费明细] where [单据编号]=:djbh order by [本次日期]"},
    {"ADOQ_yskmx2", &F::ADOQ_yskmx2,
     "select * from [其它收费单] where [凭证号]=:pzh"},
    {"ADOQ_yskmxcx", &F::ADOQ_yskmxcx,
     "select * from [物业费明细] where [交费日期]>=:time1 and [交费日期]<=:time2"
     " and [是否已缴]<>0 order by [交费日期]"},
    {"ADOQ_lsjfxx", &F::ADOQ_lsjfxx,
     "select [交费日期],[本次日期],[交费限期] as [缴费限期],[门牌号],[费项名称],[单位价格] as [计费单价],"
     "[本次用量] as [实际用量],[应交费用] as [费用金额],[记录人] from [物业费明细]"
     " where [交费日期]>=:time1 and [交费日期]<=:time2 and [门牌号]=:mph and [是否已缴]<>0"
     " order by [交费日期]"},
    // A house's rows are found by its number: the appended empty texts keep the engine (with or
    // without planner statistics) from reading the period's rows of every house instead.
    {"ADOQ_grfymx", &F::ADOQ_grfymx,
     "select [本次日期] as [费用起收日],[费项名称],[单位价格] as [计费单价],[费项周期],[上次读数],[本次读数],"
     "[本次用量],[应交费用] as [费用金额],[记录人],[是否已缴] from [物业费明细] where [本次日期]||''>=:time1"
     " and [本次日期]||''<=:time2 and [门牌号]=:mph order by [本次日期]"},
    {"ADOQ_fyhzmx", &F::ADOQ_fyhzmx,
     "select [所属小区] as [小区名称],[所属楼宇] as [楼宇名称],[门牌号],[业主姓名],"
     "[费项名称] as [费用名称],[费项周期] as [周期],[单位价格] as [单价],[本次用量] as [用量],"
     "[应交费用] as [费用金额] from [物业费明细] where [交费日期]>=:time1 and [交费日期]<=:time2"
     " and [是否已缴]<>0 order by [门牌号],[交费日期]"},
    {"ADOQ_fyhzah", &F::ADOQ_fyhzah, ""},  // set at run time
    {"ADOQ_fyhzal", &F::ADOQ_fyhzal, ""},  // set at run time
    {"ADOQ_fyhzaq", &F::ADOQ_fyhzaq, ""},  // set at run time
    {"ADOQ_dqyz", &F::ADOQ_dqyz,
     "select [所属小区],[所属楼宇],[物业费明细].[门牌号],[业主姓名],[手机] as [联系电话],[费项名称],"
     "[应交费用],[交费限期] from [物业费明细],[房屋信息] where [物业费明细].[门牌号]=[房屋信息].[门牌号]"
     " and [是否已缴]=0 and [交费限期]<=:time1 order by [所属小区],[所属楼宇],[物业费明细].[门牌号]"},

    // Prepayments and other charges
    {"ADOQ_yskmx", &F::ADOQ_yskmx,
     "select * from [预收款] where [门牌号]=:mph order by [收款日期]"},
    {"ADOQ_yskhz", &F::ADOQ_yskhz,
     "select * from [预收款] where [收款日期]>=:time1 and [收款日期]<=:time2"
     " order by [收款日期]"},
    {"ADOQ_yskpzh", &F::ADOQ_yskpzh,
     "select [凭证号] from [预收款] where [收款日期]=:skrq order by [凭证号] DESC"},
    {"ADODS_qtfxmc", &F::ADODS_qtfxmc,
     "select * from [其它费项名称]"},
    {"ADOQ_qtsfcx", &F::ADOQ_qtsfcx,
     "select * from [其它收费单] where [收款日期]>=:time1 and [收款日期]<=:time2"
     " order by [收款日期] DESC"},

    // Scratch objects
    {"ADOQ_change", &F::ADOQ_change, ""},
    {"ADODS_list", &F::ADODS_list, ""},
};

}  // namespace

TzavuriDMForm::TzavuriDMForm(QObject* parent) : QObject(parent) {
    for (const CatalogueEntry& entry : kCatalogue) {
        const QString name = QString::fromUtf8(entry.name);
        auto ds = std::make_unique<Dataset>(mainADOC, name, QString::fromUtf8(entry.sql));
        this->*entry.member = ds.get();
        byName_[name] = ds.get();
        owned_.push_back(std::move(ds));
    }

    // Defaults given to the readings' work rows before they are written: a field holding an empty
    // text gets the default text; a missing value stays missing.
    ADODS_tmpzhbds->addEmptyTextDefault(QStringLiteral("当前表读数"), QStringLiteral("0.00"));
}

TzavuriDMForm::~TzavuriDMForm() = default;

void TzavuriDMForm::openDatabase(const QString& path, const QByteArray& key) {
    if (isOpen()) closeDatabase();
    if (!presence_.acquireShared(path, maintenanceWaitMs_)) throw AppError(kMaintenanceRunningMessage);
    try {
        mainADOC.open(path, key);
        schema::upgrade(mainADOC);
        schema::createPrivateWorkTables(mainADOC);
    } catch (...) {
        mainADOC.close();
        if (presence_.mode() != PresenceLock::Mode::Exclusive) presence_.release();
        throw;
    }
}

void TzavuriDMForm::openServer(const QString& conninfo) {
    if (isOpen()) closeDatabase();
    try {
        mainADOC.openServer(conninfo);
        schema::upgrade(mainADOC);
        schema::createPrivateWorkTables(mainADOC);
        // A new server session after a lost connection has none of this one's work tables.
        mainADOC.setOnReconnected([this] { schema::createPrivateWorkTables(mainADOC); });
    } catch (...) {
        mainADOC.close();
        throw;
    }
}

void TzavuriDMForm::closeDatabase() {
    for (const auto& ds : owned_) ds->close();
    for (const auto& ds : registered_) ds->close();
    mainADOC.close();
    if (presence_.mode() != PresenceLock::Mode::Exclusive) presence_.release();
}

Dataset* TzavuriDMForm::dataset(const QString& name) const {
    if (auto it = byName_.find(name); it != byName_.end()) return it->second;
    const DatasetDefinition* d = registeredDataset(name);
    if (!d) return nullptr;
    // The datasets are the module's own, bound to its connection; asking for one does not change
    // what the module is.
    auto ds = std::make_unique<Dataset>(const_cast<Connection&>(mainADOC), d->name, d->sql);
    if (d->setUp) d->setUp(*ds);
    Dataset* made = ds.get();
    byName_[name] = made;
    registered_.push_back(std::move(ds));
    return made;
}

QList<Dataset*> TzavuriDMForm::datasets() const {
    QList<Dataset*> all;
    for (const auto& ds : owned_)
        if (ds.get() != ADOQ_change && ds.get() != ADODS_list) all << ds.get();
    for (const DatasetDefinition& d : registeredDatasets()) all << dataset(d.name);
    all << ADOQ_change << ADODS_list;
    return all;
}
