#include "register/demo_register.h"

#include "estate/current_readings.h"
#include "estate/fee_items.h"
#include "storage/bulk_write.h"
#include "storage/connection.h"
#include "storage/errors.h"
#include "storage/statement.h"
#include "storage/transaction.h"

#include <QDate>
#include <cmath>
#include <array>

namespace {

constexpr int kHousesPerBuilding = 60;     // 20 floors, 3 houses a floor, 2 entrances
constexpr int kBuildingsPerEstate = 30;

const std::array<const char*, 24> kSurnames = {"王", "李", "张", "刘", "陈", "杨", "黄", "赵",
                                               "吴", "周", "徐", "孙", "马", "朱", "胡", "郭",
                                               "何", "高", "林", "罗", "郑", "梁", "谢", "宋"};
const std::array<const char*, 20> kGiven = {"伟", "芳", "娜", "敏", "静", "丽", "强", "磊",
                                            "军", "洋", "勇", "艳", "杰", "娟", "涛", "明",
                                            "超", "秀英", "霞", "平"};
const std::array<const char*, 6> kEstateNames = {"青禾花园", "翠湖苑", "金桂小区",
                                                 "阳光新城", "银杏家园", "锦绣华庭"};
const std::array<const char*, 4> kLayouts = {"两室一厅", "三室一厅", "三室两厅", "一室一厅"};
const std::array<const char*, 4> kFacings = {"南北", "南", "东南", "西南"};

struct DemoItem {
    const char* code;
    const char* name;
    const char* method;
    double price;
    int months;
};
const std::array<DemoItem, 5> kItems = {{
    {"01", "物业管理费", "按房屋面积", 1.2, 1},
    {"02", "卫生费", "按住户", 10.0, 1},
    {"03", "水费", "按使用量", 3.2, 1},
    {"04", "电费", "按使用量", 0.588, 1},
    {"05", "电梯费", "按使用面积", 0.35, 3},
}};

QString u(const char* s) { return QString::fromUtf8(s); }

}  // namespace

DemoSummary fillDemoRegister(Connection& conn, int houses) {
    if (houses <= 0) throw AppError(QStringLiteral("房屋数量必须大于零"));
    {
        Statement count(conn, QStringLiteral("select count(*) from [房屋信息]"));
        if (count.scalar().toLongLong() > 0)
            throw AppError(QStringLiteral("数据库中已有房屋，演示数据只能写入空的房产登记"));
    }

    DemoSummary sum;
    Transaction tx(conn);

    Statement estate(conn, QStringLiteral(
        "insert into [小区信息] ([小区编号],[小区名称],[楼宇数量],[房屋数量],[地址],[备注信息]) "
        "values (:xqbh,:xqmc,:lysl,:fwsl,:dz,'')"));
    Statement building(conn, QStringLiteral(
        "insert into [楼宇信息] ([楼宇编号],[楼宇名称],[小区编号],[房屋结构],[单元数],[楼层数],[房屋数],[备注信息]) "
        "values (:lybh,:lymc,:xqbh,'框架','2',20,:fws,'')"));
    Statement house(conn, QStringLiteral(
        "insert into [房屋信息] ([门牌号],[小区编号],[楼宇编号],[房屋户型],[房屋朝向],[当前状态],[所属单元],"
        "[所属楼层],[房屋面积],[使用面积],[使用状态],[业主名称],[产权状况],[电话],[手机],[身份证号],[进户日期],"
        "[帐户余额],[合同编号],[合同金额],[合同日期],[付款方式],[银行帐号],[帐号姓名],[备注信息],[销售备注],[业主备注]) "
        "values (:mph,:xqbh,:lybh,:hx,:cx,:zt,:dy,:lc,:mj,:symj,:syzt,:yzmc,:cq,:dh,:sj,:sfz,:jhrq,0,"
        ":htbh,:htje,:htrq,:fkfs,'','','','','')"));
    fee_items::BulkAdder fees(conn);
    current_readings::NewHouseReadings readings(conn);

    // Nothing is read back until the end: every row goes in one bulk write.
    BulkWrite bulk(conn);
    for (const DemoItem& f : kItems) {
        fees.addItem(bulk, {0, u(f.code), u(f.name), u(f.method), UnitPrice::fromDouble(f.price), f.months});
        ++sum.feeItems;
    }

    const int buildings = (houses + kHousesPerBuilding - 1) / kHousesPerBuilding;
    const int estates = (buildings + kBuildingsPerEstate - 1) / kBuildingsPerEstate;
    const QDate moveIn(2020, 1, 1);
    int made = 0;
    for (int e = 0; e < estates; ++e) {
        const QString xqbh = QStringLiteral("%1").arg(e + 1, 2, 10, QLatin1Char('0'));
        const int firstBuilding = e * kBuildingsPerEstate;
        const int estateBuildings = std::min(kBuildingsPerEstate, buildings - firstBuilding);
        const int estateHouses = std::min(houses - firstBuilding * kHousesPerBuilding,
                                          estateBuildings * kHousesPerBuilding);
        QString name = u(kEstateNames[e % kEstateNames.size()]);
        if (e >= int(kEstateNames.size())) name += QStringLiteral("%1期").arg(e / kEstateNames.size() + 1);
        estate.bind(QStringLiteral("xqbh"), xqbh);
        estate.bind(QStringLiteral("xqmc"), name);
        estate.bind(QStringLiteral("lysl"), estateBuildings);
        estate.bind(QStringLiteral("fwsl"), estateHouses);
        estate.bind(QStringLiteral("dz"), QStringLiteral("青禾市滨江区%1路%2号").arg(name).arg(e * 10 + 8));
        bulk.add(estate);
        ++sum.estates;

        for (int b = 0; b < estateBuildings && made < houses; ++b) {
            const QString lybh = xqbh + QStringLiteral("%1").arg(b + 1, 2, 10, QLatin1Char('0'));
            const int inBuilding = std::min(kHousesPerBuilding, houses - made);
            building.bind(QStringLiteral("lybh"), lybh);
            building.bind(QStringLiteral("lymc"), QStringLiteral("%1%2栋").arg(name).arg(b + 1));
            building.bind(QStringLiteral("xqbh"), xqbh);
            building.bind(QStringLiteral("fws"), inBuilding);
            bulk.add(building);
            ++sum.buildings;
            for (const char* code : {"01", "02", "03", "04"}) fees.addBuildingItem(bulk, xqbh, lybh, u(code));

            for (int h = 0; h < inBuilding; ++h, ++made) {
                const int floor = h / 3 + 1;
                const int room = h % 3 + 1;
                const int unit = room == 3 ? 2 : 1;
                const QString mph = QStringLiteral("%1-%2%3")
                                        .arg(lybh)
                                        .arg(floor, 2, 10, QLatin1Char('0'))
                                        .arg(room, 2, 10, QLatin1Char('0'));
                const double area = 60.0 + (made * 37 % 90) + (made % 4) * 0.25;
                const bool owned = made % 10 != 9;  // one house in ten is still vacant
                const QString owner = owned ? u(kSurnames[made % kSurnames.size()]) +
                                                  u(kGiven[(made / kSurnames.size()) % kGiven.size()])
                                            : QString();
                house.bind(QStringLiteral("mph"), mph);
                house.bind(QStringLiteral("xqbh"), xqbh);
                house.bind(QStringLiteral("lybh"), lybh);
                house.bind(QStringLiteral("hx"), u(kLayouts[made % kLayouts.size()]));
                house.bind(QStringLiteral("cx"), u(kFacings[made % kFacings.size()]));
                house.bind(QStringLiteral("zt"), owned ? QStringLiteral("已售") : QStringLiteral("空闲"));
                house.bind(QStringLiteral("dy"), QString::number(unit));
                house.bind(QStringLiteral("lc"), QString::number(floor));
                house.bind(QStringLiteral("mj"), area);
                house.bind(QStringLiteral("symj"), std::round(area * 78) / 100);
                house.bind(QStringLiteral("syzt"), owned ? QStringLiteral("自用") : QString());
                house.bind(QStringLiteral("yzmc"), owner);
                house.bind(QStringLiteral("cq"), owned ? QStringLiteral("购买") : QString());
                house.bind(QStringLiteral("dh"), owned ? QStringLiteral("0571-8%1").arg(made % 10000000, 7, 10, QLatin1Char('0')) : QString());
                house.bind(QStringLiteral("sj"), owned ? QStringLiteral("139%1").arg(made % 100000000, 8, 10, QLatin1Char('0')) : QString());
                house.bind(QStringLiteral("sfz"), owned ? QStringLiteral("330106%1%2")
                                                              .arg(19600101 + (made % 40) * 10000 + (made % 12) * 100 + made % 28 , 8)
                                                              .arg(made % 10000, 4, 10, QLatin1Char('0'))
                                                        : QString());
                house.bind(QStringLiteral("jhrq"), owned ? QVariant(moveIn.addDays(made % 1500)) : QVariant());
                house.bind(QStringLiteral("htbh"), owned ? QStringLiteral("HT%1").arg(made + 1, 6, 10, QLatin1Char('0')) : QString());
                house.bind(QStringLiteral("htje"), owned ? QVariant(area * 12000) : QVariant(0.0));
                house.bind(QStringLiteral("htrq"), owned ? QVariant(moveIn.addDays(made % 1500 - 30)) : QVariant());
                house.bind(QStringLiteral("fkfs"), owned ? QStringLiteral("按揭贷款") : QString());
                bulk.add(house);
                ++sum.houses;
                if (owned) ++sum.owners;
                for (const char* code : {"03", "04"}) readings.add(bulk, mph, u(code), double(made % 500));
            }
        }
    }
    bulk.finish();
    tx.commit();
    return sum;
}
