/*
 * Collects the reason for a reversal or a deletion in one shared dialog. The caller first picks
 * the purpose with prepare or prepareDelete, which sets the flag and captions; confirm later reads
 * that flag to choose the matching check, and reason gives the text to the caller.
 */
#include "collection/void_reason_dialog.h"

#include "collection/receipts.h"
#include "collection/void_reason.h"
#include "ui/input_methods.h"
#include "ui/message_box.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TfjzyyForm::TfjzyyForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TfjzyyForm"));
    setWindowTitle(QStringLiteral("反结账原因"));
    receipt_ = new QLabel(this);
    reason_ = new QLineEdit(this);
    reason_->setObjectName(QStringLiteral("reasonEdit"));
    // Ties the field named in a refused check to this box, so showOutcome can find it from the
    // dialog.
    ui::mapField(this, ReasonField::Reason, reason_);
    reason_->setMaxLength(100);
    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName(QStringLiteral("okButton"));
    // Enter in the reason box presses this button, so it goes through the same check as a click.
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    connect(ok, &QPushButton::clicked, this, &TfjzyyForm::confirm);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* grid = new QGridLayout(this);
    grid->addWidget(receipt_, 0, 0, 1, 2);
    caption_ = new QLabel(QStringLiteral("反结账原因："), this);
    grid->addWidget(caption_, 1, 0);
    grid->addWidget(reason_, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    grid->addLayout(buttons, 2, 0, 1, 2);
    setFixedSize(380, 130);
    ui::usePreferredInputMethodInTextBoxes(this);
}

// Flag and captions change together, so a dialog used for a deletion and then a reversal never
// shows one purpose while checking for the other.
void TfjzyyForm::setPurpose(bool deletion) {
    deletion_ = deletion;
    setWindowTitle(deletion ? QStringLiteral("删除原因") : QStringLiteral("反结账原因"));
    caption_->setText(deletion ? QStringLiteral("删除原因：") : QStringLiteral("反结账原因："));
}

void TfjzyyForm::prepareDelete(const QString& number) {
    setPurpose(true);
    receipt_->setText(QStringLiteral("单据编号：") + number + QStringLiteral("（删除后作废，单号不再使用）"));
    reason_->clear();
    reason_->setFocus();
}

void TfjzyyForm::prepare(const QString& receiptNumber) {
    setPurpose(false);
    receipt_->setText(QStringLiteral("单据编号：") + receiptNumber + QStringLiteral("（反结账后作废，单号不再使用）"));
    reason_->clear();
    reason_->setFocus();
}

// The box keeps the text as typed, so the outer spaces are dropped here.
QString TfjzyyForm::reason() const { return reason_->text().trimmed(); }

void TfjzyyForm::confirm() {
    const Outcome check =
        deletion_ ? checkDeleteReason(reason_->text()) : ReceiptBook::checkReason(reason_->text());
    if (!check.ok) {
        ui::showOutcome(this, check);
        return;
    }
    accept();
}
