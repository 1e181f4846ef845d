/*
 * Lets the cashier pick a house, choose which of its unpaid fee rows to pay, and collect the
 * money, with the rules left to the logic_ object. Widget signals are passed to logic_, and
 * showFigures() then redraws every label and the amount box from its figures, so the widgets hold
 * no sums of their own. Either prepare() or prepareForHouse() has to run before the window is
 * shown; both go through common(), which resets the logic and the controls while quiet_ mutes the
 * handlers. collect() runs check, question, payment and printing in that order, and done() closes
 * the logic's lists however the window ends.
 */
#include "collection/fee_collection_window.h"

#include "collection/collection_datasets.h"
#include "collection/late_fee_waiver_dialog.h"
#include "collection/discount_dialog.h"

#include "common/dates.h"
#include "common/id_number.h"
#include "estate/estate_changes.h"
#include "estate/house_list_filters.h"
#include "estate/house_tree.h"
#include "estate/house_tree_view.h"
#include "estate/estate_datasets.h"
#include "ui/form_support.h"
#include "collection/collection_reports.h"
#include "reports/report_form.h"
#include "storage/dataset.h"
#include "storage/zavuriDM.h"
#include "ui/dataset_model.h"
#include "ui/input_methods.h"
#include "ui/message_box.h"
#include "ui/permission.h"
#include "ui/modal.h"
#include "ui/money_edit.h"
#include "ui/striped_grid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The texts double as the keys of figures_, which showFigures() and the amount handler look up
// with at(), so a change here, even in the padding spaces, has to be made there too. Position
// matters as well: it decides the grid cell and the colour of each value.
const char* const kFigureCaptions[] = {"帐单号：",   "业主姓名：", "门牌号：",   "帐户余额：", "欠费笔数：",
                                       "欠费合计：", "选定笔数：", "选定金额：", "应收金额：", "优惠金额：",
                                       "找    零：", "滞纳金：",   "减免滞纳金："};

QLabel* redLabel(QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    return l;
}

}  // namespace

// ---------------------------------------------------------------- collection window

TsqwyfForm::TsqwyfForm(TzavuriDMForm& dm, QWidget* parent) : QDialog(parent), dm_(dm), logic_(dm) {
    setWindowTitle(QStringLiteral("收取物业费"));
    // Both dialogs work on the same logic_ as the window, so what they change is already in its
    // figures when they close. They are built once and refreshed by setup() before each showing.
    discountDialog_ = new collection::TyhxxForm(logic_, this);
    waiverDialog_ = new TjmznjForm(logic_, this);
    auto* root = new QVBoxLayout(this);

    // The house selection panel.
    panel_ = new QWidget(this);
    auto* ph = new QHBoxLayout(panel_);
    ph->setContentsMargins(0, 0, 0, 0);
    auto* treeBox = new QGroupBox(QStringLiteral("选择楼宇"), panel_);
    auto* tv = new QVBoxLayout(treeBox);
    tree_ = new QTreeWidget(treeBox);
    tree_->setHeaderHidden(true);
    tv->addWidget(tree_);
    treeBox->setFixedWidth(170);
    ph->addWidget(treeBox);
    auto* houseBox = new QGroupBox(QStringLiteral("选择业主"), panel_);
    auto* hv = new QVBoxLayout(houseBox);
    auto* find = new QHBoxLayout;
    findHouse_ = new QLineEdit(houseBox);
    findOwner_ = new QLineEdit(houseBox);
    findPhone_ = new QLineEdit(houseBox);
    auto* filter = new QPushButton(QStringLiteral("过滤"), houseBox);
    find->addWidget(new QLabel(QStringLiteral("门牌号："), houseBox));
    find->addWidget(findHouse_);
    find->addWidget(new QLabel(QStringLiteral("业主姓名："), houseBox));
    find->addWidget(findOwner_);
    find->addWidget(new QLabel(QStringLiteral("手机/电话："), houseBox));
    find->addWidget(findPhone_);
    find->addWidget(filter);
    hv->addLayout(find);
    houseGrid_ = new ui::StripedGrid(houseBox);
    // The list is attached while it may still be closed; prepare() opens it later, and the
    // handlers below check isOpen() before using it.
    houseGrid_->setDataset(logic_.houseList());
    houseGrid_->setVisibleColumnWidths({70, 90, 70, 70, 80, 80, 120, 60, 70});
    // The identity number shown as on the owner card: enough to recognise, not to copy.
    houseGrid_->datasetModel()->setDisplayText(QStringLiteral("身份证号"), [](const QVariant& v) {
        return maskIdNumber(v.toString());
    });
    hv->addWidget(houseGrid_);
    ph->addWidget(houseBox, 1);
    root->addWidget(panel_, 1);

    // The selection bar.
    auto* bar = new QHBoxLayout;
    allMonths_ = new QRadioButton(QStringLiteral("所有月份"), this);
    oneMonth_ = new QRadioButton(QStringLiteral("指定月份"), this);
    month_ = new QLineEdit(this);
    month_->setObjectName(QStringLiteral("monthBox"));
    ui::mapField(this, CollectionField::Month, month_);
    // A "0" in a Qt mask permits a digit but doesn't require one, so an incomplete month can still
    // be entered, and the mask doesn't limit the month to 12. That is why checkMonth() runs when
    // editing ends.
    month_->setInputMask(QStringLiteral("0000-00"));
    month_->setFixedWidth(70);
    allItems_ = new QRadioButton(QStringLiteral("所有费项"), this);
    oneItem_ = new QRadioButton(QStringLiteral("指定费项"), this);
    item_ = new QComboBox(this);
    item_->setMinimumWidth(110);
    auto* selectAll = new QPushButton(QStringLiteral("全选"), this);
    auto* clear = new QPushButton(QStringLiteral("重选"), this);
    // Radio buttons exclude each other among siblings of one parent. Adding them to these layouts
    // moves them into two separate containers, so the month pair and the fee item pair are chosen
    // independently; with a single parent, picking a month option would clear the item option.
    auto* months = new QWidget(this);
    auto* mh = new QHBoxLayout(months);
    mh->setContentsMargins(0, 0, 0, 0);
    mh->addWidget(allMonths_);
    mh->addWidget(oneMonth_);
    mh->addWidget(month_);
    auto* items = new QWidget(this);
    auto* ih = new QHBoxLayout(items);
    ih->setContentsMargins(0, 0, 0, 0);
    ih->addWidget(allItems_);
    ih->addWidget(oneItem_);
    ih->addWidget(item_);
    bar->addWidget(months);
    bar->addWidget(items);
    bar->addStretch(1);
    bar->addWidget(selectAll);
    bar->addWidget(clear);
    root->addLayout(bar);

    workGrid_ = new ui::StripedGrid(this);
    workGrid_->setDataset(logic_.workList());
    workGrid_->setColumnLayout({QStringLiteral("编号")}, {40, 80, 60, 60, 60, 65, 65, 65, 65, 60, 140});
    workGrid_->stripedDelegate()->setStriped(false);  // the cell rules and the focused cell, no stripes
    workGrid_->setContextMenuPolicy(Qt::CustomContextMenu);
    root->addWidget(workGrid_, 1);

    // Figures and payment.
    auto* pay = new QGroupBox(this);
    auto* pg = new QGridLayout(pay);
    int cell = 0;
    // Four caption and value pairs go on each grid row. 应收金额 has index 8, so its caption lands in
    // row 2, column 0 and its value in column 1; the last caption, index 12, starts row 3.
    for (const char* c : kFigureCaptions) {
        const QString caption = QString::fromUtf8(c);
        // The first four values describe the receipt and the house, and the red ones from index 4
        // on are the fee figures. Inserting a caption near the front shifts this boundary.
        QLabel* value = cell >= 4 ? redLabel(pay) : new QLabel(pay);
        if (cell == 0) value->setStyleSheet(QStringLiteral("color: blue; font-weight: bold;"));
        figures_[caption] = value;
        pg->addWidget(new QLabel(caption, pay), cell / 4, (cell % 4) * 2, Qt::AlignRight);
        pg->addWidget(value, cell / 4, (cell % 4) * 2 + 1);
        ++cell;
    }
    // The first row below the figures: 13 captions give 13 / 4 + 1 = 4, and the figures end in row
    // 3.
    int row = cell / 4 + 1;
    method_ = new QComboBox(pay);
    method_->setObjectName(QStringLiteral("ComboBox3"));
    ui::mapField(this, CollectionField::Method, method_);
    amountCaption_ = new QLabel(QStringLiteral("收款金额："), pay);
    amount_ = new ui::MoneyEdit(pay);
    amount_->setObjectName(QStringLiteral("CurrencyEdit1"));
    ui::mapField(this, CollectionField::Amount, amount_);
    amount_->setAllowNegative(true);
    remark_ = new QLineEdit(pay);
    print_ = new QCheckBox(QStringLiteral("打印收款单"), pay);
    print_->setChecked(true);
    auto* discountButton = new QPushButton(QStringLiteral("优惠"), pay);
    auto* waiverButton = new QPushButton(QStringLiteral("减免滞纳金"), pay);
    auto* collectButton = collect_ = new QPushButton(QStringLiteral("收款"), pay);
    pg->addWidget(new QLabel(QStringLiteral("收款方式："), pay), row, 0, Qt::AlignRight);
    pg->addWidget(method_, row, 1);
    pg->addWidget(amountCaption_, row, 2, Qt::AlignRight);
    pg->addWidget(amount_, row, 3);
    pg->addWidget(new QLabel(QStringLiteral("备    注："), pay), row, 4, Qt::AlignRight);
    pg->addWidget(remark_, row, 5, 1, 3);
    ++row;
    pg->addWidget(print_, row, 1);
    pg->addWidget(waiverButton, row, 4);
    pg->addWidget(discountButton, row, 5);
    pg->addWidget(collectButton, row, 7);
    root->addWidget(pay);
    setFixedWidth(820);

    // Behaviour.
    for (QRadioButton* b : {allMonths_, oneMonth_, allItems_, oneItem_})
        connect(b, &QRadioButton::clicked, this, [this] { rebuildSelection(); });
    connect(item_, &QComboBox::activated, this, [this] { rebuildSelection(); });
    // An invalid month stops here, so the list keeps the filter and ticks it had.
    connect(month_, &QLineEdit::editingFinished, this, [this] {
        const Outcome o = FeeCollection::checkMonth(month_->text());
        if (!o.ok) {
            ui::showOutcome(this, o);
            return;
        }
        rebuildSelection();
    });
    connect(selectAll, &QPushButton::clicked, this, [this] {
        runGuarded(this, [this] { logic_.selectAll(); });
        showFigures();
    });
    connect(clear, &QPushButton::clicked, this, [this] {
        runGuarded(this, [this] { logic_.clearSelection(); });
        showFigures();
    });
    connect(workGrid_, &QAbstractItemView::clicked, this,
            [this](const QModelIndex& idx) { clickWorkCell(idx.row(), idx.column()); });
    connect(workGrid_, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        QMenu menu(this);
        menu.addAction(QStringLiteral("删除当前费用"), this, [this] { deleteRow(); });
        // For a scroll area Qt gives this position in viewport coordinates, so it is mapped from
        // the viewport and not from the grid itself.
        menu.exec(workGrid_->viewport()->mapToGlobal(pos));
    });
    connect(discountButton, &QPushButton::clicked, this, [this] { discount(); });
    connect(waiverButton, &QPushButton::clicked, this, [this] { waiveLateFee(); });
    connect(collectButton, &QPushButton::clicked, this, [this] { collect(); });
    // This signal also fires when common() clears and refills the box; quiet_ keeps
    // methodChanged() from acting on those half-filled states.
    connect(method_, &QComboBox::currentTextChanged, this, [this] { methodChanged(); });
    // textEdited is not sent for changes made by code, so showFigures() writing the amount box
    // doesn't come back here. Only the change label is updated, because a full showFigures() would
    // rewrite the box while the user is still typing in it.
    connect(amount_, &QLineEdit::textEdited, this, [this] {
        logic_.setAmount(amount_->moneyOrZero());
        figures_.at(QStringLiteral("找    零："))->setText(logic_.figures().change().toString());
    });
    // textChanged, not textEdited, so that remark_->clear() also empties the remark held by
    // logic_.
    connect(remark_, &QLineEdit::textChanged, this, [this](const QString& t) { logic_.setRemark(t); });
    connect(houseGrid_, &QAbstractItemView::clicked, this, [this] { houseClicked(); });
    connect(tree_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* it) { treeClicked(it); });
    connect(filter, &QPushButton::clicked, this, [this] { filterHouses(); });
    ui::usePreferredInputMethodInTextBoxes(this);

    // The keyboard path: the find boxes filter on Enter and go to the house list; Enter there
    // loads the house and goes to its fees; Space ticks or unticks the current fee row; Enter in
    // the amount goes to "收款", and Enter on a focused button presses it. No button is a default
    // one, so an Enter no control takes presses nothing.
    for (QPushButton* b : findChildren<QPushButton*>()) b->setAutoDefault(false);
    for (QLineEdit* box : {findHouse_, findOwner_, findPhone_})
        connect(box, &QLineEdit::returnPressed, this, [this] {
            filterHouses();
            houseGrid_->setFocus(Qt::TabFocusReason);
        });
    connect(amount_, &QLineEdit::returnPressed, this, [this] { collect_->setFocus(Qt::TabFocusReason); });
    // Covers moving through the tree with the arrow keys, which sends no itemClicked. The item is
    // null when the tree loses its current node, and treeClicked() ignores that.
    connect(tree_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* it) { treeClicked(it); });
    houseGrid_->installEventFilter(this);
    workGrid_->installEventFilter(this);
    // Tab then leaves the grid for the next control instead of stepping from cell to cell.
    houseGrid_->setTabKeyNavigation(false);
    workGrid_->setTabKeyNavigation(false);
}

// Handles the keys of the two grids before the grids see them. Returning true swallows the key, so
// the grid's own reaction to Enter or Space doesn't follow; other keys go on to the base class.
bool TsqwyfForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (watched == houseGrid_ && enter) {
            houseClicked();
            workGrid_->setFocus(Qt::TabFocusReason);
            return true;
        }
        // Space with a modifier is left to the grid. A plain Space is swallowed even when there is
        // no current row to tick.
        if (watched == workGrid_ && key->key() == Qt::Key_Space && key->modifiers() == Qt::NoModifier) {
            Dataset* ds = logic_.workList();
            const QModelIndex current = workGrid_->currentIndex();
            if (ds->isOpen() && current.isValid())
                clickWorkCell(current.row(), ds->fieldIndex(QStringLiteral("交费")));
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Resets the logic and the controls for both ways of opening. It has no guard of its own: callers
// run it inside runGuarded(), and prepareForHouse() loads its house only afterwards, since
// logic_.prepare() empties the working list.
void TsqwyfForm::common() {
    quiet_ = true;
    logic_.prepare();
    item_->clear();
    item_->addItems(logic_.feeItemNames());
    item_->setCurrentIndex(item_->count() > 0 ? 0 : -1);
    method_->clear();
    method_->addItems(logic_.paymentMethods());
    method_->setCurrentIndex(method_->count() > 0 ? 0 : -1);
    // The box's own signal is muted here, so the first method has to be handed over explicitly.
    logic_.setMethod(method_->currentText());
    for (QLineEdit* e : {findHouse_, findOwner_, findPhone_, remark_}) e->clear();
    // Only a starting value for 指定月份: the box stays disabled, and all months are shown until that
    // option is chosen.
    month_->setText(today().toString(QStringLiteral("yyyy-MM")));
    allMonths_->setChecked(true);
    allItems_->setChecked(true);
    month_->setEnabled(false);
    item_->setEnabled(false);
    quiet_ = false;
    // Now that quiet_ is off, this brings the amount box's enabled state and its caption into line
    // with the chosen method.
    methodChanged();
    showFigures();
}

// Opening without a house: the selection panel is shown and the house list opened. The panel and
// height are set even when loading failed; the caller learns of the failure from the result.
bool TsqwyfForm::prepare() {
    const bool prepared = runGuarded(this, [this] {
        common();
        fillEstateBuildingTree(tree_, loadEstateBuildingTree(dm_));
        logic_.openHouseList();
    });
    panel_->setVisible(true);
    setFixedHeight(680);
    findHouse_->setFocus(Qt::OtherFocusReason);
    return prepared;
}

// Opening for a known house, with the selection panel hidden and the window lower. On failure it
// returns false before the layout or the focus is touched.
bool TsqwyfForm::prepareForHouse(const QString& houseNumber) {
    if (!runGuarded(this, [this, &houseNumber] {
            common();
            logic_.loadHouse(houseNumber);
        }))
        return false;
    amount_->setMoney(logic_.figures().amount);
    showFigures();
    panel_->setVisible(false);
    setFixedHeight(450);
    workGrid_->setFocus(Qt::OtherFocusReason);
    return true;
}

void TsqwyfForm::showFigures() {
    const CollectionFigures& f = logic_.figures();
    auto set = [this](const char* c, const QString& text) { figures_.at(QString::fromUtf8(c))->setText(text); };
    set("帐单号：", f.receiptNumber);
    set("业主姓名：", f.ownerName);
    set("门牌号：", f.houseNumber);
    set("帐户余额：", f.balance.toString());
    set("欠费笔数：", QString::number(f.owedCount));
    set("欠费合计：", f.owedTotal.toString());
    set("选定笔数：", QString::number(f.selectedCount));
    set("选定金额：", f.selectedTotal.toString());
    set("应收金额：", f.due.toString());
    set("优惠金额：", f.discount.toString());
    set("找    零：", f.change().toString());
    set("滞纳金：", f.lateFee.toString());
    set("减免滞纳金：", f.lateFeeWaived.toString());
    amount_->setMoney(f.amount);
}

// Applies the filter options as they now stand. Ticks the user set by hand are lost, since
// setSelection() ticks the shown rows afresh.
void TsqwyfForm::rebuildSelection() {
    if (quiet_) return;
    month_->setEnabled(oneMonth_->isChecked());
    item_->setEnabled(oneItem_->isChecked());
    runGuarded(this, [this] {
        logic_.setSelection(oneMonth_->isChecked(), month_->text(), oneItem_->isChecked(), item_->currentText());
    });
    showFigures();
}

// Clicks outside the 交费 column do nothing. The grid column is compared with the dataset's field
// index, so the two numberings have to stay the same.
void TsqwyfForm::clickWorkCell(int row, int column) {
    Dataset* ds = logic_.workList();
    if (!ds->isOpen() || column != ds->fieldIndex(QStringLiteral("交费"))) return;
    runGuarded(this, [this, row] { logic_.toggle(row); });
    showFigures();
}

void TsqwyfForm::waiveLateFee() {
    if (logic_.figures().lateFee.isZero()) return;  // nothing to waive
    // The right is checked here because logic_.waiveLateFee() relies on its caller for it. The
    // zero test comes first, so nobody is asked for a permission when there is no late fee.
    if (!ui::ensurePermission(this, dm_, QStringLiteral("减免滞纳金"))) return;
    waiverDialog_->setup();
    if (ui::execModal(*waiverDialog_) == QDialog::Accepted) showFigures();
}

void TsqwyfForm::discount() {
    discountDialog_->setup();
    if (ui::execModal(*discountDialog_) == QDialog::Accepted) showFigures();
}

void TsqwyfForm::deleteRow() {
    // A refused outcome means the list is empty, and the menu entry then does nothing; otherwise
    // the message is the question to confirm.
    const Outcome q = logic_.deleteQuestion();
    if (!q.ok || !ui::askOkCancel(this, q.message)) return;
    runGuarded(this, [this] { logic_.deleteCurrent(); });
    showFigures();
}

// setMethod() has to come first: the editable state and the caption depend on it, and for 预收款 it
// changes the amount, which showFigures() then displays.
void TsqwyfForm::methodChanged() {
    if (quiet_) return;
    logic_.setMethod(method_->currentText());
    amount_->setEnabled(logic_.amountEditable());
    amountCaption_->setText(logic_.amountCaption());
    showFigures();
}

void TsqwyfForm::collect() {
    // Method and amount are taken from the controls once more, so the check sees what is on
    // screen. For 预收款 the amount is left alone, as setMethod() has just set it to the amount due.
    logic_.setMethod(method_->currentText());
    if (logic_.amountEditable()) logic_.setAmount(amount_->moneyOrZero());
    const Outcome check = logic_.checkPayment();
    if (!check.ok) {
        ui::showOutcome(this, check);
        return;
    }
    // When the check passes, its message is the confirmation question; declining leaves everything
    // as it was.
    if (!ui::askOkCancel(this, check.message)) return;
    PaymentResult result;
    const QString company = company_ ? company_() : QString();
    // On failure the window keeps its rows, ticks and amounts, so the user can try again.
    if (!runGuarded(this, [&] { result = logic_.pay(company); })) return;
    if (print_->isChecked()) {
        // Printing has a guard of its own because the payment is already written: a failed bill is
        // reported, and the steps below still run.
        runGuarded(this, [this, &result] {
            TjfdmxreportForm bill;
            fillFeeBill(bill, result.bill);
            Dataset* lines = ADODS_tmpjfdmx(dm_);
            // Closed and reopened so that the bill reads the lines pay() has just written and not
            // rows fetched earlier.
            lines->close();
            lines->open();
            bill.setDataset(lines);
            bill.preview(this);
        });
    }
    // Paying the house the front desk shows closes the window; the front desk follows the payment.
    const QString shown = EstateChanges::of(dm_.mainADOC).shownHouse();
    if (!shown.isEmpty() && shown == result.houseNumber) {
        accept();
        return;
    }
    runGuarded(this, [this] { logic_.clearForNextPayment(); });
    // The remark belonged to the paid house; clearing the box clears it in logic_ too, through
    // textChanged.
    remark_->clear();
    showFigures();
}

// Loads the house of the list's current record, for a click as well as for Enter from
// eventFilter(). The remark is cleared so that one typed for the previous house doesn't end up on
// this one's receipt.
void TsqwyfForm::houseClicked() {
    Dataset* list = logic_.houseList();
    if (!list->isOpen() || list->recordCount() == 0) return;
    const QString house = list->field(QStringLiteral("门牌号")).toString();
    runGuarded(this, [this, &house] { logic_.loadHouse(house); });
    remark_->clear();
    showFigures();
}

void TsqwyfForm::treeClicked(QTreeWidgetItem* item) {
    Dataset* list = logic_.houseList();
    // While prepare() fills the tree the list may not be open yet, so node changes at that point
    // are ignored.
    if (!item || !list->isOpen()) return;
    // The last argument is true for a top-level node and false for a node beneath one.
    filterByEstateOrBuilding(*list, item->text(0), item->parent() == nullptr);
}

// Passes the texts of the three find boxes together as one set of conditions, each tied to its own
// field of the house list.
void TsqwyfForm::filterHouses() {
    Dataset* list = logic_.houseList();
    if (!list->isOpen()) return;
    HouseListConditions c;
    c.containing = {{QStringLiteral("门牌号"), findHouse_->text()},
                    {QStringLiteral("业主姓名"), findOwner_->text()},
                    {QStringLiteral("手机"), findPhone_->text()}};
    applyHouseListConditions(*list, c);
}

// QDialog routes accept(), reject() and the title bar's close button through done(), so closing
// the lists here covers each way out, including the accept() in collect().
void TsqwyfForm::done(int r) {
    logic_.close();
    QDialog::done(r);
}
