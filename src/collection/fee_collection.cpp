#include "collection/fee_collection.h"

#include "books/payment_fee_rows.h"
#include "books/receipt_numbers.h"
#include "books/receipt_records.h"
#include "collection/collection_datasets.h"
#include "common/audit_log.h"
#include "common/stale_write.h"
#include "common/current_operator.h"
#include "common/dates.h"
#include "common/money_column.h"
#include "estate/estate_changes.h"
#include "estate/estate_lookups.h"
#include "estate/fee_items.h"
#include "estate/house_account.h"
#include "estate/lookup_lists.h"
#include "storage/sql_helpers.h"
#include "reports/report_form.h"
#include "storage/dataset.h"
#include "storage/errors.h"
#include "storage/statement.h"
#include "storage/transaction.h"
#include "storage/zavuriDM.h"

namespace {

const QString kTick = QStringLiteral("交费");
const QString kAmountField = QStringLiteral("费用金额");

// A null or non-numeric value converts to 0.0, so a fee row without an amount counts as zero.
Money moneyOf(const QVariant& v) { return Money::fromDouble(v.toDouble()); }


// A null tick counts as not ticked, and any non-zero number as ticked.
bool ticked(const QVariant& v) { return v.isValid() && v.toLongLong() != 0; }

}  // namespace

void fillFeeBill(report::ReportForm& form, const FeeBill& bill) {
    form.setCaption(QStringLiteral("用户名称"), bill.company);
    form.setCaptionValue(QStringLiteral("门 牌 号："), bill.houseNumber);
    form.setCaptionValue(QStringLiteral("业主姓名："), bill.ownerName);
    form.setCaptionValue(QStringLiteral("收款单号："), bill.receiptNumber);
    form.setCaption(QStringLiteral("备注"), bill.remark);
    form.setCaptionValue(QStringLiteral("费用合计：￥"), bill.total);
    form.setCaptionValue(QStringLiteral("实收金额：￥"), bill.paid);
    form.setCaptionValue(QStringLiteral("优惠金额：￥"), bill.discount.isEmpty() ? QStringLiteral("0.00") : bill.discount);
    form.setCaptionValue(QStringLiteral("收款方式："), bill.method);
    form.setCaptionValue(QStringLiteral("收 款 人："), bill.collector);
    form.setCaptionValue(QStringLiteral("收款时间："), bill.time);
}

FeeCollection::FeeCollection(TzavuriDMForm& dm)
    : dm_(dm), numbers_(std::make_unique<receipt_numbers::Issuer>(dm.mainADOC)),
      feeRows_(std::make_unique<PaymentFeeRows>(dm.mainADOC)) {}

// Defined here, where Statement is a complete type: the header only declares it, and the
// unique_ptr members need the full type to destroy it.
FeeCollection::~FeeCollection() = default;

Statement& FeeCollection::statement(std::unique_ptr<Statement>& slot, const QString& sql) {
    return keptStatement(slot, dm_.mainADOC, sql);
}

// The counter's working list of the house's unpaid rows.
void FeeCollection::emptyWorkList() {
    Statement& clear = statement(clearWork_, QStringLiteral("delete from [临时交费单]"));
    ResetAfter done{clear};
    clear.exec();
}

Dataset* FeeCollection::workList() const { return ADODS_tmpjfd(dm_); }
Dataset* FeeCollection::houseList() const { return ADODS_jfzh(dm_); }

QString FeeCollection::nextReceiptNumber() const {
    return receipt_numbers::next(dm_.mainADOC, today());
}

QStringList FeeCollection::feeItemNames() const {
    return fee_items::names(dm_.mainADOC);
}

QStringList FeeCollection::paymentMethods() const {
    return lookup_lists::paymentMethods(dm_.mainADOC);
}

void FeeCollection::prepare() {
    f_ = CollectionFigures{};
    monthOn_ = itemOn_ = false;
    month_ = today().toString(QStringLiteral("yyyy-MM"));
    item_.clear();
    remark_.clear();
    const QStringList methods = paymentMethods();
    // With no payment methods set up the choice stays empty, and checkPayment() refuses to go on
    // until one is picked.
    method_ = methods.isEmpty() ? QString() : methods.first();
    Dataset* ds = workList();
    // The list is closed before its table is emptied and opened afterwards, so it shows the
    // emptied table and not rows from an earlier house.
    ds->close();
    ds->clearFilter();
    emptyWorkList();
    ds->open();
    f_.receiptNumber = nextReceiptNumber();
}

void FeeCollection::openHouseList() {
    Dataset* ds = houseList();
    ds->close();
    ds->clearFilter();
    ds->open();
}

void FeeCollection::close() {
    for (Dataset* ds : {houseList(), workList()}) {
        ds->clearFilter();
        ds->close();
    }
}

void FeeCollection::loadHouse(const QString& houseNumber) {
    const QString receipt = f_.receiptNumber;
    f_ = CollectionFigures{};
    f_.receiptNumber = receipt;
    f_.houseNumber = houseNumber;
    remark_.clear();
    lateFeeRules_ = lateFeeRules(dm_.mainADOC);

    Dataset* ds = workList();
    ds->close();
    int owedCount = 0;
    Money owedTotal;
    {
        // The working list is this counter's own; the fee rows are only read.
        Transaction t(dm_.mainADOC, Transaction::Lock::Read);
        emptyWorkList();
        Statement& fees = feeRows_->unpaidOfHouse(houseNumber);
        ResetAfter feesDone{fees};
        Statement& ins = statement(
            addWork_, QStringLiteral("insert into [临时交费单] ([交费],[费项名称],[计费单价],[费项周期],[本次用量],"
                                     "[费用金额],[起收日期],[到期日期],[交费限期],[记录人],[抄表档案],[编号]) "
                                     "values(1,:fxmc,:jfdj,:fxzq,:bcyl,:fyje,:qsrq,:dqrq,:jfqx,:jlr,:cbda,:bh)"));
        ResetAfter insDone{ins};
        // The list holds exactly these rows: what is owed is counted as they go in.
        while (fees.step()) {
            const Money amount = moneyAt(fees, 4);
            ++owedCount;
            owedTotal += amount;
            ins.bind(QStringLiteral("fxmc"), fees.value(0));
            ins.bind(QStringLiteral("jfdj"), roundPrice(fees.value(1).toDouble()));
            ins.bind(QStringLiteral("fxzq"), fees.value(2));
            ins.bind(QStringLiteral("bcyl"), fees.value(3));
            ins.bind(QStringLiteral("fyje"), amount.toDouble());
            ins.bind(QStringLiteral("qsrq"), fees.value(5));
            ins.bind(QStringLiteral("dqrq"), fees.value(6));
            ins.bind(QStringLiteral("jfqx"), fees.value(7));
            ins.bind(QStringLiteral("jlr"), fees.value(8));
            ins.bind(QStringLiteral("cbda"), fees.value(9));
            ins.bind(QStringLiteral("bh"), fees.value(10));
            ins.exec();
            ins.reset();
        }
        t.commit();
    }
    ds->clearFilter();
    monthOn_ = itemOn_ = false;
    ds->open();

    if (const std::optional<Money> balance = findHouseBalance(dm_.mainADOC, houseNumber)) {
        f_.balance = *balance;
        f_.ownerName = estate_lookups::ownerName(dm_.mainADOC, houseNumber).value_or(QString());
    }
    f_.owedCount = owedCount;
    f_.owedTotal = owedTotal;
    recomputeSelection();
}

Money FeeCollection::rowAmount(int visibleRow) const { return moneyOf(workList()->value(visibleRow, kAmountField)); }

bool FeeCollection::isTicked(int visibleRow) const { return ticked(workList()->value(visibleRow, kTick)); }

void FeeCollection::recomputeOwed() {
    // Every row of the list, whatever the filter shows.
    Dataset* ds = workList();
    f_.owedCount = 0;
    f_.owedTotal = Money();
    if (!ds->isOpen()) return;
    Statement& st = statement(owedRows_, QStringLiteral("select [费用金额] from [临时交费单]"));
    ResetAfter done{st};
    while (st.step()) {
        ++f_.owedCount;
        f_.owedTotal += moneyAt(st, 0);
    }
}

void FeeCollection::recomputeSelection() {
    Dataset* ds = workList();
    f_.selectedCount = 0;
    f_.selectedTotal = Money();
    if (ds->isOpen()) {
        for (int r = 0; r < ds->recordCount(); ++r) {
            if (!isTicked(r)) continue;
            ++f_.selectedCount;
            f_.selectedTotal += rowAmount(r);
        }
    }
    f_.lateFee = lateFeeOn(today());
    resetAmounts();
}

Money FeeCollection::lateFeeOn(const QDate& day) const {
    Dataset* ds = workList();
    Money total;
    if (!ds->isOpen() || lateFeeRules_.empty()) return total;
    for (int r = 0; r < ds->recordCount(); ++r) {
        if (!isTicked(r)) continue;
        const auto rule = lateFeeRules_.find(ds->value(r, QStringLiteral("费项名称")).toString());
        if (rule == lateFeeRules_.end()) continue;
        const QDate deadline = QDate::fromString(ds->value(r, QStringLiteral("交费限期")).toString().left(10),
                                                 QStringLiteral("yyyy-MM-dd"));
        total += lateFeeFor(rowAmount(r), deadline, day, rule->second);
    }
    return total;
}

void FeeCollection::resetAmounts() {
    f_.discount = Money();
    f_.lateFeeWaived = Money();
    waiverReason_.clear();
    f_.due = f_.selectedTotal + f_.lateFee;
    f_.amount = f_.due;
}

Outcome FeeCollection::waiveLateFee(Money waived, const QString& reason) {
    if (waived < Money()) return Outcome::warning(QStringLiteral("减免金额不能小于零！"));
    if (waived > f_.lateFee) return Outcome::warning(QStringLiteral("减免金额不能超过滞纳金！"));
    if (!waived.isZero() && reason.trimmed().isEmpty()) return Outcome::error(QStringLiteral("请填写减免滞纳金的原因！"));
    f_.lateFeeWaived = waived;
    waiverReason_ = waived.isZero() ? QString() : reason.trimmed();
    f_.due = f_.selectedTotal - f_.discount + f_.lateFeeCharged();
    f_.amount = f_.due;
    return Outcome::success();
}

FeeCollection::Shown FeeCollection::shown() const {
    Shown v;
    v.month = monthOn_;
    v.item = itemOn_ && !item_.trimmed().isEmpty();
    v.itemName = item_.trimmed();
    if (v.month) {
        const QDate d = QDate::fromString(month_.left(7) + QStringLiteral("-01"), QStringLiteral("yyyy-MM-dd"));
        if (d.isValid()) {
            v.first = dateText(d);
            v.last = dateText(d.addMonths(1).addDays(-1));
        }
    }
    return v;
}

void FeeCollection::applyFilter() {
    Dataset* ds = workList();
    const Shown v = shown();
    if (!v.month && !v.item) {
        ds->clearFilter();
        return;
    }
    const int startCol = ds->fieldIndex(QStringLiteral("起收日期"));
    const int itemCol = ds->fieldIndex(QStringLiteral("费项名称"));
    ds->setFilter([=](const Dataset&, const Dataset::Row& row) {
        if (v.month) {
            if (v.first.isEmpty()) return false;  // an unreadable month shows nothing
            const QString start = row.at(startCol).toString().left(10);
            if (start < v.first || start > v.last) return false;
        }
        if (v.item && row.at(itemCol).toString() != v.itemName) return false;
        return true;
    });
}

void FeeCollection::setSelection(bool monthOn, const QString& month, bool itemOn, const QString& item) {
    monthOn_ = monthOn;
    month_ = month;
    itemOn_ = itemOn;
    item_ = item;
    Dataset* ds = workList();
    if (!ds->isOpen()) {
        recomputeSelection();
        return;
    }
    applyFilter();
    setVisibleTicks(true);
    recomputeSelection();
}

void FeeCollection::setVisibleTicks(bool on) {
    // One statement whatever the number of rows, then the list is read again. A row the view
    // hides is left unticked, so the table's ticked rows are exactly the ticked rows shown: the
    // payment marks them with one statement.
    const Shown v = shown();
    if (on && (v.month || v.item) && !(v.month && v.first.isEmpty())) {
        Statement& tick = statement(
            tickShown_, QStringLiteral("update [临时交费单] set [交费]=case when (:bymonth=0 or (substr([起收日期],1,10)>=:first "
                                       "and substr([起收日期],1,10)<=:last)) and (:byitem=0 or [费项名称]=:fxmc) then 1 else 0 end"));
        ResetAfter done{tick};
        tick.bind(QStringLiteral("bymonth"), v.month ? 1 : 0);
        tick.bind(QStringLiteral("first"), v.first);
        tick.bind(QStringLiteral("last"), v.last);
        tick.bind(QStringLiteral("byitem"), v.item ? 1 : 0);
        tick.bind(QStringLiteral("fxmc"), v.itemName);
        tick.exec();
    } else {
        // Every row shown, or none (an unreadable month): all of them, or none ticked.
        Statement& tick = statement(tickAll_, QStringLiteral("update [临时交费单] set [交费]=:on"));
        ResetAfter done{tick};
        tick.bind(QStringLiteral("on"), on && !(v.month && v.first.isEmpty()) ? 1 : 0);
        tick.exec();
    }
    workList()->reopen();
}

Outcome FeeCollection::checkMonth(const QString& monthText) {
    bool ok = false;
    const int m = monthText.mid(5, 2).toInt(&ok);
    if (!ok || m < 1 || m > 12) return Outcome::warning(QStringLiteral("指定月份格式不对！"), CollectionField::Month);
    return Outcome::success();
}

void FeeCollection::toggle(int visibleRow) {
    Dataset* ds = workList();
    if (!ds->isOpen() || visibleRow < 0 || visibleRow >= ds->recordCount()) return;
    const int on = isTicked(visibleRow) ? 0 : 1;
    {
        // One statement, and the list keeps the value it wrote without reading the row back.
        Statement& tick = statement(tickOne_, QStringLiteral("update [临时交费单] set [交费]=:on where [编号]=:bh"));
        ResetAfter done{tick};
        tick.bind(QStringLiteral("on"), on);
        tick.bind(QStringLiteral("bh"), ds->value(visibleRow, QStringLiteral("编号")));
        tick.exec();
    }
    const bool wasBatch = ds->batchMode();
    ds->setBatchMode(true);
    ds->writeValue(visibleRow, ds->fieldIndex(kTick), on);
    ds->acceptUpdates();
    ds->setBatchMode(wasBatch);
    recomputeSelection();
}

void FeeCollection::selectAll() {
    Dataset* ds = workList();
    monthOn_ = itemOn_ = false;
    if (ds->isOpen()) {
        ds->clearFilter();
        setVisibleTicks(true);
    }
    recomputeSelection();
}

void FeeCollection::clearSelection() {
    Dataset* ds = workList();
    monthOn_ = itemOn_ = false;
    if (ds->isOpen()) {
        ds->clearFilter();
        setVisibleTicks(false);
    }
    recomputeSelection();
    f_.amount = Money();
}

Outcome FeeCollection::deleteQuestion() const {
    Dataset* ds = workList();
    if (!ds->isOpen() || ds->recordCount() == 0) return Outcome::stop();
    return {true, MessageIcon::Question, QStringLiteral("确定删除该费用吗？"), {}};
}

void FeeCollection::deleteCurrent() {
    Dataset* ds = workList();
    if (!ds->isOpen() || ds->recordCount() == 0) return;
    const bool wasTicked = isTicked(ds->currentIndex());
    const QVariant key = ds->field(QStringLiteral("编号"));
    Transaction t(dm_.mainADOC, Transaction::Lock::Rows);
    lockHouse(dm_.mainADOC, f_.houseNumber);
    // Only a row still unpaid goes: another counter may have paid it since the list was read.
    requireUnchanged(fee_rows::removeIfUnpaid(dm_.mainADOC, key), stale_what::kFeeRow);
    recordAudit(dm_.mainADOC, {audit_op::kFeeDelete, f_.houseNumber, ds->field(QStringLiteral("抄表档案")).toString(),
                               moneyOf(ds->field(kAmountField)), Money(), ds->field(QStringLiteral("费项名称")).toString()});
    ds->remove();
    t.commit();
    EstateChanges::of(dm_.mainADOC).feeRows(f_.houseNumber);
    recomputeOwed();
    if (wasTicked) recomputeSelection();
}

Outcome FeeCollection::applyDiscount(Money discount) {
    if (discount < Money()) return Outcome::warning(QStringLiteral("优惠金额不能小于零！"), CollectionField::Discount);
    if (discount > f_.selectedTotal)
        return Outcome::warning(QStringLiteral("超出了您的优惠权限！"), CollectionField::Discount);
    f_.discount = discount;
    f_.due = f_.selectedTotal - discount + f_.lateFeeCharged();
    f_.amount = f_.due;
    return Outcome::success();
}

// Under the prepaid method the amount follows the due figure; with other methods the amount
// already entered is kept.
void FeeCollection::setMethod(const QString& method) {
    method_ = method;
    if (!amountEditable()) f_.amount = f_.due;
}

QString FeeCollection::amountCaption() const {
    return amountEditable() ? QStringLiteral("收款金额：") : QStringLiteral("扣除余额：");
}

// A typed amount is ignored under the prepaid method, where exactly the amount due is deducted.
void FeeCollection::setAmount(Money amount) {
    f_.amount = amountEditable() ? amount : f_.due;
}

Outcome FeeCollection::checkPayment() const {
    Dataset* ds = workList();
    bool any = false;
    if (ds->isOpen())
        for (int r = 0; r < ds->recordCount() && !any; ++r) any = isTicked(r);
    if (!any) return Outcome::warning(QStringLiteral("请选择要交的费项！"));
    if (const QString negative = negativeTickedRow(); !negative.isEmpty()) return Outcome::error(negative);
    if (method_.trimmed().isEmpty())
        return Outcome::warning(QStringLiteral("请选择收款方式！"), CollectionField::Method);
    if (amountEditable()) {
        if (f_.amount < f_.due) return Outcome::warning(QStringLiteral("交费金额不足！"), CollectionField::Amount);
    } else if (f_.due > f_.balance) {
        return Outcome::warning(QStringLiteral("帐户余额不足！"));
    }
    // The question names what is about to be taken, so the operator confirms the right house.
    // With a discount it says what the fees came to and what is given off, so the figure taken is
    // never mistaken for the fees.
    QString money;
    if (!f_.discount.isZero())
        money = QStringLiteral("费用金额：%1 元\n优惠金额：%2 元\n").arg(f_.selectedTotal.toString(), f_.discount.toString());
    money += QStringLiteral("实收金额：%1 元").arg(f_.due.toString());
    return {true, MessageIcon::Question,
            QStringLiteral("确定交费吗？\n\n门牌号：%1\n交费笔数：%2 笔\n%3\n收款方式：%4")
                .arg(f_.houseNumber)
                .arg(f_.selectedCount)
                .arg(money, method_.trimmed()),
            {}};
}

QString FeeCollection::negativeTickedRow() const {
    Dataset* ds = workList();
    if (!ds->isOpen()) return {};
    for (int r = 0; r < ds->recordCount(); ++r) {
        if (!isTicked(r) || !(rowAmount(r) < Money())) continue;
        // A negative usage is a reading lower than the last: a mistake to mend at the meter
        // batch. Other negative rows are credits that lower what the other ticked rows cost.
        const QVariant usage = ds->value(r, QStringLiteral("本次用量"));
        if (!usage.isNull() && usage.toDouble() < 0)
            return QStringLiteral("%1（%2）的应交费用 %3 元为负数，请先更正读数！")
                .arg(ds->value(r, QStringLiteral("费项名称")).toString(),
                     ds->value(r, QStringLiteral("到期日期")).toString().left(10), rowAmount(r).toString());
    }
    if (f_.due < Money())
        return QStringLiteral("应收金额 %1 元为负数，不能收款！请先更正为负数的费用。").arg(f_.due.toString());
    return {};
}

PaymentResult FeeCollection::pay(const QString& company) {
    Connection& conn = dm_.mainADOC;
    Dataset* ds = workList();
    // A negative fee row (a reading lower than the last) is a mistake to mend, never money.
    if (const QString negative = negativeTickedRow(); !negative.isEmpty()) throw AppError(negative);
    const QString method = method_.trimmed();
    const QString remark = remark_.trimmed();
    // One reading of the clock for the receipt number, the receipt, the paid rows and the audit
    // rows: a payment made at midnight belongs to one day.
    const QDateTime moment = currentMoment();
    const QString now = momentText(moment);
    const QDate day = moment.date();

    // The late fee shown was worked out for the day it was shown; a payment saved on a later day
    // (past midnight) must not charge a figure the operator did not see.
    if (lateFeeOn(day) != f_.lateFee) {
        recomputeSelection();
        throw AppError(QStringLiteral("日期已变，滞纳金已重新计算为 %1 元，请核对应收金额后再收款！").arg(f_.lateFee.toString()));
    }

    PaymentResult result;
    result.houseNumber = f_.houseNumber;
    result.balanceAfter = f_.balance;

    // The payment locks what it changes and nothing else (storage/transaction.h): counters paying
    // other houses go on beside it.
    Transaction t(conn, Transaction::Lock::Rows);
    // The house first: a second payment of the same house waits here until this one is
    // committed, then finds the rows it listed paid.
    lockHouse(conn, f_.houseNumber);
    {
        Statement& clear = statement(clearLines_, QStringLiteral("delete from [临时交费单明细]"));
        ResetAfter done{clear};
        clear.exec();
    }
    // The bill's lines and below the paid rows' marks, each one statement whatever the number of
    // ticked rows: the table's ticked rows are those shown ticked (setVisibleTicks).
    int tickedRows = 0;
    for (int r = 0; r < ds->recordCount(); ++r)
        if (isTicked(r)) ++tickedRows;
    {
        Statement& lines = statement(
            addLines_, QStringLiteral("insert into [临时交费单明细] ([费项名称],[计费单价],[费项周期],[本次用量],[费用金额]) "
                                      "select [费项名称],[计费单价],[费项周期],[本次用量],[费用金额] from [临时交费单] "
                                      "where [交费]=1 order by rowid"));
        ResetAfter done{lines};
        if (lines.exec() != tickedRows) throw AppError(QStringLiteral("所选费用已缴或已删除，请重新选择业主！"));
    }
    // The balance (the house is this payment's already) before the number, which other counters
    // wait for.
    if (!amountEditable()) {
        if (lockedHouseBalance(conn, f_.houseNumber) < f_.due) throw AppError(QStringLiteral("帐户余额不足！"));
        result.balanceAfter = moveHouseBalance(conn, f_.houseNumber, -f_.due).after;
    }
    // The day's receipt series is this payment's from here to its commit: the number is made as
    // late as it can be.
    const QString number = numbers_->issue(day);
    result.receiptNumber = number;
    const Money billed = f_.selectedTotal + f_.lateFeeCharged();
    receipt_records::insert(conn, {now, number, f_.houseNumber, f_.ownerName, billed, f_.due, f_.discount, method,
                         currentOperator(), remark});
    {
        // A row paid or removed since it was listed must not be charged again: every ticked row
        // is marked, or one of them was paid or removed and nothing is.
        if (feeRows_->markTickedPaid(f_.houseNumber, number, now) != tickedRows)
            throw AppError(QStringLiteral("所选费用已缴或已删除，请重新选择业主！"));
    }
    if (!f_.lateFee.isZero()) writeLateFee(number, now);
    QString detail = QStringLiteral("收款方式：%1，费用金额：%2").arg(method, f_.selectedTotal.toString());
    if (!amountEditable()) detail += QStringLiteral("，") + balanceChangeText(result.balanceAfter + f_.due, result.balanceAfter);
    recordAudit(conn, {audit_op::kPayment, f_.houseNumber, number, Money(), f_.due, detail}, now);
    if (!f_.discount.isZero())
        recordAudit(conn, {audit_op::kDiscount, f_.houseNumber, number, f_.selectedTotal, f_.selectedTotal - f_.discount, {}},
                    now);
    t.commit();
    EstateChanges::of(conn).feesAndMoney(f_.houseNumber);

    result.bill = FeeBill{company,
                          f_.houseNumber,
                          f_.ownerName,
                          number,
                          remark,
                          billed.toString(),
                          f_.due.toString(),
                          method,
                          currentOperator(),
                          now.left(16),
                          f_.discount.toString()};
    return result;
}

void FeeCollection::writeLateFee(const QString& number, const QString& now) {
    Connection& conn = dm_.mainADOC;
    const Money charged = f_.lateFeeCharged();
    if (!charged.isZero()) {
        // Its own paid fee row under the receipt, dated the day it was charged, and its bill line.
        const QString day = now.left(10);
        // The estate and building of the rows it was charged on, so that it counts where they do.
        const auto [estate, building] = fee_rows::placeOfReceipt(conn, number);
        fee_rows::addPaidLateFee(conn, {estate, building, f_.houseNumber, f_.ownerName, kLateFeeItem, charged, day,
                                        currentOperator(), now, number});
        runSql(conn,
               QStringLiteral("insert into [临时交费单明细] ([费项名称],[计费单价],[费项周期],[本次用量],[费用金额]) "
                              "values(:fxmc,:jfdj,1,1,:fyje)"),
               {{"fxmc", kLateFeeItem}, {"jfdj", charged.toDouble()}, {"fyje", charged.toDouble()}});
    }
    recordAudit(conn, {audit_op::kLateFee, f_.houseNumber, number, Money(), charged,
                       QStringLiteral("滞纳金：%1，减免：%2").arg(f_.lateFee.toString(), f_.lateFeeWaived.toString())},
                now);
    if (!f_.lateFeeWaived.isZero())
        recordAudit(conn, {audit_op::kLateFeeWaiver, f_.houseNumber, number, f_.lateFee, charged,
                           QStringLiteral("原因：") + waiverReason_},
                    now);
}

// Unlike prepare(), this leaves the payment method as it was, so the operator can go on to the
// next house without choosing it again. The new forecast is taken after the payment, so it follows
// the number just used.
void FeeCollection::clearForNextPayment() {
    f_ = CollectionFigures{};
    remark_.clear();
    Dataset* ds = workList();
    ds->close();
    emptyWorkList();
    ds->open();
    f_.receiptNumber = nextReceiptNumber();
}
