/*
 * Takes one-off charges, voids them again and serves the query that lists them. A charge passes
 * checkOtherCharge, then the operator's consent to otherChargeQuestion, then saveOtherCharge,
 * which checks once more and writes the number, receipt, charge row, fee row and audit entry in
 * one transaction. The charge number ties these rows together, and deleteOtherCharge starts from
 * it. Both writers announce the house through EstateChanges only after their commit.
 * OtherChargeQuery keeps the filtered list and the voided charges in step, with from_ and to_
 * carrying the period from the last query to later refreshes.
 */
#include "collection/other_charge.h"

#include "books/fee_rows.h"
#include "books/other_charges.h"
#include "books/receipt_records.h"
#include "collection/collection_datasets.h"
#include "common/audit_log.h"
#include "common/stale_write.h"
#include "collection/void_reason.h"
#include "storage/errors.h"
#include "common/text_match.h"

#include "common/current_operator.h"
#include "common/dates.h"
#include "common/doc_number.h"
#include "common/money_column.h"
#include "estate/estate_changes.h"
#include "estate/house_account.h"
#include "estate/estate_lookups.h"
#include "storage/sql_helpers.h"
#include "reports/report_form.h"
#include "storage/dataset.h"
#include "storage/statement.h"
#include "storage/transaction.h"
#include "storage/zavuriDM.h"

namespace {

const QString kAmountField = QStringLiteral("金额");
const QString kNumberField = QStringLiteral("凭证号");

// The estate and building names of a house; empty where the house, estate or building is missing.
void houseNames(Connection& conn, const QString& houseNumber, QString* estate, QString* building) {
    const std::optional<estate_lookups::HousePlace> place = estate_lookups::placeOfHouse(conn, houseNumber);
    // The outputs stay as the caller passed them. saveOtherCharge passes fresh strings, so a house
    // without a place gives a fee row with empty names instead of stopping the save.
    if (!place) return;
    *estate = estate_lookups::estateName(conn, place->estateCode);
    *building = estate_lookups::buildingName(conn, place->buildingCode);
}

}  // namespace

std::optional<QString> houseOwnerName(Connection& conn, const QString& houseNumber) {
    const QString mph = houseNumber.trimmed();
    // Blank text asks the database nothing, and the charge window then leaves the payer as typed.
    if (mph.isEmpty()) return std::nullopt;
    return estate_lookups::ownerName(conn, mph);
}

// The first failing check decides the answer, and its field tells the window which box to focus.
// Zero is allowed: due 0.00 with paid 0.00 passes. So does an overpayment, such as due 80.00 with
// paid 100.00, where the window shows the difference as change. Since due is known not to be
// negative when paid is compared with it, a negative paid is refused too.
Outcome checkOtherCharge(const OtherChargeInput& input) {
    if (input.payer.trimmed().isEmpty()) return Outcome::error(QStringLiteral("交费人不能为空！"), OtherChargeField::Payer);
    if (input.item.trimmed().isEmpty()) return Outcome::error(QStringLiteral("费项名称不能为空！"), OtherChargeField::Item);
    if (input.due < Money()) return Outcome::warning(QStringLiteral("应收金额不能小于零！"), OtherChargeField::Due);
    if (input.paid < input.due)
        return Outcome::warning(QStringLiteral("支付金额不能小于应收金额！"), OtherChargeField::Paid);
    return Outcome::success();
}

Outcome otherChargeQuestion(const OtherChargeInput& input) {
    const Outcome check = checkOtherCharge(input);
    if (!check.ok) return check;
    const QString house = input.houseNumber.trimmed().isEmpty() ? QStringLiteral("无") : input.houseNumber.trimmed();
    // The amount named is due, so with due 80.00 and paid 100.00 the question says 80.00, the sum
    // the receipt will carry. The multi-argument arg fills all markers in one pass, so a "%1"
    // typed into the payer or item is not replaced again.
    return {true, MessageIcon::Question,
            QStringLiteral("确定收取该笔费用吗？\n\n门牌号：%1\n交费人：%2\n费项名称：%3\n实收金额：%4 元\n收款方式：%5")
                .arg(house, input.payer.trimmed(), input.item.trimmed(), input.due.toString(), input.method.trimmed()),
            {}};
}

QString otherChargeSavedMessage(const SavedCharge& charge) {
    return QStringLiteral("收费已保存。\n\n单据编号：%1\n门牌号：%2\n费项名称：%3\n实收金额：%4 元")
        .arg(charge.number, charge.houseNumber, charge.item, charge.due.toString());
}

// Repeats the checks, so a caller that skipped otherChargeQuestion is refused before anything is
// written. The rows take their texts, times and amounts from the one SavedCharge c, which is
// handed out only after the commit: on a refusal or an exception *saved keeps its old content.
Outcome saveOtherCharge(TzavuriDMForm& dm, const OtherChargeInput& input, SavedCharge* saved) {
    const Outcome check = checkOtherCharge(input);
    if (!check.ok) return check;

    SavedCharge c;
    c.houseNumber = input.houseNumber.trimmed().isEmpty() ? kNoHouse : input.houseNumber.trimmed();
    c.payer = input.payer.trimmed();
    c.item = input.item.trimmed();
    c.method = input.method.trimmed();
    c.remark = input.remark.trimmed();
    c.due = input.due;
    c.collector = currentOperator();
    // One reading of the clock for the number, the receipt, the charge and the fee row.
    const QDateTime moment = currentMoment();
    c.time = momentText(moment);
    // A save begun just before midnight keeps one day throughout: the number, the full time in
    // c.time and this date all derive from the same moment.
    const QString day = dateText(moment.date());

    Connection& conn = dm.mainADOC;
    // Only new rows and the day's number series: counters working for other houses go on beside it.
    Transaction tx(conn, Transaction::Lock::Rows);
    // Taken and registered inside the transaction, ahead of the rows that carry it, so a failure
    // further down undoes the registration together with them.
    c.number = other_charges::nextNumber(conn, moment.date());
    other_charges::registerNumber(conn, moment.date(), c.number);
    // c.due fills the first two amounts and the third is zero; input.paid is not stored. With due
    // 80.00 and paid 100.00 the receipt gets 80.00, 80.00 and 0.00.
    receipt_records::insert(conn, {c.time, c.number, c.houseNumber, c.payer, c.due, c.due, Money(), c.method,
                         c.collector, c.remark});
    // The same day fills both leading dates, as a one-off charge spans no period.
    other_charges::insert(conn, {day, day, c.houseNumber, c.payer, c.item, c.time, c.number, c.due, c.collector,
                                 c.remark});
    QString estate, building;
    houseNames(conn, c.houseNumber, &estate, &building);
    // The row gets the receipt's time and number at once, which makes it a paid fee from the start
    // and lets deleteOtherCharge remove it by that number.
    fee_rows::addOtherChargeRow(conn, {estate, building, c.houseNumber, c.payer, c.item, c.due, day, c.collector,
                                       c.time, c.number});
    // The audit amounts run from zero to due; a deletion records them the other way round.
    recordAudit(conn, {audit_op::kOtherCharge, c.houseNumber, c.number, Money(), c.due,
                       QStringLiteral("%1，收款方式：%2").arg(c.item, c.method)});
    tx.commit();
    // Announced after the commit, so whoever reads the house again finds the finished rows. An
    // exception above skips this line and announces nothing.
    EstateChanges::of(conn).feesAndMoney(c.houseNumber);

    // A caller that needs no bill or message may pass null.
    if (saved) *saved = c;
    return Outcome::success();
}

bool deleteOtherCharge(TzavuriDMForm& dm, const QString& number, const QString& reason) {
    if (number.isEmpty()) return false;
    // Checked before the transaction opens, so a missing reason costs no lock.
    if (!checkDeleteReason(reason).ok) throw AppError(kDeleteReasonMissing);
    Connection& conn = dm.mainADOC;
    // The house first, as a payment locks it, then only the charge's own rows.
    Transaction tx(conn, Transaction::Lock::Rows);
    // This first read only tells which house to lock. The charge can be deleted elsewhere while
    // the lock is awaited, so it is read a second time, and the audit entry uses that second
    // reading.
    std::optional<other_charges::StoredCharge> charge = other_charges::find(conn, number);
    if (charge) {
        lockHouse(conn, charge->houseNumber);
        charge = other_charges::find(conn, number);  // as it stands once the house is ours
    }
    // Covers both a number that never had a charge and one whose charge vanished during the wait.
    // Nothing has been written yet.
    if (!charge) return false;
    recordAudit(conn, {audit_op::kOtherChargeDelete, charge->houseNumber, number, charge->amount, Money(),
                       charge->item + QStringLiteral("，原因：") + reason.trimmed()});
    // Kept as a voided receipt with its line; its number stays in 收款其它单号, so no later charge
    // of the day is given it again.
    receipt_records::voidReceipt(conn, number, reason);
    // The fee row is removed outright, unlike the receipt. If voidReceipt throws, this is not
    // reached and the audit entry above goes with the uncommitted transaction.
    fee_rows::removeOfReceipt(conn, number);
    tx.commit();
    EstateChanges::of(conn).feesAndMoney(charge->houseNumber);
    return true;
}

void fillChargeBill(report::ReportForm& form, const SavedCharge& c, const QString& company) {
    form.setCaption(QStringLiteral("用户名称"), company);
    form.setCaptionValue(QStringLiteral("门 牌 号："), c.houseNumber);
    form.setCaptionValue(QStringLiteral("业主姓名："), c.payer);
    form.setCaption(QStringLiteral("费项名称"), c.item);
    form.setCaption(QStringLiteral("费用金额"), c.due.toString());
    form.setCaption(QStringLiteral("收款方式"), c.method);
    form.setCaption(QStringLiteral("备注"), c.remark);
    form.setCaptionValue(QStringLiteral("收 款 人："), c.collector);
    // The first 16 characters of "yyyy-MM-dd HH:mm:ss" are "yyyy-MM-dd HH:mm", so the bill shows
    // no seconds.
    form.setCaptionValue(QStringLiteral("收款时间："), c.time.left(16));
}

Outcome addOtherItem(TzavuriDMForm& dm, const QString& name, Money amount) {
    const QString item = name.trimmed();
    // Refused before the dataset is touched, so no half-filled row is left behind. Only the name
    // is checked; a zero amount is accepted.
    if (item.isEmpty()) return Outcome::warning(QStringLiteral("请填写费项名称！"), OtherChargeField::ItemName);
    Dataset* ds = ADODS_qtfxmc(dm);
    if (!ds->isOpen()) ds->open();
    ds->append();
    ds->setField(QStringLiteral("费项名称"), item);
    ds->setField(QStringLiteral("费用金额"), amount.toDouble());
    ds->post();
    return Outcome::success();
}

// ------------------------------------------------------------------------ the charge query

OtherChargeQuery::OtherChargeQuery(TzavuriDMForm& dm)
    : dm_(dm),
      voided_(other_charges::voidedOfPeriod(dm.mainADOC)) {}

// Defined here because the header only declares Dataset, and destroying voided_ needs the complete
// type.
OtherChargeQuery::~OtherChargeQuery() = default;

void OtherChargeQuery::reopenVoided() {
    // No period exists until the first query has stored one. Later refreshes reuse that stored
    // period, so after a deletion the voided list still covers the same days as the main list,
    // whatever the date boxes say by then.
    if (!from_.isValid()) return;
    voided_->close();
    voided_->setParam(QStringLiteral("time1"), dayStart(from_));
    voided_->setParam(QStringLiteral("time2"), dayEnd(to_));
    voided_->open();
}

// Serves both as the first choice offered and as the marker that switches the item filter off. It
// is compared as text, so both uses must take it from here.
QString OtherChargeQuery::allItems() { return QStringLiteral("所有类型"); }

Dataset* OtherChargeQuery::list() const { return ADOQ_qtsfcx(dm_); }

QStringList OtherChargeQuery::itemChoices() { return QStringList{allItems()} + otherItemNames(dm_.mainADOC); }

void OtherChargeQuery::query(const QDate& from, const QDate& to, const QString& item, const QString& name) {
    Dataset* ds = list();
    ds->close();
    ds->setParam(QStringLiteral("time1"), dayStart(from));
    ds->setParam(QStringLiteral("time2"), dayEnd(to));
    ds->open();
    // Reached only when the open did not throw, so the stored period is that of a list that was
    // really read.
    from_ = from;
    to_ = to;
    reopenVoided();
    const bool byItem = item != allItems() && !item.isEmpty();
    const QString text = name.trimmed();
    if (!byItem && text.isEmpty()) {
        ds->clearFilter();
        return;
    }
    // Both conditions must hold: the item has to match exactly, the name only has to contain the
    // typed text. The captures are copies because the dataset goes on using the filter after this
    // method has returned.
    ds->setFilter([=](const Dataset& d, const Dataset::Row& row) {
        if (byItem && row.value(d.fieldIndex(QStringLiteral("费项名称"))).toString() != item) return false;
        if (!text.isEmpty() && !containsTypedText(row.value(d.fieldIndex(QStringLiteral("姓名"))).toString(), text)) return false;
        return true;
    });
}

// Replaces the whole filter, so a name condition set by query is dropped until the next query. The
// rows already read are filtered again without asking the database.
void OtherChargeQuery::filterItem(const QString& item) {
    Dataset* ds = list();
    if (!ds->isOpen()) return;
    if (item == allItems() || item.isEmpty()) {
        ds->clearFilter();
        return;
    }
    ds->setFilter([=](const Dataset& d, const Dataset::Row& row) {
        return row.value(d.fieldIndex(QStringLiteral("费项名称"))).toString() == item;
    });
}

// The stored period survives, but deleteCurrent returns early on a closed list, so nothing is
// reopened before the next query.
void OtherChargeQuery::close() {
    list()->clearFilter();
    list()->close();
    voided_->close();
}

Outcome OtherChargeQuery::deleteQuestion() const {
    const Dataset* ds = list();
    if (!ds->isOpen() || ds->recordCount() == 0) return Outcome::stop();
    return {true, MessageIcon::Question, QStringLiteral("确定要删除该费用吗？"), {}};
}

void OtherChargeQuery::deleteCurrent(const QString& reason) {
    Dataset* ds = list();
    if (!ds->isOpen() || ds->recordCount() == 0) return;
    // Position and number are read first, because the reopen below replaces the rows.
    const int row = ds->currentIndex();
    const QString number = ds->field(kNumberField).toString();
    // A row without a number links to nothing else: only the row itself goes (an empty number
    // must not reach the deletes, it would match every fee row a reversal left without one).
    bool deleted = true;
    if (number.isEmpty())
        ds->remove();
    else
        deleted = deleteOtherCharge(dm_, number, reason);
    // Both lists are read again before the error is raised, so the operator sees the current rows
    // behind the message.
    ds->reopen();
    // Stays at the same position, where the next row has moved up. Deleting index 4 of five rows
    // leaves four, and min(4, 3) picks the new last row.
    ds->moveTo(std::min(row, ds->recordCount() - 1));
    reopenVoided();
    // The charge the list showed was deleted or reversed at another workstation in the meantime.
    if (!deleted) throw AppError(changedElsewhereMessage(stale_what::kOtherCharge));
}

void OtherChargeQuery::fillReport(report::ReportForm& form, const QString& fromText, const QString& toText,
                                  const QString& operatorName) const {
    form.setDataset(list());
    form.setCaptionValue(QStringLiteral("查询日期："), fromText + QStringLiteral(" 至 ") + toText);
    form.setCaptionValue(QStringLiteral("填报人："), operatorName);
    form.setRecordCount(list()->recordCount());
}

// Sums list() alone; voided charges sit in a separate dataset and so never enter the figure.
Money OtherChargeQuery::total() const {
    return moneyColumnTotal(*list(), kAmountField);
}
