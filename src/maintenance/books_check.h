#pragma once
// 账目核对: the books checked against themselves, on the file or on the server, by figures worked
// out afresh from the stored rows (never by the code that wrote them):
//
//   操作日志 / 收款单     every standing receipt has its 收款 or 其它收费 row in the money record with
//                         its 实收金额, every voided one also its 反结账 or 删除其它收费 row of the
//                         same amount, and per day the money record adds up to what the daily
//                         report sums (the standing receipts of the day);
//   作废单据               a voided number is never used again (not standing, not a voucher that
//                         stands) and stays in its number register;
//   收款单明细             an "SF" receipt's 费用金额 is the sum of the fee rows it paid, an "LS"
//                         receipt's that of its charge, and 实收金额 = 费用金额 − 优惠金额;
//   已缴费用               every paid fee row points to a standing receipt of its own house;
//   帐户余额               every house's balance is its vouchers (预收款) less what its "SF" receipts
//                         took from it ("预收款" payments);
//   收费率统计 / 账龄 / 费用汇总表
//                         the amount owed is one figure in all three (given by the caller, whose
//                         subsystem works them out);
//   校验码                 the money record's hash chain (storage/audit_chain.h) holds from its
//                         first row to its last; the first row that does not follow is named.
//
// Receipts of the period (by 收费日期, whole days; no dates: all) are checked; balances always as
// they stand. Receipts older than the money record's first row were written before it existed and
// are not compared with it. Every difference is named in Chinese with the rows concerned.
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class Connection;

namespace books_kind {
inline const QString kRecord = QStringLiteral("操作日志与收款单不符");
inline const QString kDay = QStringLiteral("收费日报与操作日志不符");
inline const QString kVoided = QStringLiteral("作废单据不符");
inline const QString kLines = QStringLiteral("收款单与明细不符");
inline const QString kPaidRow = QStringLiteral("已缴费用没有收款单");
inline const QString kBalance = QStringLiteral("帐户余额与凭证不符");
inline const QString kChain = QStringLiteral("操作日志校验码不符");
inline const QString kFigures = QStringLiteral("收费率统计、欠费账龄与费用汇总表不符");
}  // namespace books_kind

struct BooksFinding {
    QString kind;  // one of books_kind
    QString text;  // what differs, naming the rows
};

struct BooksReport {
    QDate from, to;  // invalid: everything
    int receipts = 0;  // standing receipts of the period checked
    int voided = 0;    // voided receipts and vouchers of the period checked
    int houses = 0;    // balances checked
    QString chainHead;  // the money record's last 校验码 when the whole chain holds
    QList<BooksFinding> findings;

    bool ok() const { return findings.isEmpty(); }
    // One line per finding ("【kind】text"), then the summary line.
    QStringList lines() const;
    QString summary() const;
};

// The collection figures' own check, run by the caller's subsystem over the same range (billing
// periods from..to, or all with invalid dates): each difference as a sentence.
using BooksFigures = std::function<QStringList(const QDate& from, const QDate& to)>;

// Runs every check in one read of the database (nothing is written), and `figures` when given.
// from/to may both be invalid (everything); a from after to is refused with an AppError.
BooksReport checkBooks(Connection& conn, const QDate& from = {}, const QDate& to = {},
                       const BooksFigures& figures = {});
