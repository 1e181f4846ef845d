/*
 * Edits the late-fee rule of a single fee item. setup() has to run before the dialog is shown: it
 * remembers the item's name and loads its rule into the three boxes, and confirm() later saves
 * under that same name. Both reach the database inside runGuarded().
 */
#include "register/late_fee_rule_dialog.h"

#include "estate/late_fee_rules.h"
#include "storage/zavuriDM.h"
#include "ui/form_support.h"
#include "ui/message_box.h"

#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

TznjszForm::TznjszForm(TzavuriDMForm& dm, QWidget* parent) : QDialog(parent), dm_(dm) {
    setObjectName(QStringLiteral("TznjszForm"));
    setWindowTitle(QStringLiteral("滞纳金设置"));
    itemLabel_ = new QLabel(this);
    rate_ = new QDoubleSpinBox(this);
    rate_->setObjectName(QStringLiteral("rateBox"));
    rate_->setDecimals(3);
    rate_->setRange(0, 1000);
    grace_ = new QSpinBox(this);
    grace_->setObjectName(QStringLiteral("graceBox"));
    grace_->setRange(0, 3650);
    cap_ = new QDoubleSpinBox(this);
    cap_->setObjectName(QStringLiteral("capBox"));
    // Two decimals let the range start at 0.01, because the spin box rounds its limits to its
    // decimals. A cap of 0 cannot be entered.
    cap_->setDecimals(2);
    cap_->setRange(0.01, 100);
    auto* v = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    addCaptionedRows(grid, {{QStringLiteral("费项名称："), itemLabel_},
                            {QStringLiteral("日率（‰）："), rate_},
                            {QStringLiteral("宽限天数："), grace_},
                            {QStringLiteral("封顶（费用的%）："), cap_}});
    v->addLayout(grid);
    auto* note = new QLabel(QStringLiteral("逾期（交费限期加宽限天数之后）每天按费用乘日率计收，最多不超过封顶比例，"
                                           "也不超过费用本身。日率为 0 表示此费项不收滞纳金。"),
                            this);
    note->setWordWrap(true);
    v->addWidget(note);
    QPushButton* ok = addDialogButtons(this, v, QStringLiteral("确定"));
    connect(ok, &QPushButton::clicked, this, &TznjszForm::confirm);
    setFixedSize(360, 240);
}

void TznjszForm::setup(const QString& item) {
    item_ = item;
    itemLabel_->setText(item);
    LateFeeRule rule;
    runGuarded(this, [&] { lateFeeRule(dm_.mainADOC, item, &rule); });
    rate_->setValue(rule.ratePerMille);
    grace_->setValue(rule.graceDays);
    cap_->setValue(rule.capPercent);
    rate_->setFocus();
}

void TznjszForm::confirm() {
    // The values are positional and must follow the field order of LateFeeRule: rate, grace days,
    // cap.
    const LateFeeRule rule{rate_->value(), grace_->value(), cap_->value()};
    const QString refusal = checkLateFeeRule(rule);
    if (!refusal.isEmpty()) {
        ui::showOutcome(this, Outcome::error(refusal));
        return;
    }
    // The dialog closes only when the save ran through; otherwise it stays open with the values
    // still in the boxes.
    if (runGuarded(this, [&] { saveLateFeeRule(dm_.mainADOC, item_, rule); })) accept();
}
