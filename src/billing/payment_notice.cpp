/*
 * Narrows the loaded fee rows through a filter on the dataset, and keeps in lastNode_ a caption
 * that says how they were narrowed. openWindow() loads the rows, then treeClicked() and search()
 * each replace the other's narrowing together with its caption. fillReport() prints the rows left
 * by the filter under that caption, so a change to one must be matched in the other.
 */
#include "billing/payment_notice.h"

#include "billing/billing_datasets.h"
#include "common/dates.h"
#include "common/text_match.h"
#include "estate/house_list_filters.h"
#include "estate/lookup_lists.h"
#include "storage/sql_helpers.h"
#include "reports/report_form.h"
#include "storage/dataset.h"
#include "storage/errors.h"
#include "storage/zavuriDM.h"

#include <QRegularExpression>

namespace {

// Finds the column number once, so the filter need not look up names for each row. A missing field
// throws here and never reaches row.at() as a negative index.
int requireField(const Dataset& list, const QString& name) {
    const int col = list.fieldIndex(name);
    if (col < 0) throw AppError(QStringLiteral("列表中没有字段“%1”").arg(name));
    return col;
}

// The date part of a stored date value, "yyyy-MM-dd".
QString datePart(const QVariant& v) {
    // Dates, date-times and texts are brought to one form so that they compare as strings:
    // "2024-03-05 08:30:00" is cut to its first 10 characters, "2024-03-05". A null value gives an
    // empty text, which sorts before every date and so falls outside any month.
    if (v.metaType().id() == QMetaType::QDate) return dateText(v.toDate());
    if (v.metaType().id() == QMetaType::QDateTime) return dateText(v.toDateTime().date());
    return v.toString().trimmed().left(10);
}

}  // namespace

PaymentNotices::PaymentNotices(TzavuriDMForm& dm) : dm_(dm) {}

Dataset* PaymentNotices::list() const { return ADODS_jftz(dm_); }

QStringList PaymentNotices::itemChoices() const {
    // The entry for all items comes first, so index 0 stands for no condition; search() compares
    // with the same constant.
    QStringList choices{jftz_text::kAllItems};
    choices << lookup_lists::feeItemNames(dm_.mainADOC);
    return choices;
}

QString PaymentNotices::currentMonthText() { return today().toString(QStringLiteral("yyyy-MM")); }

std::optional<std::pair<QDate, QDate>> PaymentNotices::monthRange(const QString& month) {
    // Exactly one non-digit must stand between year and month: "2024-02" and "2024/02" match,
    // "202402" and "2024-2" do not.
    static const QRegularExpression form(QStringLiteral("^\\s*(\\d{4})\\D(\\d{2})\\s*$"));
    const QRegularExpressionMatch m = form.match(month);
    if (!m.hasMatch()) return std::nullopt;
    const int year = m.captured(1).toInt();
    const int mon = m.captured(2).toInt();
    // QDate has no year 0, so "0000-05" is refused although its digits fit the pattern.
    if (mon < 1 || mon > 12 || year < 1) return std::nullopt;
    const QDate first(year, mon, 1);
    // Going to the next month and back one day handles every month length: 2024-02 ends on
    // 2024-02-29, and 2024-12 passes through 2025-01-01 to 2024-12-31.
    return std::make_pair(first, first.addMonths(1).addDays(-1));
}

Outcome PaymentNotices::checkMonth(const QString& month) {
    if (monthRange(month)) return Outcome::success();
    return Outcome::warning(jftz_text::kBadMonth);
}

void PaymentNotices::openWindow() {
    Dataset* ds = list();
    ds->clearFilter();
    ds->reopen();
    lastNode_ = jftz_text::kAllEstates;
}

void PaymentNotices::closeWindow() {
    Dataset* ds = list();
    ds->clearFilter();
    ds->close();
}

void PaymentNotices::treeClicked(const QString& nodeText, bool isRoot) {
    // Replaces the whole caption, so conditions added by an earlier search disappear with its
    // filter.
    lastNode_ = nodeText;
    filterByEstateOrBuilding(*list(), nodeText, isRoot);
}

Outcome PaymentNotices::search(const NoticeConditions& c) {
    Dataset* ds = list();
    ds->clearFilter();
    lastNode_ = jftz_text::kAllEstates;  // the tree's selection no longer narrows the list
    std::optional<std::pair<QDate, QDate>> range;
    if (c.byMonth) {
        range = monthRange(c.month);
        if (!range) return Outcome::warning(jftz_text::kBadMonth);
    }
    // A closed list is no error, but it must not reach requireField() below.
    if (!ds->isOpen()) return Outcome::success();
    const QString item = c.item.trimmed();
    const QString house = c.house.trimmed();
    const QString owner = c.owner.trimmed();
    const bool byItem = !item.isEmpty() && item != jftz_text::kAllItems;
    // With no condition left, returning here keeps empty brackets out of the caption.
    if (!range && !byItem && house.isEmpty() && owner.isEmpty()) return Outcome::success();
    // The notice names what narrowed its rows, so a printed list is never taken for all of them.
    QStringList narrowed;
    if (range) narrowed << QStringLiteral("%1月").arg(c.month.trimmed());
    if (byItem) narrowed << QStringLiteral("费项：%1").arg(item);
    if (!house.isEmpty()) narrowed << QStringLiteral("门牌号含“%1”").arg(house);
    if (!owner.isEmpty()) narrowed << QStringLiteral("业主姓名含“%1”").arg(owner);
    // Month 2024-03 and house 12 give "所有小区（2024-03月，门牌号含“12”）". Appending is right only because
    // lastNode_ was reset above; otherwise each search would add another bracket.
    lastNode_ += QStringLiteral("（%1）").arg(narrowed.join(QStringLiteral("，")));

    const int dateCol = requireField(*ds, QStringLiteral("起收日期"));
    const int itemCol = requireField(*ds, QStringLiteral("费项名称"));
    const int houseCol = requireField(*ds, QStringLiteral("门牌号"));
    const int ownerCol = requireField(*ds, QStringLiteral("业主姓名"));
    // Both bounds are "yyyy-MM-dd" texts of fixed width, so string order is date order and both
    // end days are included.
    const QString from = range ? dateText(range->first) : QString();
    const QString to = range ? dateText(range->second) : QString();
    // The dataset keeps this filter after search() has returned, so everything is captured by
    // value. A row must meet all the conditions that apply.
    ds->setFilter([=](const Dataset&, const Dataset::Row& row) {
        if (range) {
            const QString d = datePart(row.at(dateCol));
            if (d < from || d > to) return false;
        }
        // The item comes from a list and must match whole, unlike the typed house and owner.
        if (byItem && row.at(itemCol).toString() != item) return false;
        // Typed texts are literal substrings.
        if (!house.isEmpty() && !containsTypedText(row.at(houseCol).toString(), house)) return false;
        if (!owner.isEmpty() && !containsTypedText(row.at(ownerCol).toString(), owner)) return false;
        return true;
    });
    return Outcome::success();
}

void PaymentNotices::fillReport(report::ReportForm& form, const QDateTime& printedAt) const {
    const Dataset* ds = list();
    form.setDataset(ds);
    form.setCaptionValue(QStringLiteral("楼宇名称："), lastNode_);
    form.setCaptionValue(QStringLiteral("打印时间："), printedAt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    form.setRecordCount(ds->isOpen() ? ds->recordCount() : 0);
}
