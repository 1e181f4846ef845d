#pragma once
// Owner move-in: the list of the window "业主入住" with its filters, move-in and edit of the
// occupant, vacating and the contract of a sale. The starting readings after a move-in are
// TinitbdsForm's (house_starting_readings_dialog.h).
// Logic only; the forms TyzrzForm, TrzxxForm and ThtyzForm bind controls to it.
//
// Writes of more than one statement (move-in, vacating) run in one transaction each.
#include "common/outcome.h"
#include "estate/house_contract.h"

#include <QString>
#include <QStringList>

class Dataset;
class TzavuriDMForm;

namespace report {
class ReportForm;
}

// The move-in dialog's fields that an outcome may focus.
enum class MoveInField {
    OccupantName,  // TrzxxForm "住户姓名："
    MoveInDate,  // TrzxxForm "入住日期："
};

namespace yzrz_messages {
inline const QString kVacateQuestion =
    QStringLiteral("此房已有人居住，确定置空吗？置空后将删除此住户的信息！");
inline const QString kVacateRefundSummary = QStringLiteral("置空退款");
// %1 the amount, %2 the voucher number.
inline const QString kVacateRefunded = QStringLiteral("此房屋的帐户余额%1元已作为预收款退款支出，凭证号：%2");
}

// What TrzxxForm edits.
struct OccupantValues {
    QString houseNumber;  // the house saved under
    QString name, useState, phone, mobile, moveInDate, bankAccount, accountName, idNumber, remarks;
};

// The modes of TrzxxForm: 1 from the move-in window, 2 move-in from the owner dashboard,
// 3 edit from the owner dashboard.
enum class MoveInMode { FromList = 1, DashboardMoveIn = 2, DashboardEdit = 3 };

// How the opener fills TrzxxForm.
struct MoveInDialogData {
    MoveInMode mode = MoveInMode::FromList;
    QString caption;  // "业主入住" or "修改信息"
    HouseSummary house;
    OccupantValues values;
};

// The owner dashboard's card as shown, for its button "业主入住" / "修改信息".
struct DashboardOccupantTexts {
    QString houseNumber, houseInfo, houseState, layout, orientation, area;  // area with "平方米"
    QString useState, moveInDate, remarks;                                  // date empty: none shown
};

// What that button opens TrzxxForm with: the card's texts, the owner name, telephone, mobile,
// identity number, bank account and holder from the house row, the trimmed remarks, the use
// state and the date shown (today when none is shown). Mode 3 "修改信息" when a date is shown,
// else mode 2 "业主入住".
MoveInDialogData dashboardMoveInData(TzavuriDMForm& dm, const DashboardOccupantTexts& card);

// Saving TrzxxForm: the name must be given ("姓名不能为空！"); then the house becomes "已售",
// "购买", with the occupant's details and the move-in date, and every common meter the house
// shares takes the new name, in one transaction. Nothing else is reopened here.
Outcome saveOccupant(TzavuriDMForm& dm, const OccupantValues& values);

// Vacating: the house returns to "空闲" with every owner, contract and balance column cleared,
// and its common-meter memberships lose the name, in one transaction. A balance that is not
// zero is paid back first through a withdrawal voucher (摘要 "置空退款") in the same
// transaction, so the prepayment record still adds up; the outcome then tells the amount and
// the voucher number. Fee assignments, readings, fee details and receipts stay.
Outcome vacateHouse(TzavuriDMForm& dm, const QString& houseNumber);

// The owner report (TyzxxreportForm) over the list as it is narrowed now: "打印时间：" with the
// current date and time and four spaces, and "记录数：" with the number of rows.
void fillOwnerListReport(report::ReportForm& form, const Dataset& list);

// The state of the window "业主入住" over its list ADODS_yzxx.
class MoveInList {
public:
    explicit MoveInList(TzavuriDMForm& dm);

    TzavuriDMForm& dm() const { return dm_; }
    Dataset* list() const;

    static QStringList houseStateChoices();  // "所有", "空闲", "已售"
    static QStringList useStateChoices();    // "所有", "自用", "转租", "空闲"
    static QString allChoice();              // "所有"

    void openWindow();   // the list unfiltered
    void closeWindow();  // filter off, list closed
    void reopenList();   // after a save, keeping the filter and the current house where it can

    // Tree click: the root shows all rows; another node keeps rows whose estate or building
    // name equals its text.
    void filterByTreeNode(const QString& text, bool isRoot);
    // Drop-down change: the rows matching every drop-down that is not "所有".
    void filterByStates(const QString& houseState, const QString& useState);
    // "查询": the drop-downs, and the literal substrings of house number and owner when given.
    void search(const QString& houseState, const QString& useState, const QString& houseNumber,
                const QString& owner);

    // "入住": stop for an empty list, the warnings of a vacant or occupied house, else fills
    // data for the dialog (mode 1, caption "业主入住", today's date).
    Outcome startMoveIn(MoveInDialogData* data) const;
    // "修改": stop for an empty list, the warning when nobody lives there, else fills data
    // (mode 1, caption "修改信息", the stored date).
    Outcome startEdit(MoveInDialogData* data) const;
    // "置空": stop for an empty list; the question when the house has an owner; ok otherwise.
    Outcome prepareVacate() const;
    QString currentHouseNumber() const;
    // Vacates the current house and reopens the list; the notice of a refunded balance.
    Outcome vacateCurrent();

private:
    void fillDialog(MoveInDialogData* data) const;

    TzavuriDMForm& dm_;
};
