/*
 * Books deposits and withdrawals on a house's prepaid balance, deletes such vouchers, and runs the
 * data side of the window that lists them. A voucher passes from startVoucher() through
 * voucherQuestion() to saveVoucher(), and the SavedVoucher that results feeds the message and the
 * printed ticket. Saving and deleting each write voucher, balance and audit entry in one
 * transaction, and announce the changed house only after the commit. PrepaymentWindow keeps three
 * lists in step: the current house's vouchers, its voided ones, and the vouchers of a period.
 */
#include "collection/prepayment.h"

#include "books/prepayment_vouchers.h"
#include "collection/collection_datasets.h"
#include "common/audit_log.h"
#include "common/stale_write.h"
#include "estate/estate_changes.h"
#include "estate/house_account.h"
#include "estate/lookup_lists.h"
#include "storage/errors.h"
#include "common/current_operator.h"
#include "common/dates.h"
#include "common/doc_number.h"
#include "common/money_column.h"
#include "common/money_words.h"
#include "common/text_match.h"
#include "storage/sql_helpers.h"
#include "reports/report_form.h"
#include "storage/dataset.h"
#include "storage/statement.h"
#include "storage/transaction.h"
#include "storage/zavuriDM.h"

namespace {

const QString kKey = QStringLiteral("编号");

// The input carries the amount without direction and the kind gives the sign: 200 as a deposit
// becomes 200, as a withdrawal -200. Balance arithmetic uses this value, while messages and
// tickets show the amount as entered.
Money signedAmount(const VoucherInput& v) { return v.kind == VoucherKind::Deposit ? v.amount : -v.amount; }

}  // namespace

// Stops at the first problem, so the order of the tests decides which message appears and which
// field is named with it. Text made only of blanks counts as empty.
Outcome checkVoucher(const VoucherInput& input) {
    if (input.voucherNumber.trimmed().isEmpty())
        return Outcome::error(QStringLiteral("凭证号不能为空！"), VoucherField::Number);
    if (input.handler.trimmed().isEmpty())
        return Outcome::error(QStringLiteral("经手人不能为空！"), VoucherField::Handler);
    if (input.amount.isZero()) return Outcome::error(QStringLiteral("金额不能为零！"), VoucherField::Amount);
    return Outcome::success();
}

Outcome voucherQuestion(const VoucherInput& input) {
    // The same check as in saveVoucher(), made first so the user is never asked to confirm an
    // input that would then be refused.
    const Outcome check = checkVoucher(input);
    if (!check.ok) return check;
    const bool deposit = input.kind == VoucherKind::Deposit;
    return {true, MessageIcon::Question,
            QStringLiteral("%1\n\n门牌号：%2\n业主姓名：%3\n%4%5 元")
                .arg(deposit ? QStringLiteral("确定存入预收款吗？") : QStringLiteral("确定支取预收款吗？"),
                     input.houseNumber, input.ownerName.trimmed(),
                     deposit ? QStringLiteral("收款金额：") : QStringLiteral("支款金额："), input.amount.toString()),
            {}};
}

QString voucherSavedMessage(const SavedVoucher& voucher) {
    const bool deposit = voucher.input.kind == VoucherKind::Deposit;
    return QStringLiteral("%1已保存。\n\n凭证号：%2\n门牌号：%3\n%4%5 元\n帐户余额：%6 元")
        .arg(deposit ? QStringLiteral("预收款") : QStringLiteral("支取"), voucher.input.voucherNumber,
             voucher.input.houseNumber, deposit ? QStringLiteral("收款金额：") : QStringLiteral("支款金额："),
             voucher.input.amount.toString(), voucher.balanceAfter.toString());
}

// Repeats the check for callers that did not ask the question first. A refused input comes back as
// an Outcome; a database error leaves as an exception, and then *saved is untouched.
Outcome saveVoucher(TzavuriDMForm& dm, const VoucherInput& input, SavedVoucher* saved) {
    const Outcome check = checkVoucher(input);
    if (!check.ok) return check;

    SavedVoucher v;
    v.input = input;
    v.input.handler = input.handler.trimmed();
    v.input.summary = input.summary.trimmed();

    // It locks what it changes (the house's balance, the day's voucher series): counters working
    // for other houses go on beside it.
    Transaction tx(dm.mainADOC, Transaction::Lock::Rows);
    const WrittenVoucher w = writeBalanceVoucher(
        dm, {v.input.houseNumber, v.input.ownerName, v.input.summary, v.input.handler, signedAmount(v.input)});
    // The balance before is worked back from the balance after. A deposit of 200 that ends at 500
    // gives 500 - 200 = 300; a withdrawal of 50 that ends at 250 gives 250 + 50 = 300. The entry
    // is written before the commit, so it stands or falls with the voucher.
    recordAudit(dm.mainADOC, {input.kind == VoucherKind::Deposit ? audit_op::kDeposit : audit_op::kWithdrawal,
                              v.input.houseNumber, w.number, w.balanceAfter - signedAmount(v.input), w.balanceAfter,
                              v.input.summary});
    tx.commit();
    // Comes after the commit, so whoever reloads on this notice reads the new balance.
    EstateChanges::of(dm.mainADOC).houseMoney(v.input.houseNumber);
    // The number assigned during the write replaces the one in the input. Messages and tickets
    // must therefore use the SavedVoucher, not the dialog's text.
    v.input.voucherNumber = w.number;
    v.date = w.date;
    v.enteredBy = w.enteredBy;
    v.balanceAfter = w.balanceAfter;

    if (saved) *saved = v;
    return Outcome::success();
}

// Returns false if the voucher no longer exists and throws if the reason is not acceptable, so
// callers have to handle both. The amount is taken from the stored voucher, never from the screen.
bool deleteVoucher(TzavuriDMForm& dm, qint64 key, const QString& reason) {
    if (!checkDeleteReason(reason).ok) throw AppError(kDeleteReasonMissing);
    Connection& conn = dm.mainADOC;
    // The house first, as a payment locks it, then its balance: other houses' counters go on.
    Transaction tx(conn, Transaction::Lock::Rows);
    // The first read serves to learn which house to lock. While waiting for that lock another
    // workstation may delete the voucher, hence the second read and one test for both cases below.
    std::optional<prepayment_vouchers::StoredVoucher> voucher = prepayment_vouchers::find(conn, key);
    if (voucher) {
        lockHouse(conn, voucher->houseNumber);
        voucher = prepayment_vouchers::find(conn, key);  // as it stands once the house is ours
    }
    if (!voucher) return false;
    requireUnchanged(prepayment_vouchers::voidVoucher(conn, key, reason), stale_what::kVoucher);
    // The stored amount is applied with its sign reversed: 200 moves the balance by -200, and -50
    // moves it by 50. The balances before and after go straight into the audit entry.
    const BalanceMove moved = moveHouseBalance(conn, voucher->houseNumber, -voucher->amount);
    recordAudit(conn, {audit_op::kVoucherDelete, voucher->houseNumber, voucher->number, moved.before, moved.after,
                       QStringLiteral("原因：") + reason.trimmed()});
    tx.commit();
    EstateChanges::of(conn).houseMoney(voucher->houseNumber);
    return true;
}

// The form is worded for a receipt, and its captions serve as the keys for finding them. Where a
// withdrawal needs another label, the whole caption is replaced; the remaining fields keep their
// label and get only a value.
void fillVoucherTicket(report::ReportForm& form, const SavedVoucher& voucher, const QString& company,
                       const QDateTime& printed) {
    const bool deposit = voucher.input.kind == VoucherKind::Deposit;
    form.setCaption(QStringLiteral("用户名称"), company);
    form.setCaption(QStringLiteral("收 款 单"), deposit ? QStringLiteral("收 款 单") : QStringLiteral("支 款 单"));
    form.setCaption(QStringLiteral("收款日期："),
                    (deposit ? QStringLiteral("收款日期：") : QStringLiteral("支款日期：")) + voucher.date);
    form.setCaptionValue(QStringLiteral("凭证号："), voucher.input.voucherNumber);
    form.setCaptionValue(QStringLiteral("门牌号："), voucher.input.houseNumber);
    form.setCaptionValue(QStringLiteral("业主姓名："), voucher.input.ownerName);
    form.setCaption(QStringLiteral("收款金额："), (deposit ? QStringLiteral("收款金额：") : QStringLiteral("支款金额："))
                                                    + QStringLiteral("￥") + voucher.input.amount.toString());
    form.setCaptionValue(QStringLiteral("（大写）"), moneyInWords(voucher.input.amount));
    form.setCaptionValue(QStringLiteral("经手人："), voucher.input.handler);
    form.setCaptionValue(QStringLiteral("录入员："), voucher.enteredBy);
    form.setCaptionValue(QStringLiteral("打印时间："), printed.toString(QStringLiteral("yyyy-MM-dd HH:mm")));
}

void fillVoucherList(report::ReportForm& form, const Dataset& vouchers, const QString& operatorName,
                     const QDateTime& printed) {
    form.setDataset(&vouchers);
    form.setCaptionValue(QStringLiteral("打印时间："), printed.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    form.setCaptionValue(QStringLiteral("操作员："), operatorName);
    // The count comes from the same dataset the form lists, so the two agree.
    form.setRecordCount(vouchers.recordCount());
}

// ------------------------------------------------------------------------ the window's logic

PrepaymentWindow::PrepaymentWindow(TzavuriDMForm& dm)
    : dm_(dm),
      picker_(dm),
      voided_(prepayment_vouchers::voidedOfHouse(dm.mainADOC)) {}

PrepaymentWindow::~PrepaymentWindow() = default;

// This text is both the first entry of the operator list and the value query() compares with, so
// both must take it from here.
QString PrepaymentWindow::allOperators() { return QStringLiteral("所有操作员"); }

// These three lists are looked up from the picker or data module on each call. The list of voided
// vouchers is the one created by this object.
Dataset* PrepaymentWindow::houses() const { return picker_.houses(); }
Dataset* PrepaymentWindow::vouchers() const { return ADOQ_yskmx(dm_); }
Dataset* PrepaymentWindow::period() const { return ADOQ_yskhz(dm_); }

QStringList PrepaymentWindow::operatorChoices() {
    return QStringList{allOperators()} + lookup_lists::operatorNames(dm_.mainADOC);
}

// The parameter takes effect only when the dataset is opened, so the order is close, set, open.
void PrepaymentWindow::openVouchers(const QString& houseNumber) {
    Dataset* ds = vouchers();
    ds->close();
    ds->setParam(QStringLiteral("mph"), houseNumber);
    ds->open();
}

// The picker opens first because showCurrentHouse() asks it for the current house. Filters left on
// the datasets are removed before anything is loaded.
void PrepaymentWindow::openWindow(const QDate& from, const QDate& to) {
    picker_.open();
    vouchers()->clearFilter();
    period()->close();
    period()->clearFilter();
    showCurrentHouse();
    query(dateText(from), dateText(to), allOperators(), {});
}

void PrepaymentWindow::closeWindow() {
    picker_.close();
    // Filters are cleared as well as the data, so that a dataset used again starts unfiltered.
    for (Dataset* ds : {vouchers(), period(), voided()}) {
        ds->clearFilter();
        ds->close();
    }
}

void PrepaymentWindow::showCurrentHouse() {
    QString house, owner;
    // With no current house the query still runs, with kEmptyKey in place of a house number, and
    // the list is open in either case.
    openVouchers(picker_.currentHouse(&house, &owner) ? house : kEmptyKey);
    showVoided();
}

void PrepaymentWindow::showVoided() {
    QString house, owner;
    voided_->close();
    voided_->setParam(QStringLiteral("mph"), picker_.currentHouse(&house, &owner) ? house : kEmptyKey);
    voided_->open();
}

// The dates select rows in the database; operator and owner are then applied as a filter on the
// loaded rows. Both conditions must hold when both are given.
void PrepaymentWindow::query(const QString& fromText, const QString& toText, const QString& operatorName,
                             const QString& ownerText) {
    Dataset* ds = period();
    ds->close();
    ds->setParam(QStringLiteral("time1"), fromText);
    ds->setParam(QStringLiteral("time2"), toText);
    ds->open();
    // An empty operator name means no restriction, the same as the entry for all operators.
    const bool byOperator = operatorName != allOperators() && !operatorName.isEmpty();
    const QString name = ownerText.trimmed();
    if (!byOperator && name.isEmpty()) {
        // Needed even though nothing is to be filtered, because the previous query's filter would
        // otherwise stay on the new rows.
        ds->clearFilter();
        return;
    }
    // The lambda captures by value because the dataset keeps it and applies it after this function
    // has returned. The operator must match exactly, the owner only has to contain the typed text.
    ds->setFilter([=](const Dataset& d, const Dataset::Row& row) {
        if (byOperator && row.value(d.fieldIndex(QStringLiteral("录入员"))).toString() != operatorName) return false;
        if (!name.isEmpty() && !containsTypedText(row.value(d.fieldIndex(QStringLiteral("姓名"))).toString(), name))
            return false;
        return true;
    });
}

void PrepaymentWindow::refreshAfterSave(const QString& fromText, const QString& toText) {
    // The house parameter is still set from openVouchers(), so reopening is enough here, while the
    // period takes the dates passed in.
    vouchers()->reopen();
    Dataset* ds = period();
    ds->close();
    ds->setParam(QStringLiteral("time1"), fromText);
    ds->setParam(QStringLiteral("time2"), toText);
    ds->open();  // the filter of the last query stays
}

// Without a current house it returns before touching *data.
Outcome PrepaymentWindow::startVoucher(VoucherKind kind, VoucherDialogData* data) {
    QString house, owner;
    if (!picker_.currentHouse(&house, &owner)) return Outcome::stop();
    const bool deposit = kind == VoucherKind::Deposit;
    data->kind = kind;
    data->caption = deposit ? QStringLiteral("增加预收款") : QStringLiteral("支取预收款");
    data->printCaption = deposit ? QStringLiteral("打印收款单") : QStringLiteral("打印支款单");
    data->houseNumber = house;
    data->ownerName = owner;
    // Only a proposal for the dialog: it is read outside the saving transaction, so another
    // counter may use it first. saveVoucher() reports the number really given.
    data->voucherNumber = nextVoucherNumber(dm_);
    return Outcome::success();
}

Outcome PrepaymentWindow::prepareDelete() const {
    const Dataset* ds = vouchers();
    // A closed or empty list has no current voucher, so there is nothing to ask about.
    // deleteSelected() tests this again for itself.
    if (!ds->isOpen() || ds->recordCount() == 0) return Outcome::stop();
    return {true, MessageIcon::Question, QStringLiteral("删除后将不能恢复！真的要删除？"), {}};
}

void PrepaymentWindow::deleteSelected(const QString& reason) {
    Dataset* ds = vouchers();
    if (!ds->isOpen() || ds->recordCount() == 0) return;
    // The position is noted before the reload, which would lose it.
    const int row = ds->currentIndex();
    const bool deleted = deleteVoucher(dm_, ds->field(kKey).toLongLong(), reason);
    // The lists are reloaded even when nothing was deleted, so the user already sees the current
    // state when the message below appears.
    ds->reopen();
    showVoided();
    // The voucher the list showed was deleted at another workstation in the meantime.
    if (!deleted) throw AppError(changedElsewhereMessage(stale_what::kVoucher));
    // Keeps the selection near the deleted row. Deleting the last of five rows gives min(4, 3) =
    // 3, the new last row; deleting row 1 leaves 1, now the voucher that followed.
    ds->moveTo(std::min(row, ds->recordCount() - 1));
    if (period()->isOpen()) period()->reopen();  // the period list must not show the deleted voucher
}
