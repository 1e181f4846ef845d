/*
 * Takes one-off charges, and keeps the item list and the charge query that go with them. The
 * charge window creates the other two dialogs once as its children and runs them modally, each
 * only after its prepare() has succeeded. On saving, the boxes are gathered into an
 * OtherChargeInput, saveOtherCharge() turns that into a SavedCharge, and the result is announced
 * by signal and then printed if wanted. Loading and saving run inside runGuarded(), whose false
 * result means the step failed and its error has been shown.
 */
#include "collection/lssf.h"

#include "common/current_operator.h"
#include "common/dates.h"
#include "common/lookup_lists.h"
#include "ui/form_support.h"
#include "ui/list_export.h"
#include "storage/sql_helpers.h"
#include "reports/report_form.h"
#include "storage/dataset.h"
#include "storage/zavuriDM.h"
#include "ui/date_edit.h"
#include "ui/enter_focus.h"
#include "ui/message_box.h"
#include "ui/modal.h"
#include "ui/money_edit.h"
#include "ui/striped_grid.h"
#include "ui/input_methods.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {


// The owner widget is the button's parent; the row only places it. The button is returned so that
// the caller can connect it.
QPushButton* addButton(QWidget* owner, QBoxLayout* row, const QString& caption) {
    auto* b = new QPushButton(caption, owner);
    row->addWidget(b);
    return b;
}

}  // namespace

// ------------------------------------------------------------------------ item list dialog

TfxmcForm::TfxmcForm(TzavuriDMForm& dm, QWidget* parent) : QDialog(parent), dm_(dm) {
    setObjectName(QStringLiteral("TfxmcForm"));
    setWindowTitle(QStringLiteral("费项名称"));
    grid_ = ui::makeReadOnlyGrid(this, QStringLiteral("DBGrid1"), dm.ADODS_qtfxmc);
    grid_->setColumnLayout({QStringLiteral("编号")}, {160, 116});
    name_ = new QLineEdit(this);
    name_->setObjectName(lssf_controls::kItemName);
    amount_ = new ui::MoneyEdit(this);
    amount_->setObjectName(QStringLiteral("CurrencyEdit1"));
    auto* boxes = new QGridLayout;
    addCaptionedRows(boxes, {{QStringLiteral("费项名称："), name_}, {QStringLiteral("费项金额："), amount_}});
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    connect(addButton(this, buttons, QStringLiteral("增加")), &QPushButton::clicked, this, &TfxmcForm::addItem);
    connect(addButton(this, buttons, QStringLiteral("删除")), &QPushButton::clicked, this, &TfxmcForm::deleteItem);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grid_);
    layout->addLayout(boxes);
    layout->addLayout(buttons);
    setFixedSize(330, 330);
    ui::EnterMovesFocus::install(this);
    ui::usePreferredInputMethodInTextBoxes(this);
}

bool TfxmcForm::prepare() {
    name_->clear();
    amount_->clear();
    return runGuarded(this, [this] {
        Dataset* ds = dm_.ADODS_qtfxmc;
        // This dialog never closes the dataset, so from the second showing on it is normally open
        // already and has to be reopened instead.
        if (ds->isOpen()) ds->reopen(); else ds->open();
    });
}

void TfxmcForm::addItem() {
    runGuarded(this, [this] {
        const Outcome o = addOtherItem(dm_, name_->text(), amount_->moneyOrZero());
        ui::showOutcome(this, o);
        // After a refusal the boxes keep their contents for correction. After a success they are
        // emptied and the focus returns to the name, ready for the next item.
        if (!o.ok) return;
        name_->clear();
        amount_->clear();
        name_->setFocus();
    });
}

void TfxmcForm::deleteItem() {
    Dataset* ds = dm_.ADODS_qtfxmc;
    // Without an open list and at least one row there is nothing to delete, so the question is not
    // asked either.
    if (!ds->isOpen() || ds->recordCount() == 0) return;
    if (!ui::askOkCancel(this, QStringLiteral("真的要删除吗？"))) return;
    runGuarded(this, [ds] { ds->remove(); });
}

// ------------------------------------------------------------------------ charge query

TqtsfcxForm::TqtsfcxForm(TzavuriDMForm& dm, QWidget* parent) : QDialog(parent), logic_(dm) {
    setObjectName(QStringLiteral("TqtsfcxForm"));
    setWindowTitle(QStringLiteral("其它收费查询"));
    items_ = new QComboBox(this);
    items_->setObjectName(QStringLiteral("ComboBox1"));
    items_->setMinimumWidth(110);
    name_ = new QLineEdit(this);
    name_->setObjectName(QStringLiteral("Edit1"));
    name_->setFixedWidth(90);
    from_ = new ui::DateEdit(this);
    from_->setObjectName(QStringLiteral("DateEdit1"));
    to_ = new ui::DateEdit(this);
    to_->setObjectName(QStringLiteral("DateEdit2"));
    auto* top = new QHBoxLayout;
    for (const auto& [caption, w] : std::initializer_list<std::pair<QString, QWidget*>>{
             {QStringLiteral("费项名称："), items_},
             {QStringLiteral("业主姓名："), name_},
             {QStringLiteral("起始日期："), from_},
             {QStringLiteral("终止日期："), to_}}) {
        top->addWidget(new QLabel(caption, this));
        top->addWidget(w);
    }
    top->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    connect(addButton(this, buttons, QStringLiteral("查询")), &QPushButton::clicked, this, &TqtsfcxForm::query);
    connect(addButton(this, buttons, QStringLiteral("删除")), &QPushButton::clicked, this, &TqtsfcxForm::deleteCharge);
    connect(addButton(this, buttons, QStringLiteral("导出")), &QPushButton::clicked, this, &TqtsfcxForm::exportList);
    connect(addButton(this, buttons, QStringLiteral("打印")), &QPushButton::clicked, this, &TqtsfcxForm::printList);
    connect(addButton(this, buttons, QStringLiteral("退出")), &QPushButton::clicked, this, &QDialog::reject);
    grid_ = ui::makeReadOnlyGrid(this, QStringLiteral("DBGrid1"), logic_.list());
    grid_->setColumnLayout({QStringLiteral("编号"), QStringLiteral("费用起收日"), QStringLiteral("缴费限期")},
                           {70, 70, 80, 122, 96, 70, 70, 180});
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);
    layout->addWidget(grid_);
    setFixedSize(860, 480);
    // Choosing an item filters at once, whereas changes to the dates and the name wait for 查询.
    connect(items_, &QComboBox::currentIndexChanged, this, [this] {
        runGuarded(this, [this] { logic_.filterItem(items_->currentText()); });
    });
    ui::usePreferredInputMethodInTextBoxes(this);
}

bool TqtsfcxForm::prepare() {
    return runGuarded(this, [this] {
        {
            // Refilling the box changes its index, which would run filterItem() in the middle of
            // the refill. The inner braces end the blocking as soon as the first choice is set.
            const QSignalBlocker block(items_);
            items_->clear();
            items_->addItems(logic_.itemChoices());
            items_->setCurrentIndex(0);
        }
        name_->clear();
        from_->setDate(today());
        to_->setDate(today());
        // The same values as the boxes now show: today only, every item, no name.
        logic_.query(today(), today(), OtherChargeQuery::allItems(), {});
    });
}

void TqtsfcxForm::query() {
    runGuarded(this, [this] { logic_.query(from_->date(), to_->date(), items_->currentText(), name_->text()); });
}

void TqtsfcxForm::deleteCharge() {
    // The outcome doubles as the question: when ok, its message is the text to confirm; when not,
    // there is nothing to delete and the method ends quietly.
    const Outcome question = logic_.deleteQuestion();
    if (!question.ok) return;
    if (!ui::askOkCancel(this, question.message)) return;
    runGuarded(this, [this] { logic_.deleteCurrent(); });
}

void TqtsfcxForm::exportList() { exportGridRows(this, *grid_, QStringLiteral("其它收费查询")); }

void TqtsfcxForm::printList() {
    runGuarded(this, [this] {
        TqtsfcxreportForm report;
        logic_.fillReport(report, from_->dateText(), to_->dateText(), currentOperator());
        report.preview(this);
    });
}

// accept(), reject() and the window's close button all end in done(), so the list is closed
// whichever way the user leaves. A failure to close it does not keep the window open.
void TqtsfcxForm::done(int result) {
    runGuarded(this, [this] { logic_.close(); });
    QDialog::done(result);
}

// ------------------------------------------------------------------------ charge window

TlssfForm::TlssfForm(TzavuriDMForm& dm, QWidget* parent) : QDialog(parent), dm_(dm) {
    setObjectName(QStringLiteral("TlssfForm"));
    setWindowTitle(QStringLiteral("其它收费"));
    auto* group = new QGroupBox(QStringLiteral("交费信息"), this);
    house_ = new QLineEdit(group);
    house_->setObjectName(lssf_controls::kHouse);
    // Lets eventFilter() see the box lose the focus, which starts the owner lookup.
    house_->installEventFilter(this);
    payer_ = new QLineEdit(group);
    payer_->setObjectName(lssf_controls::kPayer);
    items_ = new QComboBox(group);
    items_->setObjectName(lssf_controls::kItem);
    auto* itemButton = new QPushButton(QStringLiteral("…"), group);
    itemButton->setToolTip(QStringLiteral("费项名称设置"));
    itemButton->setFixedWidth(28);
    // The combo box and the "…" button share one wrapper widget, because a captioned row takes a
    // single widget.
    auto* itemRow = new QWidget(group);
    auto* itemLayout = new QHBoxLayout(itemRow);
    itemLayout->setContentsMargins(0, 0, 0, 0);
    itemLayout->addWidget(items_, 1);
    itemLayout->addWidget(itemButton);
    methods_ = new QComboBox(group);
    methods_->setObjectName(QStringLiteral("ComboBox2"));
    due_ = new ui::MoneyEdit(group);
    due_->setObjectName(lssf_controls::kDue);
    paid_ = new ui::MoneyEdit(group);
    paid_->setObjectName(lssf_controls::kPaid);
    change_ = new QLabel(QStringLiteral("0.00"), group);
    change_->setObjectName(QStringLiteral("Label9"));
    remark_ = new QPlainTextEdit(group);
    remark_->setObjectName(QStringLiteral("Memo1"));
    remark_->setFixedHeight(60);
    auto* grid = new QGridLayout(group);
    addCaptionedRows(grid, {{QStringLiteral("业主门牌："), house_},
                            {QStringLiteral("业主姓名："), payer_},
                            {QStringLiteral("费项名称："), itemRow},
                            {QStringLiteral("收款方式："), methods_},
                            {QStringLiteral("应收金额："), due_},
                            {QStringLiteral("支付金额："), paid_},
                            {QStringLiteral("找零:"), change_},
                            {QStringLiteral("备注信息："), remark_}});
    print_ = new QCheckBox(QStringLiteral("打印收款单"), this);
    print_->setChecked(true);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(print_);
    buttons->addStretch();
    auto* ok = addButton(this, buttons, QStringLiteral("确定"));
    auto* cancel = addButton(this, buttons, QStringLiteral("取消"));
    auto* query = addButton(this, buttons, QStringLiteral("收费查询"));
    // Push buttons in a QDialog are auto-default, so Enter in a text box would click one of them.
    // Switching that off leaves Enter free to move the focus.
    for (QPushButton* b : {ok, cancel, query, itemButton}) b->setAutoDefault(false);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(buttons);
    setFixedSize(392, 362);

    // Both dialogs live as long as this window and are reused, so their prepare() has to reset
    // them before each showing.
    fxmc_ = new TfxmcForm(dm, this);
    qtsfcx_ = new TqtsfcxForm(dm, this);
    connect(items_, &QComboBox::currentIndexChanged, this, &TlssfForm::itemChanged);
    connect(due_, &QLineEdit::textChanged, this, &TlssfForm::amountsChanged);
    connect(paid_, &QLineEdit::textChanged, this, &TlssfForm::amountsChanged);
    connect(itemButton, &QPushButton::clicked, this, &TlssfForm::openItems);
    connect(ok, &QPushButton::clicked, this, &TlssfForm::save);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(query, &QPushButton::clicked, this, &TlssfForm::openQuery);
    ui::EnterMovesFocus::install(this);
    ui::usePreferredInputMethodInTextBoxes(this);
}

bool TlssfForm::eventFilter(QObject* watched, QEvent* event) {
    // The event is only observed: it still goes on to the base class and the box handles its focus
    // loss as usual.
    if (watched == house_ && event->type() == QEvent::FocusOut) houseLeft();
    return QDialog::eventFilter(watched, event);
}

void TlssfForm::fillLists() {
    // With signals on, refilling the items would call itemChanged() and overwrite the due and paid
    // amounts.
    const QSignalBlocker a(items_), b(methods_);
    items_->clear();
    items_->addItems(otherItemNames(dm_.mainADOC));
    // Adding to an empty combo box selects its first entry, so the selection is removed
    // explicitly; the user has to pick the item. The payment method, in contrast, starts at its
    // first entry.
    items_->setCurrentIndex(-1);
    methods_->clear();
    methods_->addItems(lookup_lists::paymentMethods(dm_.mainADOC));
    methods_->setCurrentIndex(0);
}

bool TlssfForm::prepareForOwner(const QString& houseNumber, const QString& ownerName) {
    return reset(houseNumber, ownerName, true);
}

bool TlssfForm::prepare() { return reset({}, {}, false); }

bool TlssfForm::reset(const QString& houseNumber, const QString& ownerName, bool locked) {
    // The lists come first: if they can't be loaded, the boxes stay untouched and the caller must
    // not open the window.
    if (!runGuarded(this, [this] { fillLists(); })) return false;
    house_->setText(houseNumber);
    payer_->setText(ownerName);
    remark_->clear();
    due_->setMoney(Money());
    paid_->setMoney(Money());
    change_->setText(QStringLiteral("0.00"));
    // The enabled state also serves as the lock flag that houseLeft() and save() test later.
    house_->setEnabled(!locked);
    payer_->setEnabled(!locked);
    return true;
}

void TlssfForm::houseLeft() {
    // A disabled box means that prepareForOwner() supplied the house and the payer, so the name is
    // not looked up again.
    if (!house_->isEnabled()) return;
    runGuarded(this, [this] {
        // When no owner is found, a payer name typed by hand stays as it is.
        if (const auto owner = houseOwnerName(dm_.mainADOC, house_->text())) payer_->setText(*owner);
    });
}

void TlssfForm::itemChanged() {
    runGuarded(this, [this] {
        // The item's amount fills both boxes, so the change starts at zero: an item of 20.00 sets
        // due and paid to 20.00, and typing 50.00 as paid then gives a change of 30.00. An item
        // without an amount leaves both boxes alone.
        if (const auto amount = otherItemAmount(dm_.mainADOC, items_->currentText())) {
            due_->setMoney(*amount);
            paid_->setMoney(*amount);
        }
    });
}

void TlssfForm::amountsChanged() { change_->setText((paid_->moneyOrZero() - due_->moneyOrZero()).toString()); }

void TlssfForm::openItems() {
    if (fxmc_->prepare()) ui::execModal(*fxmc_);
    // The dialog may have added or deleted items, so the names are read again. The selection is
    // dropped, and the blocked signals keep the amounts already entered.
    runGuarded(this, [this] {
        const QSignalBlocker block(items_);
        items_->clear();
        items_->addItems(otherItemNames(dm_.mainADOC));
        items_->setCurrentIndex(-1);
    });
}

void TlssfForm::openQuery() {
    if (qtsfcx_->prepare()) ui::execModal(*qtsfcx_);
}

void TlssfForm::save() {
    OtherChargeInput in;
    in.houseNumber = house_->text();
    in.payer = payer_->text();
    in.item = items_->currentText();
    in.method = methods_->currentText();
    in.remark = remark_->toPlainText();
    in.due = due_->moneyOrZero();
    in.paid = paid_->moneyOrZero();
    SavedCharge saved;
    Outcome outcome;
    // Two failures are kept apart: false here is an error that has already been shown, while an
    // outcome that is not ok is a refusal whose message is shown below. Either way the entries
    // stay in the boxes and nothing is announced or printed.
    if (!runGuarded(this, [&] { outcome = saveOtherCharge(dm_, in, &saved); })) return;
    if (!outcome.ok) {
        ui::showOutcome(this, outcome);
        return;
    }
    // Shows the no-house mark while the bill is previewed; the clear() further down removes it
    // again.
    if (in.houseNumber.trimmed().isEmpty()) house_->setText(kNoHouse);
    // Sent before printing, so listeners learn of the saved charge even if the bill fails or isn't
    // wanted.
    emit charged(saved);
    if (print_->isChecked()) {
        runGuarded(this, [&] {
            TskdreportForm bill;
            // Calling an empty std::function throws, so without a provider the bill gets an empty
            // company name.
            fillChargeBill(bill, saved, company_ ? company_() : QString());
            bill.preview(this);
        });
    }
    // Item, method, amounts and remark stay for the next payer; only the house and the name are
    // emptied.
    house_->clear();
    payer_->clear();
    if (house_->isEnabled()) house_->setFocus();
}
