#pragma once
// The payment notices "缴费通知单": every unpaid fee row (ADODS_jftz), narrowed on the loaded
// rows by the estate-and-building tree or by month, item, house number and owner, and printed
// as TjftzdreportForm. Nothing is written. TjftzForm binds controls to it.
#include "common/outcome.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

class Dataset;
class TzavuriDMForm;

namespace report {
class ReportForm;
}

namespace jftz_text {
inline const QString kAllEstates = QStringLiteral("所有小区");
inline const QString kAllItems = QStringLiteral("所有费项");
inline const QString kBadMonth = QStringLiteral("指定月份格式不对！");
}  // namespace jftz_text

// The narrowing "查询" applies; empty texts are no condition.
struct NoticeConditions {
    bool byMonth = false;
    QString month;  // "yyyy-mm"
    QString item;   // "所有费项": any item
    QString house;
    QString owner;
};

class PaymentNotices {
public:
    explicit PaymentNotices(TzavuriDMForm& dm);

    TzavuriDMForm& dm() const { return dm_; }
    Dataset* list() const;

    // "所有费项" followed by every item name.
    QStringList itemChoices() const;
    // The month box's text for today, "yyyy-mm".
    static QString currentMonthText();
    // The first and last day of a "yyyy-mm" month; nullopt when the month part is not 1 to 12
    // (or the text is not a month at all).
    static std::optional<std::pair<QDate, QDate>> monthRange(const QString& month);
    // Leaving the month box: a refusal with "指定月份格式不对！" for a malformed month.
    static Outcome checkMonth(const QString& month);

    // Opening: the list reopened unfiltered, "所有小区" remembered as the last node.
    void openWindow();
    // Closing: the filter off, the list closed.
    void closeWindow();

    // A tree click: remember the node; the root lists every row, an estate or building node the
    // rows whose 小区名称 or 楼宇名称 equals its text.
    void treeClicked(const QString& nodeText, bool isRoot);
    const QString& lastNode() const { return lastNode_; }

    // "查询": the filter off, then every condition that applies (a malformed month is refused
    // and the list stays unfiltered).
    Outcome search(const NoticeConditions& conditions);

    // TjftzdreportForm over the rows listed now.
    void fillReport(report::ReportForm& form, const QDateTime& printedAt) const;

private:
    TzavuriDMForm& dm_;
    QString lastNode_ = jftz_text::kAllEstates;
};
