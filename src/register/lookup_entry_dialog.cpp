/*
 * Takes the text of one lookup entry, new or existing. startAdd() or startEdit() must run before
 * the dialog is shown, as they set the list kind and the mode that save() passes to logic_
 * together with the typed text.
 */
#include "register/lookup_entry_dialog.h"

#include "ui/form_support.h"
#include "ui/enter_focus.h"
#include "ui/message_box.h"
#include "ui/input_methods.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TcsszForm::TcsszForm(PropertySetup& logic, QWidget* parent) : QDialog(parent), logic_(logic) {
    setObjectName(QStringLiteral("TcsszForm"));
    setWindowTitle(QStringLiteral("参数设置"));
    heading_ = new QLabel(this);
    heading_->setObjectName(QStringLiteral("Label_title"));
    QFont f = heading_->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 2);
    heading_->setFont(f);
    heading_->setAlignment(Qt::AlignCenter);
    text_ = new QLineEdit(this);
    text_->setObjectName(QStringLiteral("Edit_lx"));
    ui::mapField(this, PropertyField::LookupText, text_);
    text_->setMinimumWidth(220);
    auto* grid = new QGridLayout;
    addCaptionedRows(grid, {{QStringLiteral("类型："), text_}});
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading_);
    layout->addLayout(grid);
    ok_ = addDialogButtons(this, layout, QStringLiteral("确定"));
    // The window follows its size hint, so it adapts to the heading and cannot be resized by hand.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(ok_, &QPushButton::clicked, this, &TcsszForm::save);
    ui::EnterMovesFocus::install(this);
    ui::usePreferredInputMethodInTextBoxes(this);
}

void TcsszForm::startAdd(int kind) {
    kind_ = kind;
    mode_ = EditMode::Add;
    heading_->setText(PropertySetup::lookupNames().value(kind));
    text_->clear();
    text_->setFocus();
}

// Checks for a row before touching any field. The text comes from the current row of logic_; the
// dialog keeps no key of its own.
bool TcsszForm::startEdit(int kind) {
    if (!logic_.hasLookupRow()) return false;
    kind_ = kind;
    mode_ = EditMode::Edit;
    heading_->setText(PropertySetup::lookupNames().value(kind));
    text_->setText(logic_.currentLookupText());
    text_->setFocus();
    return true;
}

void TcsszForm::save() {
    Outcome outcome;
    // After a failed call outcome was never filled in, so there is nothing to show and the dialog
    // stays open.
    if (!runGuarded(this, [&] { outcome = logic_.saveLookupItem(kind_, mode_, text_->text()); })) return;
    ui::showOutcome(this, outcome);
    if (outcome.ok) accept();
}
