/*
 * Compares the books' tables with each other and lists every disagreement found as a finding.
 * Checker loads receipts, vouchers and the money record into memory, then runs its checks one
 * after another: receipts against the record, day totals, voided numbers, receipt lines, paid fee
 * rows, house balances and the record's chain. The period narrows the receipt, day, void and
 * paid-row checks, while balances and the chain are taken over all dates. checkBooks() runs it all
 * in one read transaction, and BooksReport turns the result into text.
 */
#include "maintenance/books_check.h"

#include "books/fee_rows.h"
#include "books/money_record.h"
#include "books/other_charges.h"
#include "books/prepayment_vouchers.h"
#include "books/receipt_records.h"
#include "common/audit_log.h"
#include "common/dates.h"
#include "common/money.h"
#include "estate/house_account.h"
#include "storage/audit_chain.h"
#include "storage/errors.h"
#include "storage/statement.h"
#include "storage/transaction.h"

#include <map>
#include <set>

namespace {

// The payment method of receipts settled from the house's prepaid balance; checkBalances()
// subtracts them from the vouchers.
const QString kPrepaid = QStringLiteral("预收款");

using Receipt = receipt_records::Receipt;

using LogRow = money_record::Entry;

// A number without “SF” counts as an other-charge receipt, which decides the operation expected in
// the money record and whether checkLines() also compares the charge itself.
bool isFeeReceipt(const QString& number) { return number.contains(QStringLiteral("SF")); }

// The day a receipt or voucher number was issued on ("SF2405060001" → 2024-05-06); empty when the
// number does not carry one.
QString numberDay(const QString& number) {
    // Takes characters 2 to 7 as yyMMdd behind a two-character prefix, always in the years 20xx.
    // “SF24130100” gives 20241301, which is no date, so the result is empty.
    if (number.size() < 8) return {};
    const QDate d = QDate::fromString(QStringLiteral("20") + number.mid(2, 6), QStringLiteral("yyyyMMdd"));
    return d.isValid() ? dateText(d) : QString();
}

// Serves a single run: load() must come before the checks, and both the containers and findings_
// only grow, so a second run() on the same object would count everything twice.
class Checker {
public:
    Checker(Connection& conn, const QDate& from, const QDate& to) : conn_(conn), from_(from), to_(to) {
        // Times are compared as text, which works because year, month, day and time stand in that
        // order at fixed width. A start without an end means that one day; without a start the end
        // is ignored and the bounds enclose every date.
        if (from.isValid()) {
            low_ = dayStart(from);
            high_ = dayEnd(to.isValid() ? to : from);
        } else {
            low_ = QStringLiteral("0000-00-00 00:00:00");
            high_ = QStringLiteral("9999-99-99 99:99:99");
        }
    }

    BooksReport run() {
        BooksReport r;
        r.from = from_;
        r.to = to_;
        load();
        r.receipts = int(standing_.size());
        r.voided = int(voided_.size() + voidedVouchers_.size());
        // The order of the checks is the order of the findings in the report.
        checkMoneyRecord();
        checkDays();
        checkVoided();
        checkLines();
        checkPaidRows();
        r.houses = checkBalances();
        checkChain(&r.chainHead);
        // Copied after the last check, since each of them may still append.
        r.findings = findings_;
        return r;
    }

private:
    void add(const QString& kind, const QString& text) { findings_.append({kind, text}); }
    bool inPeriod(const QString& time) const { return time >= low_ && time <= high_; }
    // Written while the money record was kept (not before its first row).
    bool recorded(const QString& time) const { return !firstLog_.isEmpty() && time >= firstLog_; }

    void load() {
        for (const Receipt& r : receipt_records::standing(conn_)) {
            // The number sets and the map take receipts of all dates, so a receipt outside the
            // period is not mistaken for a missing one; only standing_ is cut to the period.
            standingNumbers_.insert(r.number);
            standingByNumber_[r.number] = r;
            allStanding_.push_back(r);
            if (inPeriod(r.time)) standing_.push_back(r);
        }
        for (const Receipt& r : receipt_records::voided(conn_)) {
            voidedNumbers_.insert(r.number);
            if (inPeriod(r.time)) voided_.push_back(r);
        }
        for (const LogRow& row : money_record::all(conn_)) {
            // Looks for the earliest time itself, so the result does not depend on the order of
            // the rows.
            if (firstLog_.isEmpty() || row.time < firstLog_) firstLog_ = row.time;
            logByNumber_[row.number].push_back(row);
            logRows_.push_back(row);
        }
        registered_ = receipt_records::issuedNumbers(conn_);
        voucherNumbers_ = prepayment_vouchers::standingNumbers(conn_);
        voucherTotal_ = prepayment_vouchers::totalsByHouse(conn_);
        for (const prepayment_vouchers::VoidedVoucher& gone : prepayment_vouchers::voided(conn_))
            if (inPeriod(gone.voidedAt)) voidedVouchers_.push_back(gone.number);
    }

    // The money-record rows of that number and operation.
    std::vector<LogRow> rowsOf(const QString& number, std::initializer_list<QString> operations) const {
        // Rows keep the order in which they were loaded; a number the record does not know gives
        // an empty list.
        std::vector<LogRow> out;
        auto it = logByNumber_.find(number);
        if (it == logByNumber_.end()) return out;
        for (const LogRow& row : it->second)
            for (const QString& op : operations)
                if (row.operation == op) out.push_back(row);
        return out;
    }
    static QString collectOp(const QString& number) {
        return isFeeReceipt(number) ? audit_op::kPayment : audit_op::kOtherCharge;
    }
    static QString amounts(const std::vector<LogRow>& rows, bool after) {
        QStringList list;
        // Lists the amounts singly instead of adding them, so that a collection recorded twice
        // shows up as two amounts in the finding.
        for (const LogRow& r : rows) list << (after ? r.after : r.before).toString();
        return list.isEmpty() ? QStringLiteral("无") : list.join(QStringLiteral("、"));
    }

    void checkMoneyRecord() {
        for (const Receipt& r : standing_) {
            // A receipt older than the record's first row cannot have an entry there, so it is not
            // compared.
            if (!recorded(r.time)) continue;
            // Exactly one collection row with the same amount is expected; none, two or another
            // amount gives a finding.
            const std::vector<LogRow> in = rowsOf(r.number, {collectOp(r.number)});
            if (in.size() != 1 || in.front().after != r.collected)
                add(books_kind::kRecord,
                    QStringLiteral("收款单 %1（%2，门牌号 %3）实收 %4 元，操作日志中的%5金额：%6")
                        .arg(r.number, r.time, r.houseNumber, r.collected.toString(), collectOp(r.number), amounts(in, true)));
            // A receipt that still stands must have no void or delete row under its number.
            const std::vector<LogRow> out = rowsOf(r.number, {audit_op::kReversal, audit_op::kOtherChargeDelete});
            if (!out.empty())
                add(books_kind::kRecord, QStringLiteral("收款单 %1（门牌号 %2）在操作日志中已%3，却仍在收款单中")
                                             .arg(r.number, r.houseNumber, out.front().operation));
        }
        // A collection the record holds whose receipt is neither standing nor voided was removed
        // outside the program.
        for (const LogRow& row : logRows_) {
            if (row.operation != audit_op::kPayment && row.operation != audit_op::kOtherCharge) continue;
            if (!inPeriod(row.time)) continue;
            // Both sets span all dates, because the receipt's own time need not lie in the same
            // period as the record row.
            if (standingNumbers_.count(row.number) || voidedNumbers_.count(row.number)) continue;
            add(books_kind::kRecord, QStringLiteral("操作日志 %1 %2 %3 元（收款单 %4）：收款单和作废收款单中都没有这张单据")
                                         .arg(row.time, row.operation, row.after.toString(), row.number));
        }
    }

    // Per day: the daily report's 实收金额 (the standing receipts of the day) against the money
    // record's collections of the day's numbers less the voids of them.
    void checkDays() {
        std::map<QString, Money> report, record;
        for (const Receipt& r : standing_)
            if (recorded(r.time)) report[r.time.left(10)] += r.collected;
        for (const LogRow& row : logRows_) {
            // A record row counts for the day in its number, not the day it was written. If
            // SF2405060001 is collected with 100.00 and voided two days later, 2024-05-06 gets
            // +100.00 and -100.00, which matches a day with no standing receipt.
            const QString day = numberDay(row.number);
            // The day gets a noon time so that it can be compared with bounds that carry a time.
            if (day.isEmpty() || !inPeriod(day + QStringLiteral(" 12:00:00"))) continue;
            if (row.operation == audit_op::kPayment || row.operation == audit_op::kOtherCharge)
                record[day] += row.after;
            else if (row.operation == audit_op::kReversal || row.operation == audit_op::kOtherChargeDelete)
                record[day] -= row.before;
            else
                continue;
            // Indexing the map creates the day with a zero total if it is not there yet.
            report[day];  // the day is compared even when no receipt of it stands
        }
        for (const auto& [day, total] : report) {
            // Days before the record began have nothing to be compared with.
            if (firstLog_.isEmpty() || day < firstLog_.left(10)) continue;
            const Money logged = record.count(day) ? record.at(day) : Money();
            // A positive difference means the receipts hold more than the record: 300.00 against
            // 250.00 is reported as 50.00.
            if (logged != total)
                add(books_kind::kDay, QStringLiteral("%1：收费日报实收合计 %2 元，操作日志（收款减作废）合计 %3 元，相差 %4 元")
                                          .arg(day, total.toString(), logged.toString(), (total - logged).toString()));
        }
    }

    void checkVoided() {
        for (const Receipt& r : voided_) {
            if (standingNumbers_.count(r.number))
                add(books_kind::kVoided, QStringLiteral("作废的单号 %1（门牌号 %2）又出现在收款单中").arg(r.number, r.houseNumber));
            // An issued number must stay registered after its receipt is voided, or it could be
            // given out again.
            if (!registered_.count(r.number))
                add(books_kind::kVoided,
                    QStringLiteral("作废的单号 %1（门牌号 %2）不在单号登记中，会被再次使用").arg(r.number, r.houseNumber));
            // The two tests above need no money record; only the netting below does.
            if (!recorded(r.time)) continue;
            const std::vector<LogRow> in = rowsOf(r.number, {collectOp(r.number)});
            const std::vector<LogRow> out = rowsOf(r.number, {audit_op::kReversal, audit_op::kOtherChargeDelete});
            // One collection and one void, both equal to the amount collected, cancel out. A
            // second void fails this even if its amount is right.
            const bool nets = in.size() == 1 && out.size() == 1 && in.front().after == r.collected && out.front().before == r.collected;
            if (!nets)
                add(books_kind::kVoided,
                    QStringLiteral("作废收款单 %1（门牌号 %2，实收 %3 元）在操作日志中收款 %4、作废 %5，不能相抵")
                        .arg(r.number, r.houseNumber, r.collected.toString(), amounts(in, true), amounts(out, false)));
        }
        for (const QString& number : voidedVouchers_)
            if (voucherNumbers_.count(number))
                add(books_kind::kVoided, QStringLiteral("作废的预收款凭证号 %1 又被使用").arg(number));
    }

    void checkLines() {
        const std::map<QString, Money> feeRows = fee_rows::paidTotalsByReceipt(conn_);
        const std::map<QString, Money> charges = other_charges::amountsByNumber(conn_);
        for (const Receipt& r : standing_) {
            // With fees of 500.00 and a discount of 20.00, exactly 480.00 must have been
            // collected.
            if (r.collected != r.total - r.discount)
                add(books_kind::kLines, QStringLiteral("收款单 %1（门牌号 %2）：费用 %3 元减优惠 %4 元不等于实收 %5 元")
                                            .arg(r.number, r.houseNumber, r.total.toString(), r.discount.toString(),
                                                 r.collected.toString()));
            // The fee rows must add up to the total before the discount. A receipt without rows
            // counts as zero, so it is reported unless its total is zero as well.
            const Money lines = feeRows.count(r.number) ? feeRows.at(r.number) : Money();
            if (lines != r.total)
                add(books_kind::kLines, QStringLiteral("收款单 %1（门牌号 %2）：费用 %3 元，所收费用明细合计 %4 元")
                                            .arg(r.number, r.houseNumber, r.total.toString(), lines.toString()));
            // Receipts for other charges have a second source, the charge entry, which must equal
            // the same total.
            if (!isFeeReceipt(r.number)) {
                const Money charge = charges.count(r.number) ? charges.at(r.number) : Money();
                if (charge != r.total)
                    add(books_kind::kLines, QStringLiteral("收款单 %1（门牌号 %2）：费用 %3 元，其它收费单金额 %4 元")
                                                .arg(r.number, r.houseNumber, r.total.toString(), charge.toString()));
            }
        }
    }

    void checkPaidRows() {
        for (const fee_rows::PaidRow& paid : fee_rows::paidRows(conn_)) {
            // A paid row without a payment time is checked whatever the period, because no date
            // can rule it out.
            if (!paid.paidAt.isEmpty() && !inPeriod(paid.paidAt)) continue;
            const QString& house = paid.house;
            const QString& number = paid.receipt;
            const QString row = QStringLiteral("已缴费用（编号 %1，门牌号 %2，%3 %4 元）")
                                    .arg(paid.id, house, paid.item, paid.amount.toString());
            // Looked up among the receipts of all dates; a receipt that exists must also belong to
            // the same house as the row.
            auto it = standingByNumber_.find(number);
            if (it == standingByNumber_.end())
                add(books_kind::kPaidRow, row + (number.isEmpty() ? QStringLiteral("没有收款单号")
                                                                   : QStringLiteral("的收款单 %1 不存在").arg(number)));
            else if (it->second.houseNumber != house)
                add(books_kind::kPaidRow, row + QStringLiteral("的收款单 %1 属于门牌号 %2").arg(number, it->second.houseNumber));
        }
    }

    int checkBalances() {
        std::map<QString, Money> prepaid;
        // Uses every standing receipt, not just those of the period, because a balance is the
        // result of all movements so far.
        for (const Receipt& r : allStanding_)
            if (isFeeReceipt(r.number) && r.method == kPrepaid) prepaid[r.houseNumber] += r.collected;
        int houses = 0;
        for (const auto& [house, balance] : allHouseBalances(conn_)) {
            ++houses;
            const Money vouchers = voucherTotal_.count(house) ? voucherTotal_.at(house) : Money();
            const Money paid = prepaid.count(house) ? prepaid.at(house) : Money();
            // Vouchers of 1000.00 less 300.00 paid from them must leave a balance of 700.00. A
            // house without vouchers or such payments counts zero for them.
            if (balance != vouchers - paid)
                add(books_kind::kBalance,
                    QStringLiteral("门牌号 %1：帐户余额 %2 元，预收款凭证合计 %3 元减预收款付款 %4 元应为 %5 元")
                        .arg(house, balance.toString(), vouchers.toString(), paid.toString(), (vouchers - paid).toString()));
        }
        return houses;
    }

    // The money record's chain, from its first row: the first row that does not follow.
    void checkChain(QString* head) {
        // Yields at most one finding, the first break, and also fills in the chain head for the
        // report.
        const std::optional<AuditChainBreak> broken = firstAuditChainBreak(conn_, head);
        if (!broken) return;
        const QString row = QStringLiteral("操作日志编号 %1（%2，%3，单号 %4）").arg(broken->id).arg(broken->time, broken->operation,
                                                                                          broken->number);
        add(books_kind::kChain,
            row + (broken->missing ? QStringLiteral("没有校验码：这一行是在本系统之外写入的")
                                   : QStringLiteral("的校验码不符：这一行在本系统之外被改动，或它前面的行被删除或插入")));
    }

    Connection& conn_;
    QDate from_, to_;
    QString low_, high_;
    // Earliest time in the money record. While it is empty, recorded() is false for every time, so
    // receipts are not held against a record that has no rows.
    QString firstLog_;
    // The first two hold only the period; allStanding_ holds every date.
    std::vector<Receipt> standing_, voided_, allStanding_;
    std::map<QString, Receipt> standingByNumber_;
    std::set<QString> standingNumbers_, voidedNumbers_, registered_, voucherNumbers_;
    std::vector<QString> voidedVouchers_;
    std::map<QString, std::vector<LogRow>> logByNumber_;
    std::vector<LogRow> logRows_;
    std::map<QString, Money> voucherTotal_;
    QList<BooksFinding> findings_;
};

}  // namespace

QStringList BooksReport::lines() const {
    QStringList out;
    for (const BooksFinding& f : findings) out << QStringLiteral("【%1】%2").arg(f.kind, f.text);
    // The summary always closes the list, so the result is never empty.
    out << summary();
    return out;
}

QString BooksReport::summary() const {
    const QString period = from.isValid()
                               ? QStringLiteral("%1 至 %2").arg(dateText(from), dateText(to.isValid() ? to : from))
                               : QStringLiteral("全部日期");
    const QString counted = QStringLiteral("核对范围：%1，收款单 %2 张，作废单据 %3 张，房屋帐户 %4 户。")
                                .arg(period)
                                .arg(receipts)
                                .arg(voided)
                                .arg(houses);
    const QString head = chainHead.isEmpty() ? QString() : QStringLiteral("操作日志校验码：%1。").arg(chainHead);
    // The chain head is printed only when the check passes; otherwise the number of findings takes
    // its place.
    return ok() ? counted + head + QStringLiteral("账目核对通过。")
                : counted + QStringLiteral("账目核对发现 %1 处不符。").arg(findings.size());
}

BooksReport checkBooks(Connection& conn, const QDate& from, const QDate& to, const BooksFigures& figures) {
    // Refused before the transaction starts; the order matters only when both dates are given.
    if (from.isValid() && to.isValid() && from > to) throw AppError(QStringLiteral("起始日期不能晚于终止日期！"));
    // One consistent view of every table, without keeping another counter waiting.
    Transaction t(conn, Transaction::Lock::Read);
    BooksReport r = Checker(conn, from, to).run();
    // The callback is optional. It runs while the read transaction is still open, and its texts
    // follow the checker's findings under their own kind.
    if (figures)
        for (const QString& text : figures(from, to)) r.findings.append({books_kind::kFigures, text});
    t.commit();
    return r;
}
