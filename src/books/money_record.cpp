/*
 * Serves the operation log as entry lists, as a dataset limited by time, and as a list of operator
 * names. all() and ofOperation() select the same five columns and hand their statement to one
 * private reader, while ofOperationBetween() fetches three columns and fills its entries itself.
 * These functions only read.
 */
#include "books/money_record.h"

#include "common/money_column.h"
#include "storage/dataset.h"
#include "storage/sql_helpers.h"
#include "storage/statement.h"

namespace money_record {

namespace {

// Takes columns by position: time, operation, number, amount before, amount after. A select passed
// in must keep that order and have its parameters bound already, because stepping starts here.
std::vector<Entry> read(Statement& st) {
    std::vector<Entry> out;
    while (st.step())
        out.push_back({st.value(0).toString(), st.value(1).toString(), st.value(2).toString(), moneyAt(st, 3),
                       moneyAt(st, 4)});
    return out;
}

}  // namespace

std::vector<Entry> all(Connection& conn) {
    Statement st(conn, QStringLiteral("select [操作时间],[操作类型],[单据编号],[变更前金额],[变更后金额] from [操作日志] "
                                      "order by [编号]"));
    return read(st);
}

std::vector<Entry> ofOperation(Connection& conn, const QString& operation) {
    Statement st(conn, QStringLiteral("select [操作时间],[操作类型],[单据编号],[变更前金额],[变更后金额] from [操作日志] "
                                      "where [操作类型]=:czlx"));
    st.bind(QStringLiteral("czlx"), operation);
    return read(st);
}

std::unique_ptr<Dataset> ofPeriod(Connection& conn) {
    return std::make_unique<Dataset>(
        conn, QStringLiteral("auditLog"),
        QStringLiteral("select [编号],[操作时间],[操作人员],[工作站],[操作类型],[门牌号],[单据编号],[变更前金额],"
                       "[变更后金额],[说明] from [操作日志] where [操作时间]>=:time1 and [操作时间]<=:time2 "
                       "order by [编号]"));
}

// The union drops duplicates, so an operator found in both tables is listed once.
QStringList operatorsOnRecord(Connection& conn) {
    return readTexts(conn, QStringLiteral("select [操作人员] from [操作人员] union "
                                          "select distinct [操作人员] from [操作日志]"));
}

// Both bounds are inclusive. The shorter select puts the amounts at positions 1 and 2, not at
// read()'s 3 and 4.
std::vector<Entry> ofOperationBetween(Connection& conn, const QString& operation, const QString& time1,
                                      const QString& time2) {
    Statement st(conn, QStringLiteral("select [单据编号],[变更前金额],[变更后金额] from [操作日志] where [操作类型]=:czlx "
                                      "and [操作时间]>=:time1 and [操作时间]<=:time2"));
    st.bind(QStringLiteral("czlx"), operation);
    st.bind(QStringLiteral("time1"), time1);
    st.bind(QStringLiteral("time2"), time2);
    std::vector<Entry> rows;
    while (st.step()) rows.push_back({{}, {}, st.value(0).toString(), moneyAt(st, 1), moneyAt(st, 2)});
    return rows;
}

}  // namespace money_record
