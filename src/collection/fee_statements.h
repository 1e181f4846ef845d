#pragma once
// Read-only views over the fee rows of [物业费明细]: the personal fee statement of one house, the
// payment history of the dashboard's house, the fee summary of a period (rows, or totals per
// house, building or estate) and the unpaid list of the dashboard's house, with their reports.
// Paid means 是否已缴 <> 0, unpaid 是否已缴 = 0. Totals are added in integer fen.
#include "books/fee_row_summaries.h"
#include "collection/house_picker.h"
#include "common/money.h"

#include <QString>
#include <QStringList>

class Dataset;
class TzavuriDMForm;

namespace report {
class ReportForm;
}

namespace fee_statements {

inline const QString kAllItems = QStringLiteral("所有费项");
inline const QString kAmount = QStringLiteral("费用金额");

// "所有费项" + every 费项名称 of [费项信息], then (withOtherItems) of [其它费项名称].
QStringList itemChoices(TzavuriDMForm& dm, bool withOtherItems);

// The paid-state choices of the statement: "全部", "未收", "已收".
QStringList statusChoices();

}  // namespace fee_statements

// The window "个人费用明细": the house picker, and every fee row of the chosen house whose
// 本次日期 lies in a range (both days included), narrowed by fee item and paid state.
class PersonalStatement {
public:
    explicit PersonalStatement(TzavuriDMForm& dm);

    TzavuriDMForm& dm() { return dm_; }

    HousePicker& picker() { return picker_; }
    Dataset* houses() const;
    Dataset* statement() const;  // ADOQ_grfymx

    // Opens the house list and the statement empty (sentinel house); no filter.
    void openWindow();
    void closeWindow();

    // Reopens the statement for the current house (sentinel when the list is empty) over the
    // two date texts ("yyyy-MM-dd"), keeping the chosen filter. Returns the group caption:
    // 门牌号 + "（" + 业主姓名 + "）费用明细", or " 费用明细" when there is no house.
    QString showCurrentHouse(const QString& fromText, const QString& toText);
    // 费项名称 = item (unless "所有费项") and the paid state ("全部", "未收", "已收").
    void setFilter(const QString& item, const QString& status);
    // "查询": reopens for the current house and rebuilds the filter.
    QString query(const QString& fromText, const QString& toText, const QString& item, const QString& status);

    const QString& houseNumber() const { return house_; }
    const QString& ownerName() const { return owner_; }

    // Fills TgrfymxreportForm; false (nothing to print) when the statement is closed or empty.
    bool fillReport(report::ReportForm& form, const QString& fromText, const QString& toText, const QString& item,
                    const QString& status) const;

private:
    TzavuriDMForm& dm_;
    HousePicker picker_;
    QString house_, owner_;
    QString item_ = fee_statements::kAllItems;
    QString status_ = QStringLiteral("全部");
};

// The window "历史交费信息": the paid rows of one house whose 交费日期 lies in a range of days.
class PaymentHistory {
public:
    explicit PaymentHistory(TzavuriDMForm& dm);

    TzavuriDMForm& dm() { return dm_; }

    Dataset* history() const;  // ADOQ_lsjfxx

    // Remembers the house and owner and opens the history for the two days, unfiltered.
    void open(const QString& houseNumber, const QString& ownerName, const QString& fromText, const QString& toText);
    void close();
    // "查询": reopens for the remembered house and the two days, then filters on the item.
    void query(const QString& fromText, const QString& toText, const QString& item);
    // 费项名称 = the trimmed item; none for "所有费项".
    void setItem(const QString& item);

    const QString& houseNumber() const { return house_; }
    const QString& ownerName() const { return owner_; }

    // Fills TlsjfxxreportForm; false when the history is closed.
    bool fillReport(report::ReportForm& form, const QString& fromText, const QString& toText) const;

private:
    TzavuriDMForm& dm_;
    QString house_, owner_;
};

// The fee summary "费用汇总表".
class FeeSummary {
public:
    using Method = fee_row_summaries::Grouping;  // Rows, PerHouse, PerBuilding, PerEstate
    enum class Status { Paid, Unpaid };

    explicit FeeSummary(TzavuriDMForm& dm);

    TzavuriDMForm& dm() { return dm_; }

    static QStringList methodChoices();  // "每户明细", "按户汇总", "按楼汇总", "按小区汇总"
    static QStringList statusChoices();  // "已收", "未收"
    static QString methodText(Method m);
    static QString statusText(Status s);

    // The dataset a method fills (ADOQ_fyhzmx, ADOQ_fyhzah, ADOQ_fyhzal, ADOQ_fyhzaq).
    Dataset* datasetFor(Method m) const;
    // The fixed statement of a method and status; byItem adds the condition 费项名称 = :fxmc.
    static QString statementFor(Method m, Status s, bool byItem = false);

    // Sets the row list to the paid statement and opens it over no day at all (empty).
    void openEmpty();
    void closeAll();

    // "统计": the days are "yyyy-MM-dd" texts, both included. Opens the method's dataset over
    // the rows of the item only, unless "所有费项". Returns the dataset shown.
    Dataset* compute(const QString& fromText, const QString& toText, Method m, Status s, const QString& item);

    Dataset* shown() const { return shown_; }
    Method shownMethod() const { return method_; }
    Status shownStatus() const { return status_; }

    // Fills the report of the shown result: TfyhzmxreportForm for the rows, TfyhztjreportForm
    // (first two columns rebound to the unit) for the totals. The caller makes the form from
    // reportClassFor(shownMethod()).
    static QString reportClassFor(Method m);
    bool fillReport(report::ReportForm& form, const QString& fromText, const QString& toText) const;

private:
    TzavuriDMForm& dm_;
    Dataset* shown_ = nullptr;
    Method method_ = Method::Rows;
    Status status_ = Status::Paid;
};

// The unpaid list of the dashboard's house (ADOQ_wjfymx) into TwjfymxreportForm; false when the
// list is closed or empty.
bool fillUnpaidReport(report::ReportForm& form, const Dataset& unpaid, const QString& houseNumber,
                      const QString& ownerName);
