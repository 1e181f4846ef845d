/*
 * Reads and writes the latest figures of two kinds of meter, which are stored differently. A
 * house's reading is a row of its own, so writing it deletes the old row and inserts a new one. A
 * common meter's reading is a column of the meter's row, so writing it is an update that changes
 * nothing when no row matches.
 */
#include "estate/current_readings.h"

#include "storage/bulk_write.h"
#include "storage/sql_helpers.h"
#include "storage/statement.h"

namespace current_readings {

double houseReading(Connection& conn, const QString& house, const QString& itemCode) {
    Statement st(conn, QStringLiteral("select [当前表读数] from [费项当前读数] where [门牌号]=:mph and [费项编号]=:fxbh"));
    st.bind(QStringLiteral("mph"), house);
    st.bind(QStringLiteral("fxbh"), itemCode);
    const QVariant v = st.scalar();
    // No row leaves the variant invalid and gives 0, so a caller can't tell a missing reading from
    // a stored zero.
    return v.isValid() ? v.toDouble() : 0.0;
}

namespace {

const QString kForgetReading = QStringLiteral("delete from [费项当前读数] where [门牌号]=:mph and [费项编号]=:fxbh");
const QString kAddReading =
    QStringLiteral("insert into [费项当前读数] ([门牌号],[费项编号],[当前表读数]) values(:mph,:fxbh,:dqds)");

}  // namespace

void writeHouseReading(Connection& conn, const QString& house, const QString& itemCode, double reading) {
    writeHouseReadings(conn, itemCode, {{house, reading}});
}

void writeHouseReadings(Connection& conn, const QString& itemCode,
                        const std::vector<std::pair<QString, double>>& readings) {
    Statement forget(conn, kForgetReading), add(conn, kAddReading);
    // The item code is bound once for the whole loop; only the house and the reading change from
    // pair to pair.
    forget.bind(QStringLiteral("fxbh"), itemCode);
    add.bind(QStringLiteral("fxbh"), itemCode);
    BulkWrite bulk(conn);
    for (const auto& [house, reading] : readings) {
        forget.bind(QStringLiteral("mph"), house);
        // The delete must go in before its insert. With the pairs (A, 5) and (A, 7) the order is
        // delete A, insert 5, delete A, insert 7, which leaves the one row with 7.
        bulk.add(forget);
        add.bind(QStringLiteral("mph"), house);
        add.bind(QStringLiteral("dqds"), reading);
        bulk.add(add);
    }
    bulk.finish();
}

void clearHouseReadings(Connection& conn, const QString& house) {
    runSql(conn, QStringLiteral("delete from [费项当前读数] where [门牌号]=:mph"), {{"mph", house}});
}

double meterReading(Connection& conn, const QString& meter) {
    const QVariant v =
        firstValue(conn, QStringLiteral("select [公表读数] from [公表信息] where [公表编号]=:gbbh"), {{"gbbh", meter}});
    return v.isValid() && !v.isNull() ? v.toDouble() : 0.0;
}

void writeMeterReading(Connection& conn, const QString& meter, double reading) {
    runSql(conn, QStringLiteral("update [公表信息] set [公表读数]=:gbds where [公表编号]=:gbbh"),
           {{"gbds", reading}, {"gbbh", meter}});
}

// The item name in the condition makes this a no-op once the meter has passed to another item.
void writeMeterReadingOfItem(Connection& conn, const QString& meter, const QString& itemName, double reading) {
    runSql(conn, QStringLiteral("update [公表信息] set [公表读数]=:gbds where [公表编号]=:gbbh and [费用名称]=:fymc"),
           {{"gbds", reading}, {"gbbh", meter}, {"fymc", itemName}});
}

NewHouseReadings::NewHouseReadings(Connection& conn) : insert_(conn, kAddReading) {}

// Inserts without deleting first, unlike writeHouseReadings, so the house must have no row for the
// item yet.
void NewHouseReadings::add(BulkWrite& bulk, const QString& house, const QString& itemCode, double reading) {
    insert_.bind(QStringLiteral("mph"), house);
    insert_.bind(QStringLiteral("fxbh"), itemCode);
    insert_.bind(QStringLiteral("dqds"), reading);
    bulk.add(insert_);
}

}  // namespace current_readings
