#pragma once
// Sales: the list of the window "销售管理" (ADODS_xsxx, every house with its sale data) with its
// filters, what the contract dialog ThtyzForm is opened with to sell a house or edit a sale, and
// the report "销售信息". The sale itself is written by the dialog (saveContract).
// Logic only; TxsglForm binds controls to it.
#include "common/outcome.h"
#include "estate/house_contract.h"

#include <QString>
#include <QStringList>

class Dataset;
class TzavuriDMForm;

namespace report {
class ReportForm;
}

namespace xsgl_messages {
inline const QString kAlreadySold = QStringLiteral("此房屋已经销售，不能进行此项操作！");
inline const QString kNoOwner = QStringLiteral("此房屋无人居住，不能进行此项操作！");
}  // namespace xsgl_messages

// What ThtyzForm is filled with.
struct ContractDialogData {
    HouseSummary house;
    ContractValues values;
};

class SalesList {
public:
    explicit SalesList(TzavuriDMForm& dm);

    TzavuriDMForm& dm() const { return dm_; }
    Dataset* list() const;

    static QStringList houseStateChoices();  // "所有", "空闲", "已售"
    static QStringList useStateChoices();    // "所有", "自用", "转租", "空闲"

    void openWindow();   // the list reopened and unfiltered
    void closeWindow();  // filter off, list closed

    void filterByTreeNode(const QString& nodeText, bool isRoot);
    // A drop-down changed: both drop-downs, each unless "所有".
    void filterByStates(const QString& houseState, const QString& useState);
    // "查询": the drop-downs and the literal substrings of house number and owner when given.
    void search(const QString& houseState, const QString& useState, const QString& houseNumber,
                const QString& owner);

    // "销售": stop for a closed or empty list; a house with an owner is refused; else the dialog
    // data with the house number as proposed contract number and today as contract date.
    Outcome startSale(ContractDialogData* data) const;
    // "修改": stop for a closed or empty list; a house without an owner is refused; else the
    // dialog data with the stored sale.
    Outcome startEdit(ContractDialogData* data) const;

    // After the dialog saved: the list (reopened by the save, its filter kept) moves to the house.
    void showHouse(const QString& houseNumber);

    // TxsxxreportForm over the rows listed now: "打印时间：" with the date and time and two spaces,
    // "记录数：" with the number of rows.
    void fillReport(report::ReportForm& form) const;

private:
    void fillHouse(ContractDialogData* data) const;

    TzavuriDMForm& dm_;
};
