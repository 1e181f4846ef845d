#pragma once
// Prepayments: vouchers in [预收款] that move a house's balance `帐户余额`. A deposit adds its
// amount, a withdrawal takes it off (stored with a negative 金额), deleting a voucher takes off
// its signed 金额. The balance may become negative. A voucher and its balance change are written
// in one transaction.
#include "collection/house_picker.h"
#include "collection/void_reason.h"
#include "common/money.h"
#include "common/outcome.h"
#include "estate/house_account.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <memory>

class Connection;
class Dataset;
class TzavuriDMForm;

namespace report {
class ReportForm;
}

enum class VoucherKind { Deposit, Withdrawal };

// The voucher dialog's fields that a refusal focuses.
enum class VoucherField {
    Number,
    Handler,
    Amount,
};

// What the voucher dialog shows when it opens.
struct VoucherDialogData {
    VoucherKind kind = VoucherKind::Deposit;
    QString caption;       // "增加预收款" / "支取预收款"
    QString printCaption;  // "打印收款单" / "打印支款单"
    QString houseNumber;
    QString ownerName;
    QString voucherNumber;
};

// What the operator entered; amount as typed (a withdrawal is entered positive).
struct VoucherInput {
    VoucherKind kind = VoucherKind::Deposit;
    QString voucherNumber;
    QString houseNumber;
    QString ownerName;
    QString handler;
    QString summary;
    Money amount;
};

// A voucher as written: trimmed texts, the number and date it was written with.
struct SavedVoucher {
    VoucherInput input;
    QString date;     // "yyyy-MM-dd"
    QString enteredBy;
    Money balanceAfter;
};

// The refusals of "确定" in their order; success when the voucher may be written.
Outcome checkVoucher(const VoucherInput& input);
// The checks, then the question asked before the voucher is written, naming the house, the
// owner and the amount (ok with the question icon when the save may go on).
Outcome voucherQuestion(const VoucherInput& input);
// What the operator is told once it is written: the number, the house, the amount and the
// balance it left.
QString voucherSavedMessage(const SavedVoucher& voucher);
// Checks, then writes the voucher row and the new balance in one transaction. The number is
// made again at the moment of writing, so two saves never share one. On a refusal nothing is
// written and the outcome says why; a house that is gone or a database failure throws and leaves
// everything as it was.
Outcome saveVoucher(TzavuriDMForm& dm, const VoucherInput& input, SavedVoucher* saved);
// Deletes the voucher of that key and takes its signed 金额 off the house's balance, in one
// transaction; the voucher is kept in 作废预收款 with its number, who deleted it, when and why.
// Returns false when no such voucher exists (nothing changes); throws
// AppError(kHouseGoneMessage) when its house is gone and AppError(kDeleteReasonMissing) without a
// reason (nothing changes either).
bool deleteVoucher(TzavuriDMForm& dm, qint64 key, const QString& reason);

// The voucher ticket of a saved voucher.
void fillVoucherTicket(report::ReportForm& form, const SavedVoucher& voucher, const QString& company,
                       const QDateTime& printed);
// The voucher list over the rows the dataset shows.
void fillVoucherList(report::ReportForm& form, const Dataset& vouchers, const QString& operatorName,
                     const QDateTime& printed);

// The window "预收款管理": the house picker with the vouchers of the chosen house, and the
// vouchers of a period.
class PrepaymentWindow {
public:
    explicit PrepaymentWindow(TzavuriDMForm& dm);
    ~PrepaymentWindow();

    static QString allOperators();  // "所有操作员"

    TzavuriDMForm& dm() { return dm_; }
    HousePicker& picker() { return picker_; }
    Dataset* houses() const;
    Dataset* vouchers() const;  // ADOQ_yskmx, the current house's
    Dataset* period() const;    // ADOQ_yskhz

    QStringList operatorChoices();

    // Opens the house list, the vouchers of its first house and the period list for from..to.
    void openWindow(const QDate& from, const QDate& to);
    void closeWindow();

    // Reopens the voucher list for the current house (the sentinel when there is none).
    void showCurrentHouse();
    // Reopens the period list for the two days (both included), then filters it on the
    // operator (unless "所有操作员") and on the owner's name containing the trimmed text.
    void query(const QString& fromText, const QString& toText, const QString& operatorName,
               const QString& ownerText);
    // After a save: both lists reopened, the period list with the given days.
    void refreshAfterSave(const QString& fromText, const QString& toText);

    // "收款" / "支取": the dialog's data for the current house; stops silently without one.
    Outcome startVoucher(VoucherKind kind, VoucherDialogData* data);
    // "删除": the question to ask, or a silent stop when the list is closed or empty.
    Outcome prepareDelete() const;
    // Deletes the selected voucher after the operator said OK and gave the reason. Throws
    // AppError when another workstation deleted it first (the list is read again).
    void deleteSelected(const QString& reason);
    // The deleted vouchers of the current house (作废预收款): shown struck out, never counted.
    Dataset* voided() const { return voided_.get(); }
    void showVoided();

private:
    void openVouchers(const QString& houseNumber);

    TzavuriDMForm& dm_;
    HousePicker picker_;
    std::unique_ptr<Dataset> voided_;
};
