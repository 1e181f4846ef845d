#pragma once
// Collecting the unpaid fee rows of one house against a numbered receipt (收取物业费).
//
// The working list `临时交费单` (ADODS_tmpjfd) holds the house's unpaid rows, newest period
// first, each with a tick `交费`. It and the print lines `临时交费单明细` are private to this
// counter's connection (the data module's own work tables), so the bill prints this counter's
// lines and another counter loading a house never touches them. A view filter narrows it to one month and/or one fee item; only
// the ticked rows the filter shows are paid. Figures are kept in exact fen: the count and total
// of every unpaid row (欠费), of the ticked shown rows (选定), the discount, the amount due
// (应收 = 选定 − 优惠 + 滞纳金 − 减免), the amount handed over and the change. A late fee of the
// ticked rows is paid under the same receipt as a fee row of its own (费项名称 "滞纳金").
//
// The payment writes the receipt number, the receipt, the print lines, the paid fee rows and,
// for "预收款", the lowered house balance in one transaction: a failure anywhere leaves the
// database as it was.
#include "common/money.h"
#include "common/outcome.h"
#include "estate/late_fee_rules.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <map>
#include <memory>

class Dataset;
class Statement;
class PaymentFeeRows;
class TzavuriDMForm;
namespace receipt_numbers {
class Issuer;
}

namespace report {
class ReportForm;
}

inline const QString kPrepaidMethod = QStringLiteral("预收款");

// The fields of the collection window and its discount dialog that an outcome may focus.
enum class CollectionField {
    Method,
    Amount,
    Month,
    Discount,
};

struct CollectionFigures {
    QString receiptNumber;  // 帐单号: the forecast of the next number
    QString houseNumber;    // 门牌号
    QString ownerName;      // 业主姓名
    Money balance;          // 帐户余额 when the house was loaded
    int owedCount = 0;      // 欠费笔数
    Money owedTotal;        // 欠费合计
    int selectedCount = 0;  // 选定笔数
    Money selectedTotal;    // 选定金额
    Money discount;         // 优惠金额
    Money lateFee;          // 滞纳金 of the selected rows as worked out (common/late_fee.h)
    Money lateFeeWaived;    // 减免滞纳金
    Money lateFeeCharged() const { return lateFee - lateFeeWaived; }
    Money due;              // 应收金额 = 选定 − 优惠 + 滞纳金 − 减免
    Money amount;           // 收款金额 / 扣除余额
    Money change() const { return amount - due; }  // 找零
};

// What the fee bill prints.
struct FeeBill {
    QString company;
    QString houseNumber;
    QString ownerName;
    QString receiptNumber;
    QString remark;
    QString total;     // 费用合计 "0.00"
    QString paid;      // 实收金额 "0.00"
    QString method;
    QString collector;
    QString time;      // "yyyy-MM-dd HH:mm"
    QString discount;  // 优惠金额 "0.00"
};
// Fills the fee bill's captions (the lines come from the caller's rows).
void fillFeeBill(report::ReportForm& form, const FeeBill& bill);

struct PaymentResult {
    QString receiptNumber;
    QString houseNumber;
    Money balanceAfter;  // the house's balance after the payment (the loaded one for cash)
    FeeBill bill;
};

class FeeCollection {
public:
    explicit FeeCollection(TzavuriDMForm& dm);
    ~FeeCollection();
    FeeCollection(const FeeCollection&) = delete;
    FeeCollection& operator=(const FeeCollection&) = delete;

    Dataset* workList() const;
    Dataset* houseList() const;
    const CollectionFigures& figures() const { return f_; }

    // Opening the window: empties the working list, zeroes the figures, all months and all
    // items, the first method chosen, and forecasts the next receipt number.
    void prepare();
    QStringList feeItemNames() const;
    QStringList paymentMethods() const;
    // The house list of the menu way in (houses with an owner); closed again by close().
    void openHouseList();
    void close();

    // Loads the unpaid rows of the house; the amount edit takes the total.
    void loadHouse(const QString& houseNumber);

    // The view filter: month ("yyyy-mm") while monthOn, fee item while itemOn. Every shown row
    // is ticked and the selection figures computed from them; the discount goes back to 0.
    void setSelection(bool monthOn, const QString& month, bool itemOn, const QString& item);
    bool monthOn() const { return monthOn_; }
    bool itemOn() const { return itemOn_; }
    // Leaving the month box: characters 6-7 must be a month 1..12.
    static Outcome checkMonth(const QString& monthText);

    // Flips the tick of a shown row (0-based).
    void toggle(int visibleRow);
    bool isTicked(int visibleRow) const;
    void selectAll();       // 全选
    void clearSelection();  // 重选

    // Deleting the current row of the working list: the question, then the deletion of the fee
    // row for good. stop() when the list is empty.
    Outcome deleteQuestion() const;
    void deleteCurrent();

    // The discount dialog. Refused above 应付金额 (and below zero).
    Outcome applyDiscount(Money discount);
    // Waives `waived` of the selected rows' late fee for the reason (the caller has checked the
    // right 减免滞纳金). Refused below zero, above the late fee, or without a reason; 0 undoes it.
    // Changing the selection works the late fee out afresh and undoes the waiver.
    Outcome waiveLateFee(Money waived, const QString& reason);

    // The method and the amount handed over. "预收款" sets the amount to the amount due.
    void setMethod(const QString& method);
    const QString& method() const { return method_; }
    bool amountEditable() const { return method_.trimmed() != kPrepaidMethod; }
    QString amountCaption() const;
    void setAmount(Money amount);
    void setRemark(const QString& remark) { remark_ = remark; }

    // The checks of "收款"; ok with the question "确定交费吗？" when the payment may go on. A
    // ticked row with a negative amount is refused (neither a cash receipt nor a credit).
    Outcome checkPayment() const;
    // The refusal of the first ticked row with a negative amount; empty when there is none.
    QString negativeTickedRow() const;
    // Writes the payment (in one transaction) and returns what to print and refresh. Throws
    // AppError when it cannot be written (nothing is written then).
    PaymentResult pay(const QString& company);
    // After a payment of a house other than the dashboard's: empty, with the next number.
    void clearForNextPayment();

    QString nextReceiptNumber() const;

private:
    void recomputeOwed();
    // Ticks (or unticks) every row the list shows.
    void setVisibleTicks(bool on);
    void recomputeSelection();
    void resetAmounts();
    Money lateFeeOn(const QDate& day) const;  // the ticked rows' late fee as of that day
    // Inside pay(): the late fee's paid row, bill line and record rows.
    void writeLateFee(const QString& number, const QString& now);
    // What the view shows: a month (first and last day; both empty when the month is unreadable,
    // which shows nothing) and/or a fee item.
    struct Shown {
        bool month = false, item = false;
        QString first, last, itemName;
    };
    Shown shown() const;
    void applyFilter();
    Money rowAmount(int visibleRow) const;
    // The statements every payment runs, prepared once for the window's life (and again after
    // the connection is reopened).
    Statement& statement(std::unique_ptr<Statement>& slot, const QString& sql);
    void emptyWorkList();

    TzavuriDMForm& dm_;
    std::unique_ptr<Statement> clearWork_, addWork_, owedRows_;
    std::unique_ptr<Statement> clearLines_, addLines_;
    std::unique_ptr<receipt_numbers::Issuer> numbers_;  // the payments' numbers
    std::unique_ptr<PaymentFeeRows> feeRows_;           // the house's rows as a payment lists and marks them
    std::unique_ptr<Statement> tickAll_, tickShown_, tickOne_;
    CollectionFigures f_;
    bool monthOn_ = false;
    QString month_;
    bool itemOn_ = false;
    QString item_;
    QString method_;
    QString remark_;
    std::map<QString, LateFeeRule> lateFeeRules_;  // read when a house is loaded
    QString waiverReason_;
};
