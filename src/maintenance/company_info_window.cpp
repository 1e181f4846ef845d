/*
 * Shows the company record in five text boxes and writes it back on OK. prepare must succeed
 * before the window opens; save passes the raw texts to CompanyInfo, which trims and checks them,
 * and the window closes only on a successful outcome. Database errors are caught by runGuarded,
 * while refused input comes back as an Outcome, so the two are handled separately.
 */
#include "maintenance/company_info_window.h"

#include "maintenance/dialog_support.h"
#include "ui/dialog_buttons.h"
#include "ui/form_support.h"
#include "ui/enter_focus.h"
#include "ui/message_box.h"
#include "ui/input_methods.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>


TyhxxForm::TyhxxForm(TzavuriDMForm& dm, QWidget* parent) : QDialog(parent), logic_(dm) {
    setObjectName(QStringLiteral("TyhxxForm"));
    setWindowTitle(QStringLiteral("用户信息设置"));
    auto* group = new QGroupBox(QStringLiteral("公司信息"), this);
    name_ = addNamedBox(group, QStringLiteral("Edit_yhmc"), 260);
    // Ties the box to the CompanyField value that an Outcome can carry; a save refused for an
    // empty name carries CompanyField::Name.
    ui::mapField(this, CompanyField::Name, name_);
    phone_ = addNamedBox(group, QStringLiteral("Edit_lxdh"), 260);
    ui::mapField(this, CompanyField::Phone, phone_);
    mail_ = addNamedBox(group, QStringLiteral("Edit_dzyx"), 260);
    ui::mapField(this, CompanyField::Mail, mail_);
    web_ = addNamedBox(group, QStringLiteral("Edit_gswz"), 260);
    ui::mapField(this, CompanyField::Web, web_);
    address_ = addNamedBox(group, QStringLiteral("Edit_lxdz"), 260);
    ui::mapField(this, CompanyField::Address, address_);
    auto* grid = new QGridLayout(group);
    addCaptionedRows(grid, {{QStringLiteral("公司名称："), name_}, {QStringLiteral("联系电话："), phone_},
                            {QStringLiteral("电子邮箱："), mail_}, {QStringLiteral("公司网址："), web_},
                            {QStringLiteral("联系地址："), address_}});
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    ok_ = addOkCancelRow(this, layout, [this] { save(); }).ok;
    // Keeps the dialog at its layout's preferred size, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    ui::EnterMovesFocus::install(this);
    ui::usePreferredInputMethodInTextBoxes(this);
}

bool TyhxxForm::prepare() {
    CompanyValues v;
    // The boxes are filled only after the load has succeeded; a failure leaves their texts as they
    // were.
    if (!runGuarded(this, [&] { v = logic_.load(); })) return false;
    name_->setText(v.name);
    phone_->setText(v.phone);
    mail_->setText(v.mail);
    web_->setText(v.web);
    address_->setText(v.address);
    name_->setFocus();
    return true;
}

void TyhxxForm::save() {
    const CompanyValues v{name_->text(), phone_->text(), mail_->text(), web_->text(), address_->text()};
    Outcome outcome;
    // False means the save threw, so outcome was never assigned and must not be shown.
    if (!runGuarded(this, [&] { outcome = logic_.save(v); })) return;
    ui::showOutcome(this, outcome);
    // A refused save keeps the window open with the typed texts for correction.
    if (!outcome.ok) return;
    // Sends the name held by logic_, not the box's text: " ABC " typed in the box is announced as
    // "ABC".
    emit companyChanged(logic_.currentName());
    accept();
}
