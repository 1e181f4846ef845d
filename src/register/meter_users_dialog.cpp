/*
 * Lets the operator choose houses to add as users of a common meter. prepare() must return true
 * before the window is shown. After that the tree, the search box and the check box each pass
 * their condition to picker_, whose candidates the grid displays. confirm() has the picker store
 * the choice, and done() ends the picker's work however the window closes.
 */
#include "register/meter_users_dialog.h"

#include "ui/form_support.h"
#include "estate/house_tree_view.h"
#include "storage/dataset.h"
#include "ui/striped_grid.h"
#include "ui/input_methods.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

TgbyhForm::TgbyhForm(CommonMeterSetup& setup, QWidget* parent) : QDialog(parent), picker_(setup) {
    setObjectName(QStringLiteral("TgbyhForm"));
    setWindowTitle(QStringLiteral("添加公表用户"));

    auto* treeGroup = new QGroupBox(QStringLiteral("楼宇名称"), this);
    tree_ = new QTreeWidget(treeGroup);
    tree_->setObjectName(QStringLiteral("TreeView1"));
    auto* treeLayout = new QVBoxLayout(treeGroup);
    treeLayout->addWidget(tree_);
    treeGroup->setFixedWidth(200);

    meter_ = new QLabel(this);
    onlyOccupied_ = new QCheckBox(QStringLiteral("只添加有住户的房屋"), this);
    search_ = new QLineEdit(this);
    search_->setObjectName(QStringLiteral("Edit_cx"));
    searchButton_ = new QPushButton(QStringLiteral("查询"), this);
    ok_ = new QPushButton(QStringLiteral("确定"), this);
    // Buttons in a QDialog are auto-default unless told otherwise, and Enter in the search box
    // would press one of them.
    for (QPushButton* b : {searchButton_, ok_}) b->setAutoDefault(false);
    grid_ = new ui::StripedGrid(this);
    grid_->setObjectName(QStringLiteral("DBGrid1"));
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setDataset(picker_.candidates());
    grid_->setColumnLayout({QStringLiteral("小区名称"), QStringLiteral("楼宇名称")}, {105, 105, 105});

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("公表编号："), this));
    top->addWidget(meter_);
    top->addSpacing(16);
    top->addWidget(onlyOccupied_);
    top->addStretch();
    auto* searchRow = new QHBoxLayout;
    searchRow->addWidget(new QLabel(QStringLiteral("门牌号/姓名："), this));
    searchRow->addWidget(search_, 1);
    searchRow->addWidget(searchButton_);
    searchRow->addWidget(ok_);
    auto* right = new QVBoxLayout;
    right->addLayout(top);
    right->addLayout(searchRow);
    right->addWidget(new QLabel(QStringLiteral("注：已存在的业主将不能重复添加！"), this));
    right->addWidget(grid_, 1);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(treeGroup);
    layout->addLayout(right, 1);
    setFixedSize(620, 420);

    connect(tree_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { treeClicked(item); });
    // textEdited fires for typing only, so the clear() in prepare() does not start a search.
    connect(search_, &QLineEdit::textEdited, this, [this] { picker_.search(search_->text()); });
    connect(searchButton_, &QPushButton::clicked, this, [this] { picker_.search(search_->text()); });
    connect(onlyOccupied_, &QCheckBox::toggled, this, [this](bool on) { picker_.setOnlyOccupied(on); });
    connect(ok_, &QPushButton::clicked, this, &TgbyhForm::confirm);
    ui::usePreferredInputMethodInTextBoxes(this);
}

bool TgbyhForm::prepare() {
    // The result of runGuarded() is not enough here: when start() returns false the lambda still
    // ends normally. The flag is set last, so a refused start and an exception while loading the
    // tree both give false.
    bool started = false;
    runGuarded(this, [&] {
        if (!picker_.start()) return;
        fillEstateBuildingTree(tree_, picker_.loadTree());
        started = true;
    });
    if (!started) return false;
    search_->clear();
    onlyOccupied_->setChecked(true);
    // setChecked() emits toggled only on a change. If the box was already ticked, the picker would
    // not hear of it without this call.
    picker_.setOnlyOccupied(true);
    meter_->setText(picker_.meterCode());
    return true;
}

void TgbyhForm::treeClicked(QTreeWidgetItem* item) {
    if (!item) return;
    runGuarded(this, [&] { picker_.filterByNode(houseTreeNode(item)); });
}

void TgbyhForm::confirm() {
    if (runGuarded(this, [&] { picker_.confirm(); })) accept();
}

// accept() and reject() both end here, so cancel() also runs after a successful confirm(). Its
// result is ignored, so that the window closes even if it fails.
void TgbyhForm::done(int result) {
    runGuarded(this, [&] { picker_.cancel(); });
    QDialog::done(result);
}
