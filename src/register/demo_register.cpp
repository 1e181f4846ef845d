#include "register/demo_register.h"

#include "estate/current_readings.h"
#include "estate/estate_rows.h"
#include "estate/fee_items.h"
#include "estate/house_rows.h"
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
    if (house_rows::count(conn) > 0) throw AppError(QStringLiteral("数据库中已有房屋，演示数据只能写入空的房产登记"));

    DemoSummary sum;
    Transaction tx(conn);

    estate_rows::BulkAdder registerRows(conn);
    house_rows::BulkAdder newHouses(conn);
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
        registerRows.addEstate(bulk, {xqbh, name, estateBuildings, estateHouses,
                                   QStringLiteral("青禾市滨江区%1路%2号").arg(name).arg(e * 10 + 8), QString("")});
        ++sum.estates;

        for (int b = 0; b < estateBuildings && made < houses; ++b) {
            const QString lybh = xqbh + QStringLiteral("%1").arg(b + 1, 2, 10, QLatin1Char('0'));
            const int inBuilding = std::min(kHousesPerBuilding, houses - made);
            registerRows.addBuilding(bulk, {lybh, QStringLiteral("%1%2栋").arg(name).arg(b + 1), xqbh, QStringLiteral("框架"),
                                         QStringLiteral("2"), 20, inBuilding, QString("")});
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
                NewHouse row;
                row.number = mph;
                row.estateCode = xqbh;
                row.buildingCode = lybh;
                row.layout = u(kLayouts[made % kLayouts.size()]);
                row.orientation = u(kFacings[made % kFacings.size()]);
                row.state = owned ? QStringLiteral("已售") : QStringLiteral("空闲");
                row.unit = QString::number(unit);
                row.floor = QString::number(floor);
                row.area = area;
                row.usableArea = std::round(area * 78) / 100;
                row.useState = owned ? QStringLiteral("自用") : QString();
                row.owner = owner;
                row.ownership = owned ? QStringLiteral("购买") : QString();
                row.phone = owned ? QStringLiteral("0571-8%1").arg(made % 10000000, 7, 10, QLatin1Char('0')) : QString();
                row.mobile = owned ? QStringLiteral("139%1").arg(made % 100000000, 8, 10, QLatin1Char('0')) : QString();
                row.idNumber = owned ? QStringLiteral("330106%1%2")
                                           .arg(19600101 + (made % 40) * 10000 + (made % 12) * 100 + made % 28 , 8)
                                           .arg(made % 10000, 4, 10, QLatin1Char('0'))
                                     : QString();
                row.moveInDate = owned ? QVariant(moveIn.addDays(made % 1500)) : QVariant();
                row.contractNumber = owned ? QStringLiteral("HT%1").arg(made + 1, 6, 10, QLatin1Char('0')) : QString();
                row.contractAmount = owned ? QVariant(area * 12000) : QVariant(0.0);
                row.contractDate = owned ? QVariant(moveIn.addDays(made % 1500 - 30)) : QVariant();
                row.paymentMethod = owned ? QStringLiteral("按揭贷款") : QString();
                newHouses.add(bulk, row);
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
