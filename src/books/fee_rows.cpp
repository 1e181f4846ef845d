/*
 * Writes, corrects, reads and removes rows of the fee table 物业费明细. A row usually starts unpaid,
 * with no payment day and an empty receipt number; other charges are stored already paid.
 * Corrections, and removals by ledger, house or building, match unpaid rows only, while the calls
 * that take a receipt number act on whatever rows carry it. NewRows and LastRows hold a prepared
 * statement that is reused for row after row, the others run one statement per call.
 */
#include "books/fee_rows.h"

#include "common/money_column.h"
#include "storage/bulk_write.h"
#include "storage/sql_helpers.h"
#include "storage/statement.h"

namespace fee_rows {

// Paid rows stay and go on naming the ledger, so the name can still occur in the fee rows
// afterwards.
void removeUnpaidOfLedger(Connection& conn, const QString& ledger) {
    runSql(conn, QStringLiteral("delete from [物业费明细] where [档案名称]=:damc and [是否已缴]=0"), {{"damc", ledger}});
}

void removeUnpaidOfHouse(Connection& conn, const QString& house) {
    runSql(conn, QStringLiteral("delete from [物业费明细] where [门牌号]=:mph and [是否已缴]=0"), {{"mph", house}});
}

// Fee rows hold the names of estate and building, not their codes, so the names passed must be the
// ones stored in the rows.
void removeUnpaidOfBuilding(Connection& conn, const QString& estateName, const QString& buildingName) {
    runSql(conn, QStringLiteral("delete from [物业费明细] where [所属小区]=:ssxq and [所属楼宇]=:ssly and [是否已缴]=0"),
           {{"ssxq", estateName}, {"ssly", buildingName}});
}

// Paid rows keep the old name, so after a rename one item can stand under two names, and a search
// by the new name misses its paid history.
void renameUnpaidItem(Connection& conn, const QString& oldName, const QString& newName) {
    runSql(conn, QStringLiteral("update [物业费明细] set [费项名称]=:xmc where [费项名称]=:jmc and [是否已缴]=0"),
           {{"xmc", newName}, {"jmc", oldName}});
}

qlonglong paidCountOfHouse(Connection& conn, const QString& house) {
    return firstValue(conn, QStringLiteral("select count(*) from [物业费明细] where [是否已缴]<>0 and [门牌号]=:key"),
                      {{"key", house}})
        .toLongLong();
}

// Takes the building's code, unlike removeUnpaidOfBuilding: the code leads to the house numbers in
// 房屋信息 and these to the fee rows. Rows of a house no longer listed there are not counted.
qlonglong paidCountOfBuilding(Connection& conn, const QString& buildingCode) {
    return firstValue(conn,
                      QStringLiteral("select count(*) from [物业费明细] where [是否已缴]<>0 and [门牌号] in"
                                     " (select [门牌号] from [房屋信息] where [楼宇编号]=:key)"),
                      {{"key", buildingCode}})
        .toLongLong();
}

// Paid and unpaid rows both count; the descending order puts the latest period end first, and only
// that value is read.
QVariant lastPeriodEndOfItem(Connection& conn, const QString& itemName) {
    Statement st(conn, QStringLiteral("select [本次日期] from [物业费明细] where [费项名称]=:fxmc"
                                      " order by [本次日期] DESC"));
    st.bind(QStringLiteral("fxmc"), itemName);
    return st.scalar();
}

QVariant lastPeriodEndInBuilding(Connection& conn, const QString& buildingName, const QString& itemName) {
    Statement st(conn, QStringLiteral("select [本次日期] from [物业费明细] where [所属楼宇]=:ssly and"
                                      " [费项名称]=:fxmc order by [本次日期] DESC"));
    st.bind(QStringLiteral("ssly"), buildingName);
    st.bind(QStringLiteral("fxmc"), itemName);
    return st.scalar();
}

// Usages come newest first, by 编号. With a count of 3 and stored usages 12, 10, 11, 9 from the
// newest back, where 12 belongs to exceptLedger, the result is 10, 11, 9. Fewer rows on record
// give a shorter list.
std::vector<double> recentUsages(Connection& conn, const QString& item, const QString& house, const QString& meter,
                                 const QString& exceptLedger, int count) {
    Statement st(conn, QStringLiteral("select [本次用量],[档案名称] from [物业费明细] where [门牌号]=:mph and [费项名称]=:fxmc"
                                      " and [表编号]=:bbh order by [编号] DESC"));
    st.bind(QStringLiteral("mph"), house);
    st.bind(QStringLiteral("fxmc"), item);
    st.bind(QStringLiteral("bbh"), meter);
    std::vector<double> usages;
    // The size is tested before stepping, so reading stops once enough usages are found, and a
    // count of 0 reads nothing.
    while (int(usages.size()) < count && st.step()) {
        // Skipped rows do not use up the count. Without the isEmpty test, an empty exceptLedger
        // would drop the rows stored without a ledger name.
        if (!exceptLedger.isEmpty() && st.value(1).toString() == exceptLedger) continue;
        // A missing usage still takes a place in the list, as 0.
        usages.push_back(st.value(0).isNull() ? 0.0 : st.value(0).toDouble());
    }
    return usages;
}

NewRows::NewRows(Connection& conn, const QString& item, const QString& ledger, const QString& recordedBy)
    : insert_(conn, QStringLiteral(
                        "insert into [物业费明细] ([所属小区],[所属楼宇],[门牌号],[业主姓名],[费项名称],[表编号],[计费单位],"
                        "[费项周期],[单位价格],[上次读数],[本次读数],[本次用量],[应交费用],[上次日期],[本次日期],[交费限期],"
                        "[档案名称],[记录人],[是否已缴],[交费日期],[单据编号])"
                        " values(:ssxq,:ssly,:mph,:yzxm,:fxmc,:bbh,:jfdw,:fxzq,:dwjg,:scds,:bcds,:bcyl,:yjfy,:scrq,:bcrq,"
                        ":jfxq,:damc,:jlr,:sfyj,:jfrq,:djbh)")) {
    // Bindings outlive a reset: what every row shares is bound once.
    insert_.bind(QStringLiteral("fxmc"), item);
    insert_.bind(QStringLiteral("damc"), ledger);
    insert_.bind(QStringLiteral("jlr"), recordedBy);
    // Every row added here starts unpaid; addFixedWorkingRows writes the same three values as 0,
    // NULL and ''.
    insert_.bind(QStringLiteral("sfyj"), false);
    insert_.bind(QStringLiteral("jfrq"), QVariant());
    insert_.bind(QStringLiteral("djbh"), QString(""));
}

// Each parameter that differs between rows must be bound here on every call: one left out would
// silently keep the previous row's value. The usage is stored as given, not worked out from the
// two readings.
void NewRows::add(BulkWrite& bulk, const Row& r) {
    insert_.bind(QStringLiteral("ssxq"), r.estate);
    insert_.bind(QStringLiteral("ssly"), r.building);
    insert_.bind(QStringLiteral("mph"), r.house);
    insert_.bind(QStringLiteral("yzxm"), r.owner);
    insert_.bind(QStringLiteral("bbh"), r.meter);
    insert_.bind(QStringLiteral("jfdw"), r.units);
    insert_.bind(QStringLiteral("fxzq"), r.months);
    insert_.bind(QStringLiteral("dwjg"), r.price.toDouble());
    insert_.bind(QStringLiteral("scds"), r.previous);
    insert_.bind(QStringLiteral("bcds"), r.current);
    insert_.bind(QStringLiteral("bcyl"), r.usage);
    insert_.bind(QStringLiteral("yjfy"), r.amount.toDouble());
    insert_.bind(QStringLiteral("scrq"), r.start);
    insert_.bind(QStringLiteral("bcrq"), r.end);
    insert_.bind(QStringLiteral("jfxq"), r.deadline);
    bulk.add(insert_);
}

// The highest 编号 marks a house's latest row of the item, whether paid or not.
LastRows::LastRows(Connection& conn, const QString& item)
    : last_(conn, QStringLiteral("select [费项周期],[单位价格],[计费单位],[应交费用] from [物业费明细]"
                                 " where [门牌号]=:mph and [费项名称]=:fxmc order by [编号] DESC")) {
    last_.bind(QStringLiteral("fxmc"), item);
}

std::optional<LastRows::Terms> LastRows::ofHouse(const QString& house) {
    // The previous call leaves the statement standing on its row, so it is reset before the next
    // house is bound.
    last_.reset();
    last_.bind(QStringLiteral("mph"), house);
    if (!last_.step()) return std::nullopt;
    return Terms{int(last_.value(0).toLongLong()), UnitPrice::fromDouble(last_.value(1).toDouble()),
                 last_.value(2).toDouble(), Money::fromDouble(last_.value(3).toDouble())};
}

std::optional<StoredRow> find(Connection& conn, qlonglong id) {
    Statement st(conn, QStringLiteral("select [门牌号],[档案名称],[应交费用],[费项名称] from [物业费明细] where [编号]=:bh"));
    st.bind(QStringLiteral("bh"), id);
    if (!st.step()) return std::nullopt;
    // The item is column 3 and the amount column 2, but StoredRow takes the item first; keep the
    // two orders in step when changing the select.
    return StoredRow{st.value(0).toString(), st.value(1).toString(), st.value(3).toString(), moneyAt(st, 2)};
}

// A row without a meter has its units as its usage, so c.units fills both columns. The readings
// are left as they are, and a row already paid is not matched.
int correctFixedRow(Connection& conn, qlonglong id, const FixedCorrection& c) {
    return runSql(conn,
                  QStringLiteral("update [物业费明细] set [本次用量]=:bcyl,[计费单位]=:jfdw,[费项周期]=:fxzq,[单位价格]=:dwjg,"
                                 "[应交费用]=:yjfy,[上次日期]=:scrq,[本次日期]=:bcrq,[交费限期]=:jfxq where [编号]=:bh and [是否已缴]=0"),
                  {{"bcyl", c.units}, {"jfdw", c.units}, {"fxzq", c.months}, {"dwjg", c.price.toDouble()},
                   {"yjfy", c.amount.toDouble()}, {"scrq", c.start}, {"bcrq", c.end}, {"jfxq", c.deadline}, {"bh", id}});
}

// Leaves the previous reading, the units and the months untouched. Usage and amount are written as
// passed, so the caller must have worked them out from the new reading and price.
int correctMeteredRow(Connection& conn, qlonglong id, const MeteredCorrection& c) {
    return runSql(conn,
                  QStringLiteral("update [物业费明细] set [本次读数]=:bcds,[本次用量]=:bcyl,[单位价格]=:dwjg,[应交费用]=:yjfy,"
                                 "[上次日期]=:scrq,[本次日期]=:bcrq,[交费限期]=:jfxq where [编号]=:bh and [是否已缴]=0"),
                  {{"bcds", c.current}, {"bcyl", c.usage}, {"dwjg", c.price.toDouble()}, {"yjfy", c.amount.toDouble()},
                   {"scrq", c.start}, {"bcrq", c.end}, {"jfxq", c.deadline}, {"bh", id}});
}

namespace {
// A null value converts to 0, so a row without an amount adds nothing to a total.
Money storedNumber(const QVariant& v) { return Money::fromDouble(v.toDouble()); }
}  // namespace

std::vector<PaidRow> paidRows(Connection& conn) {
    Statement st(conn, QStringLiteral("select [编号],[门牌号],[费项名称],[应交费用],[单据编号],[交费日期] from [物业费明细] "
                                      "where [是否已缴]<>0 order by [编号]"));
    std::vector<PaidRow> out;
    while (st.step())
        out.push_back({st.value(0).toString(), st.value(1).toString(), st.value(2).toString(), storedNumber(st.value(3)),
                       st.value(4).toString(), st.value(5).toString()});
    return out;
}

// Two paid rows of 30 and 20 on one receipt give a single entry of 50. A receipt without paid rows
// has no entry, and paid rows without a receipt number gather under the empty key.
std::map<QString, Money> paidTotalsByReceipt(Connection& conn) {
    std::map<QString, Money> totals;
    Statement rows(conn, QStringLiteral("select [单据编号],[应交费用] from [物业费明细] where [是否已缴]<>0"));
    while (rows.step()) totals[rows.value(0).toString()] += storedNumber(rows.value(1));
    return totals;
}

// A receipt that paid only other items is absent from the map, not present with zero.
std::map<QString, Money> paidTotalsOfItemByReceipt(Connection& conn, const QString& item) {
    std::map<QString, Money> totals;
    Statement rows(conn, QStringLiteral("select [单据编号],[应交费用] from [物业费明细] where [费项名称]=:fxmc and [是否已缴]<>0"));
    rows.bind(QStringLiteral("fxmc"), item);
    while (rows.step()) totals[rows.value(0).toString()] += moneyAt(rows, 1);
    return totals;
}

// Copies the whole working table 临时物业费无表 in one statement, so it must be filled beforehand; if it
// is empty, nothing is added. With no meter, both readings are 1.0, the meter number is empty and
// 计费单位 serves as the usage too.
void addFixedWorkingRows(Connection& conn, const QString& item, const QString& ledger, const QString& recordedBy) {
    runSql(conn,
           QStringLiteral(
               "insert into [物业费明细] ([所属小区],[所属楼宇],[门牌号],[业主姓名],[费项名称],[表编号],[计费单位],[费项周期],"
               "[单位价格],[上次读数],[本次读数],[本次用量],[应交费用],[上次日期],[本次日期],[交费限期],[档案名称],[记录人],"
               "[是否已缴],[交费日期],[单据编号])"
               " select [所属小区],[所属楼宇],[门牌号],[业主姓名],:fxmc,'',[计费单位],[费项周期],[单价],1.0,1.0,[计费单位],"
               "[应交费用],[起收日期],[到期日期],[交费限期],:damc,:jlr,0,NULL,''"
               " from [临时物业费无表] order by [所属楼宇],[门牌号]"),
           {{"fxmc", item}, {"damc", ledger}, {"jlr", recordedBy}});
}

// The charge is stored as one unit at its full price: an amount of 80 gives price 80, usage 1 and
// 应交费用 80. Start, end and deadline are all the same day, and the ledger name is empty because no
// batch made the row.
void addOtherChargeRow(Connection& conn, const OtherChargeRow& row) {
    const double amount = row.amount.toDouble();
    runSql(conn,
           QStringLiteral("insert into [物业费明细] ([所属小区],[所属楼宇],[门牌号],[业主姓名],[费项名称],[表编号],"
                          "[计费单位],[费项周期],[单位价格],[上次读数],[本次读数],[本次用量],[应交费用],[上次日期],"
                          "[本次日期],[交费限期],[档案名称],[记录人],[是否已缴],[交费日期],[单据编号]) "
                          "values(:ssxq,:ssly,:mph,:yzxm,:fxmc,:bbh,:jfdw,:fxzq,:dwjg,:scds,:bcds,:bcyl,:yjfy,"
                          ":scrq,:bcrq,:jfxq,:damc,:jlr,:sfyj,:jfrq,:djbh)"),
           {{"ssxq", row.estate},
            {"ssly", row.building},
            {"mph", row.house},
            {"yzxm", row.payer},
            {"fxmc", row.item},
            {"bbh", QString()},
            {"jfdw", 1},
            {"fxzq", 1},
            {"dwjg", amount},
            {"scds", 1},
            {"bcds", 1},
            {"bcyl", 1},
            {"yjfy", amount},
            {"scrq", row.day},
            {"bcrq", row.day},
            {"jfxq", row.day},
            {"damc", QString()},
            {"jlr", row.collector},
            {"sfyj", true},
            {"jfrq", row.paidAt},
            {"djbh", row.receipt}});
}

// Deletes the rows outright, where releaseOfReceipt keeps them as unpaid. The number must not be
// empty, since unpaid rows carry an empty one and would match.
void removeOfReceipt(Connection& conn, const QString& receipt) {
    runSql(conn, QStringLiteral("delete from [物业费明细] where [单据编号]=:djbh"), {{"djbh", receipt}});
}

void removeItemOfReceipt(Connection& conn, const QString& receipt, const QString& item) {
    runSql(conn, QStringLiteral("delete from [物业费明细] where [单据编号]=:djbh and [费项名称]=:fxmc"),
           {{"djbh", receipt}, {"fxmc", item}});
}

// Makes the rows unpaid again, which reopens them to correction and removal. Rows of the receipt
// that are to be deleted must go first, because the release clears the number they are found by.
// The old and new numbers concern the same column, hence the two parameters djbh and djbh1.
void releaseOfReceipt(Connection& conn, const QString& receipt) {
    runSql(conn,
           QStringLiteral("update [物业费明细] set [是否已缴]=:sfyj,[交费日期]=:jfrq,[单据编号]=:djbh1 "
                          "where [单据编号]=:djbh"),
           {{"sfyj", false}, {"jfrq", QVariant()}, {"djbh1", QString()}, {"djbh", receipt}});
}

}  // namespace fee_rows
