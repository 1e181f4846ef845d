/*
 * Shows the operator list beside the rights of its current operator, with a tick list that
 * summarises those rights by category. Changes go through OperatorAdmin to the datasets, and the
 * datasets' signals bring them back to the category list, so the ticks are derived from the rows
 * and never kept separately. Two flags hold off unwanted signals: active_ ignores row changes
 * outside the time between prepare() and done(), and refreshing_ ignores those the category list
 * emits while it is being refilled. prepare() must succeed before the window is shown.
 */
#include "maintenance/operator_rights_window.h"

#include "maintenance/new_operator_dialog.h"

#include "maintenance/dialog_support.h"
#include "ui/dialog_buttons.h"
#include "ui/form_support.h"
#include "storage/dataset.h"
#include "ui/enter_focus.h"
#include "ui/message_box.h"
#include "ui/modal.h"
#include "ui/striped_grid.h"
#include "ui/input_methods.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>


TczyszForm::TczyszForm(TzavuriDMForm& dm, QWidget* parent) : QDialog(parent), logic_(dm) {
    setObjectName(QStringLiteral("TczyszForm"));
    setWindowTitle(QStringLiteral("操作人员权限设置"));

    operators_ = new ui::StripedGrid(this);
    operators_->setObjectName(QStringLiteral("DBGrid_czry"));
    operators_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    operators_->setDataset(logic_.operators());
    operators_->setVisibleColumnWidths({80});
    operators_->setFixedWidth(140);

    rights_ = new ui::StripedGrid(this);
    rights_->setObjectName(QStringLiteral("DBGrid_czqx"));
    rights_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    rights_->setDataset(logic_.permissions());
    rights_->setColumnLayout({QStringLiteral("操作人员")}, {125, 150, 80});

    categories_ = new QListWidget(this);
    categories_->setObjectName(QStringLiteral("ListBox_gnlb"));
    categories_->setToolTip(QStringLiteral("勾选类别即授予该类别的全部功能"));

    add_ = new QPushButton(QStringLiteral("增加"), this);
    delete_ = new QPushButton(QStringLiteral("删除"), this);
    // In a dialog, push buttons are auto-default, so Enter could otherwise trigger adding or
    // deleting.
    for (QPushButton* b : {add_, delete_}) b->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(add_);
    buttons->addWidget(delete_);
    auto* left = new QVBoxLayout;
    left->addWidget(operators_, 3);
    left->addWidget(categories_, 2);
    left->addLayout(buttons);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left);
    layout->addWidget(rights_, 1);
    setFixedSize(560, 440);

    // Shares logic_ with this window, so an operator added there appears here once addOperator()
    // reopens the lists.
    addDialog_ = new TczyxxForm(logic_, this);

    // The rights shown follow the operator list's current row, whether moved by mouse or keys.
    connect(logic_.operators(), &Dataset::currentChanged, this,
            [this](int row) {
                // active_ is still false while prepare() opens the list, so row changes signalled
                // during that load do not load the rights a second time.
                if (active_) runGuarded(this, [&] { logic_.showOperatorAt(row); });
            });
    connect(rights_, &QAbstractItemView::clicked, this, &TczyszForm::permissionClicked);
    connect(logic_.permissions(), &Dataset::reset, this, &TczyszForm::refreshCategories);
    connect(logic_.permissions(), &Dataset::rowChanged, this, &TczyszForm::refreshCategories);
    connect(categories_, &QListWidget::itemChanged, this, &TczyszForm::categoryTicked);
    // Picking a category shows its first function.
    connect(categories_, &QListWidget::currentRowChanged, this, [this](int row) {
        if (refreshing_ || row < 0) return;
        Dataset* rights = logic_.permissions();
        const QString name = categories_->item(row)->text();
        for (int r = 0; rights->isOpen() && r < rights->recordCount(); ++r)
            if (rights->value(r, QStringLiteral("系统功能类别")).toString() == name) {
                rights_->scrollTo(rights_->model()->index(r, 0), QAbstractItemView::PositionAtTop);
                break;
            }
    });
    connect(add_, &QPushButton::clicked, this, &TczyszForm::addOperator);
    connect(delete_, &QPushButton::clicked, this, &TczyszForm::deleteOperator);
}

bool TczyszForm::prepare() {
    // active_ is set only after open() has returned without failing; on failure it stays false,
    // and done() then has nothing to close.
    active_ = runGuarded(this, [&] { logic_.open(); });
    // The functions listed by category, each category's in the catalogue's order.
    const int category = logic_.permissions()->fieldIndex(QStringLiteral("系统功能类别"));
    if (active_ && category >= 0) rights_->sortBy(category, Qt::AscendingOrder);
    return active_;
}

void TczyszForm::permissionClicked(const QModelIndex& index) {
    Dataset* rights = logic_.permissions();
    // Only a click in the 操作权限 column flips a right; clicks in other columns just select.
    if (!index.isValid() || index.column() != rights->fieldIndex(QStringLiteral("操作权限"))) return;
    runGuarded(this, [&] { logic_.togglePermission(index.row()); });
}

void TczyszForm::refreshCategories() {
    // Setting an item's text or tick emits itemChanged, which would reach categoryTicked() and be
    // taken for the user's own tick.
    refreshing_ = true;
    const QList<OperatorAdmin::Category> groups = logic_.categories();
    // Items are rebuilt only when the number of categories differs. Otherwise they are reused and
    // rewritten below, which keeps the list's selection and scroll position while rights are
    // toggled.
    if (categories_->count() != groups.size()) {
        categories_->clear();
        for (const auto& g : groups) {
            auto* item = new QListWidgetItem(g.name, categories_);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        }
    }
    for (int i = 0; i < groups.size(); ++i) {
        QListWidgetItem* item = categories_->item(i);
        const auto& g = groups[i];
        item->setText(g.name);
        // Of 5 functions, 0 granted gives an empty tick, 5 a full one and 3 a partial one.
        item->setCheckState(g.granted == 0 ? Qt::Unchecked
                                           : (g.granted == g.functions ? Qt::Checked : Qt::PartiallyChecked));
        item->setToolTip(QStringLiteral("%1：已授予 %2 项，共 %3 项").arg(g.name).arg(g.granted).arg(g.functions));
    }
    refreshing_ = false;
}

void TczyszForm::categoryTicked(QListWidgetItem* item) {
    // A click never produces a partial tick, as the items are not user-tristate: clicking a partly
    // ticked category makes it checked and so grants all of it.
    if (refreshing_ || !item || item->checkState() == Qt::PartiallyChecked) return;
    // Read before any row changes, because refreshCategories() is connected to the rights'
    // rowChanged and can rewrite this tick while the rows are being worked through.
    const bool granted = item->checkState() == Qt::Checked;
    runGuarded(this, [&] { logic_.setCategoryGranted(item->text(), granted); });
    // Brings the ticks back in line with the rows even when the call failed or changed nothing.
    refreshCategories();
}

void TczyszForm::addOperator() {
    addDialog_->prepare();
    ui::execModal(*addDialog_);
}

void TczyszForm::deleteOperator() {
    // Checked before asking, so no question appears when the list has no operator to delete.
    if (!logic_.canDelete()) return;
    if (!ui::askOkCancel(this, QStringLiteral("您确定删除本记录吗？"))) return;
    runGuarded(this, [&] { ui::showOutcome(this, logic_.deleteCurrentOperator()); });
}

// Accepting, rejecting and the title bar's close button all end here, which makes it the one place
// to send the edits. Clearing active_ keeps a further call from closing the lists again.
void TczyszForm::done(int result) {
    if (active_) runGuarded(this, [&] { logic_.close(); });
    active_ = false;
    QDialog::done(result);
}
