#include "collection/receipts.h"

#include "books/fee_rows.h"
#include "books/other_charges.h"
#include "books/prepayment_vouchers.h"
#include "books/receipt_records.h"
#include "collection/collection_datasets.h"
#include "collection/fee_collection.h"
#include "collection/void_reason.h"
#include "common/audit_log.h"
#include "common/stale_write.h"
#include "common/current_operator.h"
#include "common/dates.h"
#include "common/late_fee.h"
#include "common/money.h"
#include "estate/estate_changes.h"
#include "estate/estate_lookups.h"
#include "estate/house_account.h"
#include "storage/sql_helpers.h"
#include "collection/collection_reports.h"
#include "reports/report_form.h"
#include "storage/dataset.h"
#include "storage/errors.h"
#include "storage/statement.h"
#include "storage/transaction.h"
#include "storage/zavuriDM.h"

ReceiptBook::ReceiptBook(TzavuriDMForm& dm)
    : dm_(dm),
      // Its own dataset over the receipt-lines statement, so that a reprint leaves the
      // collected-fee window's lines as they are.
      lines_(std::make_unique<Dataset>(dm.mainADOC, QStringLiteral("reprintLines"), ADOQ_yskmx1(dm)->sql())) {}

// Defined here because unique_ptr needs the complete Dataset type to delete it, and the header
// only forward-declares that class.
ReceiptBook::~ReceiptBook() = default;

namespace {

// "费用金额 … 优惠金额 …" when a discount was given, then 实收金额 with its method and where it goes back.
QString reversalAmountLines(const ReceiptAmounts& a) {
    QString lines;
    if (!a.discount.isZero())
        lines += QStringLiteral("费用金额：%1 元\n优惠金额：%2 元\n").arg(a.total.toString(), a.discount.toString());
    const QString method = a.method.trimmed();
    lines += QStringLiteral("实收金额：%1 元").arg(a.paid.toString());
    if (method == kPrepaidMethod)
        lines += QStringLiteral("\n退回帐户余额：%1 元").arg(a.paid.toString());
    else
        lines += QStringLiteral("\n应退金额：%1 元%2")
                     .arg(a.paid.toString(), method.isEmpty() ? QString() : QStringLiteral("（%1）").arg(method));
    return lines;
}

}  // namespace

Outcome ReceiptBook::reversalQuestion(const QString& receiptNumber, const QString& houseNumber,
                                      const ReceiptAmounts& amounts) {
    return {true, MessageIcon::Question,
            QStringLiteral("确定要恢复该笔费用？\n\n收款单号：%1\n门牌号：%2\n").arg(receiptNumber, houseNumber) +
                reversalAmountLines(amounts),
            {}};
}

QString ReceiptBook::reversalDone(const QString& receiptNumber, const QString& houseNumber,
                                  const ReceiptAmounts& amounts) {
    return QStringLiteral("已恢复收款单 %1 的费用（门牌号 %2）。\n\n").arg(receiptNumber, houseNumber) +
           reversalAmountLines(amounts);
}

Outcome ReceiptBook::checkReason(const QString& reason) {
    if (reason.trimmed().isEmpty()) return Outcome::error(QStringLiteral("请填写反结账原因！"), ReasonField::Reason);
    return Outcome::success();
}

QString ReceiptBook::reverse(const QString& receiptNumber, const QString& reason) {
    if (!checkReason(reason).ok) throw AppError(QStringLiteral("请填写反结账原因！"));
    Connection& conn = dm_.mainADOC;
    // It locks the house first, as a payment does, then changes only the house's rows: counters
    // working for other houses go on beside it.
    Transaction t(conn, Transaction::Lock::Rows);
    std::optional<receipt_records::Receipt> r =
        receiptNumber.isEmpty() ? std::nullopt : receipt_records::find(conn, receiptNumber);
    if (r) {
        lockHouse(conn, r->houseNumber);
        // Read again once the house is ours: another counter may have reversed it meanwhile.
        r = receipt_records::find(conn, receiptNumber);
    }
    if (!r) throw AppError(changedElsewhereMessage(stale_what::kReceipt));
    // The receipt and its lines stay on record as voided, before the fee rows let go of them;
    // the number stays in its register (收款单号 / 收款其它单号), so it is never issued again.
    receipt_records::voidReceipt(conn, receiptNumber, reason);
    // A late fee belongs to the payment it was charged with: it goes with it (the voided lines keep
    // it) and is worked out afresh when the fees are paid again, never left owing as a fee.
    if (receiptNumber.contains(QStringLiteral("SF")))
        fee_rows::removeItemOfReceipt(conn, receiptNumber, kLateFeeItem);
    fee_rows::releaseOfReceipt(conn, receiptNumber);
    QString detail = QStringLiteral("原因：") + reason.trimmed();
    QString note;
    // Only a property-fee payment takes its money from the balance; an other charge named
    // "预收款" never did, so its reversal gives nothing back to it.
    if (r->method.trimmed() == kPrepaidMethod && receiptNumber.contains(QStringLiteral("SF"))) {
        const Money paid = r->collected;
        const BalanceMove restored = moveHouseBalance(conn, r->houseNumber, paid);
        detail += QStringLiteral("，") + balanceChangeText(restored.before, restored.after);
        // A house vacated since the payment has no owner whose balance the money could stand
        // on: it goes back to the owner who paid, as the refund a vacate makes.
        if (!paid.isZero() && estate_lookups::ownerName(conn, r->houseNumber).value_or(QString()).trimmed().isEmpty()) {
            const WrittenVoucher refund =
                writeBalanceVoucher(dm_, {r->houseNumber, r->payer, audit_op::kVacateRefund, currentOperator(), -paid});
            detail += QStringLiteral("，房屋已置空，退还原业主%1（凭证号%2）").arg(r->payer, refund.number);
            recordAudit(conn, {audit_op::kVacateRefund, r->houseNumber, refund.number, restored.after, refund.balanceAfter,
                               QStringLiteral("反结账%1退回的预收款").arg(receiptNumber)});
            note = vacatedRefundNote(paid, r->payer, refund.number);
        }
    }
    recordAudit(conn, {audit_op::kReversal, r->houseNumber, receiptNumber, r->collected, Money(), detail});
    t.commit();
    EstateChanges::of(conn).feesAndMoney(r->houseNumber);
    return note;
}

QString ReceiptBook::vacatedRefundNote(Money amount, const QString& formerOwner, const QString& voucherNumber) {
    return QStringLiteral("此房屋已置空，退回的预收款%1元没有记入它的帐户余额，已作为置空退款退还原业主%2，凭证号：%3")
        .arg(amount.toString(), formerOwner, voucherNumber);
}

std::unique_ptr<report::ReportForm> ReceiptBook::reprint(const QString& receiptNumber, const QString& company) {
    Connection& conn = dm_.mainADOC;
    const std::optional<receipt_records::Receipt> r =
        receiptNumber.isEmpty() ? std::nullopt : receipt_records::find(conn, receiptNumber);
    if (!r) return nullptr;
    const QString time = r->time.left(16);
    if (receiptNumber.contains(QStringLiteral("SF"))) {
        auto form = std::make_unique<TjfdmxreportForm>();
        fillFeeBill(*form, FeeBill{company, r->houseNumber, r->payer, r->number, r->remark, r->total.toString(),
                                   r->collected.toString(), r->method, r->collector, time, r->discount.toString()});
        lines_->close();
        lines_->setParam(QStringLiteral("djbh"), receiptNumber);
        lines_->open();
        form->setDataset(lines_.get());
        return form;
    }
    auto form = std::make_unique<TskdreportForm>();
    form->setCaption(QStringLiteral("用户名称"), company);
    form->setCaptionValue(QStringLiteral("门 牌 号："), r->houseNumber);
    form->setCaptionValue(QStringLiteral("业主姓名："), r->payer);
    form->setCaption(QStringLiteral("费项名称"), other_charges::itemOf(conn, receiptNumber));
    form->setCaption(QStringLiteral("费用金额"), r->collected.toString());
    form->setCaption(QStringLiteral("收款方式"), r->method);
    form->setCaption(QStringLiteral("备注"), r->remark);
    form->setCaptionValue(QStringLiteral("收 款 人："), r->collector);
    form->setCaptionValue(QStringLiteral("收款时间："), time);
    return form;
}
