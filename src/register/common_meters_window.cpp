#include "register/common_meters_window.h"

#include "ui/form_support.h"
#include "register/common_meter_dialog.h"
#include "register/meter_users_dialog.h"
#include "ui/message_box.h"
#include "ui/modal.h"
#include "ui/striped_grid.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

TgybszForm::TgybszForm(TzavuriDMForm& dm, QWidget* parent) : QDialog(parent), logic_(dm) {
    setObjectName(QStringLiteral("TgybszForm"));
    setWindowTitle(QStringLiteral("公用表设置"));
    meterDialog_ = new TgbxxForm(logic_, this);
    userDialog_ = new TgbyhForm(logic_, this);

    auto* meterGroup = new QGroupBox(QStringLiteral("公表信息"), this);
    addMeter_ = new QPushButton(QStringLiteral("添加"), meterGroup);
    editMeter_ = new QPushButton(QStringLiteral("修改"), meterGroup);
    deleteMeter_ = new QPushButton(QStringLiteral("删除"), meterGroup);
    meters_ = new ui::StripedGrid(meterGroup);
    meters_->setObjectName(QStringLiteral("DBGrid1"));
    meters_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    meters_->setDataset(logic_.meters());
    meters_->setVisibleColumnWidths({80, 90, 74});
    auto* meterButtons = new QHBoxLayout;
    for (QPushButton* b : {addMeter_, editMeter_, deleteMeter_}) meterButtons->addWidget(b);
    meterButtons->addStretch();
    auto* meterLayout = new QVBoxLayout(meterGroup);
    meterLayout->addLayout(meterButtons);
    meterLayout->addWidget(meters_);

    userGroup_ = new QGroupBox(QStringLiteral("分摊公表的用户"), this);
    addUser_ = new QPushButton(QStringLiteral("添加"), userGroup_);
    deleteUser_ = new QPushButton(QStringLiteral("删除"), userGroup_);
    users_ = new ui::StripedGrid(userGroup_);
    users_->setObjectName(QStringLiteral("DBGrid2"));
    users_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    users_->setDataset(logic_.users());
    users_->setVisibleColumnWidths({74, 80, 90});
    auto* userButtons = new QHBoxLayout;
    for (QPushButton* b : {addUser_, deleteUser_}) userButtons->addWidget(b);
    userButtons->addStretch();
    auto* userLayout = new QVBoxLayout(userGroup_);
    userLayout->addLayout(userButtons);
    userLayout->addWidget(users_);

    for (QPushButton* b : {addMeter_, editMeter_, deleteMeter_, addUser_, deleteUser_}) b->setAutoDefault(false);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(meterGroup);
    layout->addWidget(userGroup_);
    setFixedSize(660, 400);

    connect(addMeter_, &QPushButton::clicked, this, &TgybszForm::addMeter);
    connect(editMeter_, &QPushButton::clicked, this, &TgybszForm::editMeter);
    connect(meters_, &ui::StripedGrid::rowDoubleClicked, this, &TgybszForm::editMeter);
    connect(deleteMeter_, &QPushButton::clicked, this, &TgybszForm::deleteMeter);
    connect(meters_, &QAbstractItemView::clicked, this, [this] {
        runGuarded(this, [&] { logic_.showUsersOfCurrentMeter(); });
        showUsers();
    });
    connect(addUser_, &QPushButton::clicked, this, &TgybszForm::addUsers);
    connect(deleteUser_, &QPushButton::clicked, this, &TgybszForm::deleteUser);
}

void TgybszForm::openFor(const QString& itemName) {
    logic_.openWindow(itemName);
    setWindowTitle(logic_.windowCaption());
    showUsers();
}

void TgybszForm::showUsers() { userGroup_->setTitle(logic_.usersCaption()); }

void TgybszForm::addMeter() {
    meterDialog_->startAdd();
    ui::execModal(*meterDialog_);
    showUsers();
}

void TgybszForm::editMeter() {
    if (!meterDialog_->startEdit()) return;
    ui::execModal(*meterDialog_);
    showUsers();
}

void TgybszForm::deleteMeter() {
    runGuarded(this, [&] {
        ui::showOutcome(this, logic_.deleteCurrentMeter([this](const QString& q) { return ui::askOkCancel(this, q); }));
    });
    showUsers();
}

void TgybszForm::addUsers() {
    if (!userDialog_->prepare()) return;
    ui::execModal(*userDialog_);
    showUsers();
}

void TgybszForm::deleteUser() {
    runGuarded(this, [&] {
        ui::showOutcome(this, logic_.deleteCurrentUser([this](const QString& q) { return ui::askOkCancel(this, q); }));
    });
}

void TgybszForm::done(int result) {
    logic_.closeWindow();
    QDialog::done(result);
}
