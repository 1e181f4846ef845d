#pragma once
// Other charges (其它收费): one-off items paid at once by a house's owner or any payer.
//
// A charge gets its own "LS" daily number, registered in `收款其它单号`, and is written as a
// receipt in `收款单`, a row in `其它收费单` and a fee row of `物业费明细` that is already paid,
// all with that number and all in one transaction: a failure anywhere leaves nothing behind.
// Deleting a charge from the charge query removes the four rows again, also in one transaction.
#include "books/other_charges.h"  // the items: otherItemNames, otherItemAmount
#include "common/money.h"
#include "common/outcome.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class Connection;
class Dataset;
class TzavuriDMForm;

namespace report {
class ReportForm;
}

inline const QString kNoHouse = QStringLiteral("无");

// The fields of the charge window (and its item dialog) that a refusal focuses.
enum class OtherChargeField {
    House,
    Payer,
    Item,
    Due,
    Paid,
    ItemName,  // the item dialog's name box
};

// What the operator entered.
struct OtherChargeInput {
    QString houseNumber;  // empty: "无"
    QString payer;
    QString item;
    QString method;
    QString remark;
    Money due;   // 应收金额
    Money paid;  // 支付金额
};

// A charge as written.
struct SavedCharge {
    QString number;  // "LS" + yymmdd + 4 digits
    QString houseNumber;
    QString payer;
    QString item;
    QString method;
    QString remark;
    Money due;
    QString collector;
    QString time;  // "yyyy-MM-dd HH:mm:ss"
};

// The 业主名称 of the house (trimmed number); nothing when the text is empty or the house unknown.
std::optional<QString> houseOwnerName(Connection& conn, const QString& houseNumber);

// The refusals of "确定" in their order; success when the charge may be written.
Outcome checkOtherCharge(const OtherChargeInput& input);
// The checks, then the question asked before the charge is written: house, payer, item, amount
// and method (ok with the question icon when the save may go on).
Outcome otherChargeQuestion(const OtherChargeInput& input);
// What the operator is told once it is written.
QString otherChargeSavedMessage(const SavedCharge& charge);
// Checks, then writes the number, the receipt, the charge row and the paid fee row in one
// transaction. The texts are trimmed; an empty house becomes "无". A database failure throws
// AppError/DbError and leaves everything as it was.
Outcome saveOtherCharge(TzavuriDMForm& dm, const OtherChargeInput& input, SavedCharge* saved);
// Deletes the charge with that number in one transaction: its receipt and charge row are kept as
// a voided receipt with its line (作废收款单 / 作废收款单明细: who, when, `reason`), its fee row
// goes, and the number stays in 收款其它单号 so it is never issued again. Returns false when no
// charge row has that number (nothing changes); throws AppError without a reason, or when the
// receipt no longer stands (reversed at another workstation; nothing changes).
bool deleteOtherCharge(TzavuriDMForm& dm, const QString& number, const QString& reason);

// The other-charge bill of a charge just taken.
void fillChargeBill(report::ReportForm& form, const SavedCharge& charge, const QString& company);

// The item list dialog: appends an item (trimmed name, amount) to ADODS_qtfxmc.
Outcome addOtherItem(TzavuriDMForm& dm, const QString& name, Money amount);

// The charge query "其它收费查询" over ADOQ_qtsfcx.
class OtherChargeQuery {
public:
    explicit OtherChargeQuery(TzavuriDMForm& dm);
    ~OtherChargeQuery();

    static QString allItems();  // "所有类型"
    Dataset* list() const;
    QStringList itemChoices();

    // Opens the list for the two days (both whole days), then filters it on the item (unless
    // "所有类型") and on 姓名 containing the trimmed name.
    void query(const QDate& from, const QDate& to, const QString& item, const QString& name);
    // The item list changed: the filter on the item alone.
    void filterItem(const QString& item);
    void close();

    // "删除": the question, or a silent stop when the list is closed or empty.
    Outcome deleteQuestion() const;
    // Deletes the current charge for the reason and reopens both lists. Throws AppError when
    // another workstation deleted or reversed it first (the lists are read again).
    void deleteCurrent(const QString& reason);
    // The voided other charges (deleted or reversed) of the period last queried: shown struck
    // out, never counted in total().
    Dataset* voided() const { return voided_.get(); }

    // The list report over the rows shown.
    void fillReport(report::ReportForm& form, const QString& fromText, const QString& toText,
                    const QString& operatorName) const;
    Money total() const;  // sum of 金额 over the rows shown

private:
    void reopenVoided();

    TzavuriDMForm& dm_;
    std::unique_ptr<Dataset> voided_;
    QDate from_, to_;
};
