/*
 * Collects a ledger name and remarks in a small fixed-size form, and accepts them only after the
 * billing logic has passed the name. setup() has to run before each showing, because the boxes and
 * the confirmed flag keep their values from the last one. Once the form is closed, confirmed()
 * tells whether ledgerName() and remarks() may be used.
 */
#include "billing/new_ledger_dialog.h"

#include "billing/fee_batch.h"
#include "ui/dialog_buttons.h"
#include "ui/form_support.h"
#include "ui/enter_focus.h"
#include "ui/message_box.h"
#include "ui/input_methods.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TwyftzdaForm::TwyftzdaForm(FeeBatch& logic, QWidget* parent) : QDialog(parent), logic_(logic) {
    setObjectName(QStringLiteral("TwyftzdaForm"));
    setWindowTitle(QStringLiteral("物业费台帐档案"));
    name_ = new QLineEdit(this);
    name_->setObjectName(QStringLiteral("Edit_damc"));
    ui::mapField(this, BatchField::LedgerName, name_);
    name_->setMinimumWidth(260);
    remarks_ = new QPlainTextEdit(this);
    remarks_->setFixedHeight(90);
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("档案名称："), this), 0, 0);
    grid->addWidget(name_, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("档案备注："), this), 1, 0, Qt::AlignTop);
    grid->addWidget(remarks_, 1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    ok_ = addOkCancelRow(this, layout, [this] { confirm(); }).ok;
    layout->setSizeConstraint(QLayout::SetFixedSize);
    ui::EnterMovesFocus::install(this);
    ui::usePreferredInputMethodInTextBoxes(this);
}

void TwyftzdaForm::setup(const QString& defaultName) {
    // Without this reset, a form confirmed once and cancelled the next time would still report
    // confirmed().
    confirmed_ = false;
    name_->setText(defaultName);
    remarks_->clear();
    name_->setFocus();
}

QString TwyftzdaForm::ledgerName() const { return name_->text().trimmed(); }

QString TwyftzdaForm::remarks() const { return remarks_->toPlainText().trimmed(); }

void TwyftzdaForm::confirm() {
    Outcome outcome;
    // When the check itself fails, outcome still holds its default value, so it must not be read.
    if (!runGuarded(this, [&] { outcome = logic_.checkLedgerName(name_->text()); })) return;
    if (!outcome.ok) {
        ui::showOutcome(this, outcome);
        return;
    }
    // Set before accept(), whose signals may reach code that reads confirmed().
    confirmed_ = true;
    accept();
}
