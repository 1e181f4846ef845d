/*
 * Writes, voids and reads prepayment vouchers. writeBalanceVoucher() ties three steps together in
 * the caller's transaction: it moves the house's balance, takes the next number and inserts the
 * row. voidVoucher() moves a row from the standing table to the voided one, and numbering looks at
 * both tables so that a voided number is not given out again. Amounts stay signed throughout, so
 * sums by house net deposits against withdrawals.
 */
#include "books/prepayment_vouchers.h"

#include "common/current_operator.h"
#include "common/dates.h"
#include "common/doc_number.h"
#include "common/money_column.h"
#include "estate/house_account.h"
#include "storage/dataset.h"
#include "storage/sql_helpers.h"
#include "storage/statement.h"
#include "storage/zavuriDM.h"

// The parameter skrq appears in both halves of the union but is passed once. If the day's highest
// standing number ends in 0003 and a voided one ends in 0004, the search starts from 0004.
QString nextVoucherNumber(TzavuriDMForm& dm) {
    const QDate day = today();
    // A deleted voucher keeps its number: the day's highest is looked for among both.
    return nextDocumentNumber(dm.mainADOC, QStringLiteral("PZ"),
                              QStringLiteral("select max([凭证号]) from (select [凭证号] from [预收款] where [收款日期]=:skrq "
                                             "union all select [凭证号] from [作废预收款] where [收款日期]=:skrq) as [pz]"),
                              QStringLiteral("skrq"), dateText(day), day);
}

WrittenVoucher writeBalanceVoucher(TzavuriDMForm& dm, const BalanceVoucher& voucher) {
    Connection& conn = dm.mainADOC;
    WrittenVoucher w;
    // Moved first, so a house that is gone throws before a number is looked up or a row written.
    // The balance returned is the one after this voucher's amount.
    w.balanceAfter = moveHouseBalance(conn, voucher.houseNumber, voucher.amount).after;
    // Nothing reserves this number apart from the row inserted below, so the two belong in the
    // same transaction.
    w.number = nextVoucherNumber(dm);
    w.date = todayText();
    w.enteredBy = currentOperator();
    runSql(conn,
           QStringLiteral("insert into [预收款] ([收款日期],[凭证号],[门牌号],[姓名],[摘要],[金额],[经手人],[录入员]) "
                          "values(:skrq,:pzh,:mph,:xm,:zy,:je,:jsr,:lry)"),
           {{"skrq", w.date},
            {"pzh", w.number},
            {"mph", voucher.houseNumber},
            {"xm", voucher.ownerName},
            {"zy", voucher.summary},
            {"je", voucher.amount.toDouble()},
            {"jsr", voucher.handler},
            {"lry", w.enteredBy}});
    return w;
}

namespace prepayment_vouchers {

std::optional<StoredVoucher> find(Connection& conn, qint64 key) {
    Statement st(conn, QStringLiteral("select [门牌号],[金额],[凭证号] from [预收款] where [编号]=:bh"));
    st.bind(QStringLiteral("bh"), key);
    if (!st.step()) return std::nullopt;
    // The select lists the amount before the number, while the struct holds the number first;
    // hence the indexes 0, 2, 1.
    return StoredVoucher{st.value(0).toString(), st.value(2).toString(), moneyAt(st, 1)};
}

// The copy has to come before the delete because it reads the standing row. If the key is already
// gone, the copy inserts nothing and the delete returns 0. The house's balance is not touched
// here: a caller that wants the amount taken back must read it with find() beforehand and move the
// balance itself.
int voidVoucher(Connection& conn, qint64 key, const QString& reason) {
    // The voucher stays on record as voided, with its number, before it leaves 预收款.
    runSql(conn,
           QStringLiteral("insert into [作废预收款] ([收款日期],[凭证号],[门牌号],[姓名],[摘要],[金额],[经手人],[录入员],"
                          "[作废时间],[作废人],[作废原因]) select [收款日期],[凭证号],[门牌号],[姓名],[摘要],[金额],[经手人],"
                          "[录入员],:zfsj,:zfr,:zfyy from [预收款] where [编号]=:bh"),
           {{"zfsj", nowText()}, {"zfr", currentOperator()}, {"zfyy", reason.trimmed()}, {"bh", key}});
    return runSql(conn, QStringLiteral("delete from [预收款] where [编号]=:bh"), {{"bh", key}});
}

// Signed amounts are added per house: a deposit of 100.00 and a withdrawal of 30.00 give 70.00. A
// house without standing vouchers has no entry at all, rather than a zero.
std::map<QString, Money> totalsByHouse(Connection& conn) {
    std::map<QString, Money> out;
    Statement st(conn, QStringLiteral("select [门牌号],[金额] from [预收款]"));
    while (st.step()) out[st.value(0).toString()] += moneyAt(st, 1);
    return out;
}

// The set drops repeats, so its size can be smaller than the number of vouchers.
std::set<QString> standingNumbers(Connection& conn) {
    const QStringList numbers = readTexts(conn, QStringLiteral("select [凭证号] from [预收款]"));
    return {numbers.begin(), numbers.end()};
}

std::vector<VoidedVoucher> voided(Connection& conn) {
    std::vector<VoidedVoucher> out;
    Statement st(conn, QStringLiteral("select [凭证号],[作废时间] from [作废预收款] order by [作废时间]"));
    while (st.step()) out.push_back({st.value(0).toString(), st.value(1).toString()});
    return out;
}

std::unique_ptr<Dataset> voidedOfHouse(Connection& conn) {
    return std::make_unique<Dataset>(
        conn, QStringLiteral("voidedVouchers"),
        QStringLiteral("select [收款日期],[凭证号],[门牌号],[姓名],[摘要],[金额],[经手人],[录入员],[作废时间],[作废人],"
                       "[作废原因] from [作废预收款] where [门牌号]=:mph order by [收款日期],[凭证号]"));
}

}  // namespace prepayment_vouchers
