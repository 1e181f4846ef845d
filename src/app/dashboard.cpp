/*
 * Builds the owner page and ties its controls to DashboardLogic, which holds the selected house,
 * its card and the datasets behind the grids. A lookup goes from the search box through the logic
 * to the floating panel, and confirming a row there fills the card. Buttons pass through
 * runAction(), which looks up the rule for the action, applies its guards and only then calls the
 * registered handler. Announcements from EstateChanges make the page read the shown house again.
 * Text the page sets in the search boxes itself is marked with a shared flag, so that it does not
 * start another search.
 */
#include "app/dashboard.h"

#include "app/commands.h"
#include "app/pictures.h"
#include "collection/prepayment.h"
#include "estate/estate_changes.h"
#include "storage/dataset.h"
#include "storage/errors.h"
#include "storage/zavuriDM.h"
#include "ui/input_methods.h"
#include "ui/message_box.h"
#include "ui/permission.h"
#include "ui/striped_grid.h"

#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// What must be selected before an action's handler may run. Rows asks only that the grid is not
// empty, and OwnerAndRows asks for the owner first and the rows second.
enum class Needs { Nothing, Owner, House, Rows, OwnerAndRows };

// One row of the guard table read by runAction(). An empty permission means that no permission is
// checked, and the grid counts only when needs includes rows.
struct ActionRule {
    QString permission;
    Needs needs;
    DashboardGrid grid;  // for Rows
};

// Each action has its own case. For example RepairEdit gives permission 报修管理, a selected owner and
// a repairs grid with rows, while RepairPrint has no guard at all. A new action needs a case here,
// or it falls through to the unguarded rule at the end.
ActionRule ruleFor(DashboardAction a) {
    using A = DashboardAction;
    using G = DashboardGrid;
    switch (a) {
    case A::Collect: return {QStringLiteral("收取物业费"), Needs::Owner, G::Unpaid};
    case A::PrintUnpaid: return {{}, Needs::Rows, G::Unpaid};
    case A::PaymentHistory: return {{}, Needs::Owner, G::Paid};
    case A::OtherCharge: return {QStringLiteral("其它收费"), Needs::Owner, G::Unpaid};
    case A::MoveIn: return {QStringLiteral("业主入住"), Needs::House, G::Unpaid};
    case A::RepairAdd: return {QStringLiteral("报修管理"), Needs::Owner, G::Repairs};
    case A::RepairEdit: return {QStringLiteral("报修管理"), Needs::OwnerAndRows, G::Repairs};
    case A::RepairPrint: return {{}, Needs::Nothing, G::Repairs};
    case A::SuggestionAdd: return {QStringLiteral("建议意见"), Needs::Owner, G::Suggestions};
    case A::SuggestionEdit: return {QStringLiteral("建议意见"), Needs::OwnerAndRows, G::Suggestions};
    case A::SuggestionPrint: return {{}, Needs::Nothing, G::Suggestions};
    case A::ReminderAdd: return {QStringLiteral("提醒服务"), Needs::Owner, G::Reminders};
    case A::ReminderEdit: return {QStringLiteral("提醒服务"), Needs::OwnerAndRows, G::Reminders};
    case A::ReminderPrint: return {{}, Needs::Nothing, G::Reminders};
    case A::Parking: return {QStringLiteral("车位管理"), Needs::Owner, G::Parking};
    case A::ParkingPrint: return {{}, Needs::Nothing, G::Parking};
    }
    return {{}, Needs::Nothing, G::Unpaid};
}

// Covers the three grids that buildLogTab() gives a delete button. A further log tab needs its
// permission added here, since other grids get an empty name.
QString deletePermission(DashboardGrid g) {
    switch (g) {
    case DashboardGrid::Repairs: return QStringLiteral("报修管理");
    case DashboardGrid::Suggestions: return QStringLiteral("建议意见");
    case DashboardGrid::Reminders: return QStringLiteral("提醒服务");
    default: return {};
    }
}

// Card captions in the order they are laid out (four to a row; 房屋信息 spans two cells).
const char* const kCardCaptions[] = {"门牌编号：", "业主姓名：", "使用状态：", "联系电话：", "入住日期：",
                                     "身份证号：", "产权状况：", "帐户余额：", "房屋信息：", "房屋户型：",
                                     "房屋面积：", "当前状态：", "房屋朝向："};

// The fields stand in the same order as kCardCaptions, and the index ties the two together: 0 is
// the house number and 12 the orientation. Add, move or remove an entry in both lists at once,
// along with the count of 13 in the loops that use them.
QString cardField(const HouseCard& c, int i) {
    const QString* fields[] = {&c.houseNumber, &c.ownerName, &c.useState, &c.phone,     &c.moveInDate,
                               &c.idNumber,    &c.title,     &c.balance,  &c.houseInfo, &c.layout,
                               &c.area,        &c.houseState, &c.orientation};
    return *fields[i];
}

// The grid gets only its columns here; the constructor attaches the datasets once all the tabs are
// built.
ui::StripedGrid* makeGrid(QWidget* parent, const GridLayout& layout) {
    auto* g = new ui::StripedGrid(parent);
    g->setColumnLayout(layout.hidden, layout.widths);
    return g;
}

}  // namespace

// The order of building matters: the tabs fill grids_, buttons_ and deletes_, the datasets are
// attached to the finished grids, and updateButtons() comes after every button exists.
DashboardPage::DashboardPage(TzavuriDMForm& dm, CommandTable& commands, QWidget* parent)
    : QWidget(parent), dm_(dm), commands_(commands), logic_(dm) {
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(8, 6, 8, 6);
    root->setSpacing(6);

    // Lookup row.
    auto* top = new QHBoxLayout;
    top->setSpacing(6);
    top->addWidget(new QLabel(QStringLiteral("请输入门牌号、姓名、电话："), this));
    lookupBox_ = new QLineEdit(this);
    lookupBox_->setObjectName(QStringLiteral("lookupBox"));
    lookupBox_->setFixedWidth(190);
    lookupBox_->setClearButtonEnabled(true);
    lookupBox_->setPlaceholderText(QStringLiteral("门牌号 / 姓名 / 电话"));
    ui::usePreferredInputMethod(lookupBox_);
    // Key presses in the box go through eventFilter() first, which lets the keyboard drive the
    // open lookup panel.
    lookupBox_->installEventFilter(this);
    top->addWidget(lookupBox_);
    auto* query = new QPushButton(QStringLiteral("查询"), this);
    top->addWidget(query);
    top->addSpacing(12);
    moveIn_ = new QPushButton(QStringLiteral("修改信息"), this);
    moveIn_->setObjectName(QStringLiteral("moveInButton"));
    // This button is not made by actionButton(), so it is entered by hand for button() and
    // updateButtons() to find it.
    buttons_[DashboardAction::MoveIn] = moveIn_;
    propertyInfo_ = new QPushButton(QStringLiteral("房产信息"), this);
    ownerInfo_ = new QPushButton(QStringLiteral("业主信息"), this);
    top->addWidget(moveIn_);
    top->addWidget(propertyInfo_);
    top->addWidget(ownerInfo_);
    top->addStretch(1);
    alert_ = new QLabel(this);
    alert_->setObjectName(QStringLiteral("dueFeeAlert"));
    alert_->setToolTip(QStringLiteral("提醒需要交费的业主"));
    alert_->setFixedSize(40, 40);
    alert_->setPixmap(pictures::dueFeeAlert());
    alert_->setCursor(Qt::PointingHandCursor);
    alert_->installEventFilter(this);
    top->addWidget(alert_);
    root->addLayout(top);

    connect(lookupBox_, &QLineEdit::textChanged, this, &DashboardPage::lookupTextChanged);
    connect(query, &QPushButton::clicked, this, &DashboardPage::showWholeList);
    connect(moveIn_, &QPushButton::clicked, this, [this] { runAction(DashboardAction::MoveIn); });
    connect(propertyInfo_, &QPushButton::clicked, this, [this] { commands_.run(QStringLiteral("房产信息"), this); });
    connect(ownerInfo_, &QPushButton::clicked, this, [this] { commands_.run(QStringLiteral("业主信息"), this); });
    // The signal's arguments are ignored, because updateButtons() works out the state of all
    // buttons again.
    connect(&commands_, &CommandTable::availabilityChanged, this, [this] { updateButtons(); });

    // The card.
    auto* card = new QGroupBox(QStringLiteral("业主及房屋信息"), this);
    auto* cardGrid = new QGridLayout(card);
    cardGrid->setHorizontalSpacing(10);
    cardGrid->setVerticalSpacing(5);
    // Counts logical cells, each a caption and a value, so cell n lies in row n / 4 and grid
    // columns 2 * (n % 4) and the next. The wide 房屋信息 entry sits at cell 8, which is row 2, and
    // its value covers grid columns 1 to 3. The count then jumps to 10, so 房屋户型 lands in row 2,
    // grid columns 4 and 5, and the last entry ends at cell 13, in row 3.
    int cell = 0;
    for (int i = 0; i < 13; ++i) {
        const QString caption = QString::fromUtf8(kCardCaptions[i]);
        auto* cap = new QLabel(caption, card);
        cap->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        cap->setStyleSheet(QStringLiteral("color: #2f5d26;"));
        auto* value = new QLabel(card);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        value->setMinimumWidth(120);
        value->setStyleSheet(QStringLiteral("color: #102010; font-weight: bold;"));
        // Keyed by the caption text, colon included; showCard() and cardValue() must use exactly
        // the same string.
        cardValues_[caption] = value;
        const int span = caption == QStringLiteral("房屋信息：") ? 3 : 1;
        const int row = cell / 4, col = cell % 4;
        cardGrid->addWidget(cap, row, col * 2);
        cardGrid->addWidget(value, row, col * 2 + 1, 1, span == 3 ? 3 : 1);
        cell += span == 3 ? 2 : 1;
    }
    // Only the value columns 1, 3, 5 and 7 stretch, so extra width goes to the values and not to
    // the captions.
    for (int c = 0; c < 4; ++c) cardGrid->setColumnStretch(c * 2 + 1, 1);
    root->addWidget(card);

    // The tabs.
    tabs_ = new QTabWidget(this);
    tabs_->addTab(buildFeesTab(), QStringLiteral("待收费用"));
    tabs_->addTab(buildLogTab(DashboardGrid::Repairs, DashboardAction::RepairAdd, DashboardAction::RepairEdit,
                              DashboardAction::RepairPrint),
                  QStringLiteral("报修信息"));
    tabs_->addTab(buildParkingTab(), QStringLiteral("车位信息"));
    tabs_->addTab(buildLogTab(DashboardGrid::Suggestions, DashboardAction::SuggestionAdd,
                              DashboardAction::SuggestionEdit, DashboardAction::SuggestionPrint),
                  QStringLiteral("建议意见"));
    tabs_->addTab(buildLogTab(DashboardGrid::Reminders, DashboardAction::ReminderAdd, DashboardAction::ReminderEdit,
                              DashboardAction::ReminderPrint),
                  QStringLiteral("自动提醒"));
    tabs_->addTab(buildRemarksTab(), QStringLiteral("备注信息"));
    root->addWidget(tabs_, 1);

    // Reaches the grids of the tabs only; the lookup list gets its dataset in buildLookupPanel().
    for (auto& [g, grid] : grids_) grid->setDataset(logic_.gridDataset(g));

    buildLookupPanel();
    tabs_->setCurrentIndex(0);
    updateButtons();

    // The shown house follows what its owners announce, whichever window made the change.
    EstateChanges& changes = EstateChanges::of(dm_.mainADOC);
    // News about a house other than the shown one is dropped. If reading fails, the error is shown
    // and the card is still drawn from what the logic holds.
    connect(&changes, &EstateChanges::houseChanged, this, [this](const QString& house) {
        if (house != logic_.card().houseNumber) return;
        try {
            logic_.readCardAgain();
        } catch (const AppError& e) {
            ui::showError(this, e.message());
        }
        showCard();
    });
    // New fee rows reopen the two fee grids and leave the balance alone; houseMoneyChanged below
    // does the opposite.
    connect(&changes, &EstateChanges::feeRowsChanged, this,
            [this](const QString& house) { readShownHouseAgain(house, true, false); });
    connect(&changes, &EstateChanges::houseMoneyChanged, this,
            [this](const QString& house) { readShownHouseAgain(house, false, true); });
    // The empty house number stands for any house, so whichever one is shown has both its fee
    // grids and its balance read again.
    connect(&changes, &EstateChanges::manyHousesChanged, this, [this] { readShownHouseAgain({}, true, true); });
    // After a restore, a compaction or a clearing its grids may show rows that are gone.
    connect(&changes, &EstateChanges::wholeDatabaseChanged, this, &DashboardPage::reset);
}

// Enters the button in buttons_, where updateButtons() finds it to switch it on or off. An action
// can have one button only, as a second one would replace the first in the map.
QPushButton* DashboardPage::actionButton(const QString& caption, DashboardAction action) {
    auto* b = new QPushButton(caption, this);
    buttons_[action] = b;
    connect(b, &QPushButton::clicked, this, [this, action] { runAction(action); });
    return b;
}

QWidget* DashboardPage::buildFeesTab() {
    auto* page = new QWidget(this);
    auto* v = new QVBoxLayout(page);
    v->setContentsMargins(6, 6, 6, 6);
    auto* bar = new QHBoxLayout;
    historyCheck_ = new QCheckBox(QStringLiteral("显示历史缴费信息"), page);
    // Set before the toggled signal is connected further down; the group starts out visible, so
    // the tick and the group agree from the start.
    historyCheck_->setChecked(true);
    bar->addWidget(historyCheck_);
    bar->addStretch(1);
    bar->addWidget(actionButton(QStringLiteral("收费"), DashboardAction::Collect));
    bar->addWidget(actionButton(QStringLiteral("打印"), DashboardAction::PrintUnpaid));
    bar->addWidget(actionButton(QStringLiteral("历史信息"), DashboardAction::PaymentHistory));
    bar->addWidget(actionButton(QStringLiteral("其它收费"), DashboardAction::OtherCharge));
    v->addLayout(bar);

    auto* split = new QSplitter(Qt::Vertical, page);
    auto* unpaid = new QGroupBox(QStringLiteral("未缴费用明细"), split);
    auto* ul = new QVBoxLayout(unpaid);
    ul->setContentsMargins(4, 4, 4, 4);
    grids_[DashboardGrid::Unpaid] = makeGrid(unpaid, gridLayout(DashboardGrid::Unpaid));
    ul->addWidget(grids_[DashboardGrid::Unpaid]);
    paidGroup_ = new QGroupBox(QStringLiteral("历史缴费明细"), split);
    auto* pl = new QVBoxLayout(paidGroup_);
    pl->setContentsMargins(4, 4, 4, 4);
    grids_[DashboardGrid::Paid] = makeGrid(paidGroup_, gridLayout(DashboardGrid::Paid));
    pl->addWidget(grids_[DashboardGrid::Paid]);
    split->addWidget(unpaid);
    split->addWidget(paidGroup_);
    split->setChildrenCollapsible(false);
    v->addWidget(split, 1);
    // The tick only hides or shows the group. The paid grid keeps its dataset and is still
    // reopened while hidden.
    connect(historyCheck_, &QCheckBox::toggled, paidGroup_, &QWidget::setVisible);
    return page;
}

// Repairs, suggestions and reminders share this layout and differ only in the grid and the three
// actions passed in. Deleting has no DashboardAction: its button goes straight to deleteLogRow()
// and is kept in deletes_, so updateButtons() never disables it.
QWidget* DashboardPage::buildLogTab(DashboardGrid grid, DashboardAction add, DashboardAction edit,
                                    DashboardAction print) {
    auto* page = new QWidget(this);
    auto* v = new QVBoxLayout(page);
    v->setContentsMargins(6, 6, 6, 6);
    auto* bar = new QHBoxLayout;
    bar->addStretch(1);
    bar->addWidget(actionButton(QStringLiteral("增加"), add));
    bar->addWidget(actionButton(QStringLiteral("修改"), edit));
    auto* del = new QPushButton(QStringLiteral("删除"), page);
    deletes_[grid] = del;
    connect(del, &QPushButton::clicked, this, [this, grid] { deleteLogRow(grid); });
    bar->addWidget(del);
    bar->addWidget(actionButton(QStringLiteral("打印"), print));
    v->addLayout(bar);
    auto* g = makeGrid(page, gridLayout(grid));
    grids_[grid] = g;
    // A double click on a row does the same as the edit button, guards included.
    connect(g, &ui::StripedGrid::rowDoubleClicked, this, [this, edit] {
        if (hasActionHandler(edit)) runAction(edit);
    });
    v->addWidget(g, 1);
    return page;
}

// Unlike the log tabs, this one has no delete button and does nothing on a double click.
QWidget* DashboardPage::buildParkingTab() {
    auto* page = new QWidget(this);
    auto* v = new QVBoxLayout(page);
    v->setContentsMargins(6, 6, 6, 6);
    auto* bar = new QHBoxLayout;
    bar->addStretch(1);
    bar->addWidget(actionButton(QStringLiteral("出租、销售"), DashboardAction::Parking));
    bar->addWidget(actionButton(QStringLiteral("打印"), DashboardAction::ParkingPrint));
    v->addLayout(bar);
    grids_[DashboardGrid::Parking] = makeGrid(page, gridLayout(DashboardGrid::Parking));
    v->addWidget(grids_[DashboardGrid::Parking], 1);
    return page;
}

// Typing here changes only the box; the text goes to the logic when the save button is pressed.
QWidget* DashboardPage::buildRemarksTab() {
    auto* page = new QWidget(this);
    auto* v = new QVBoxLayout(page);
    v->setContentsMargins(6, 6, 6, 6);
    auto* bar = new QHBoxLayout;
    auto* note = new QLabel(QStringLiteral("在下面可以直接修改业主的备注信息！"), page);
    note->setStyleSheet(QStringLiteral("color: #b03010;"));
    bar->addWidget(note);
    bar->addStretch(1);
    auto* save = new QPushButton(QStringLiteral("保存"), page);
    save->setObjectName(QStringLiteral("saveRemarks"));
    connect(save, &QPushButton::clicked, this, &DashboardPage::saveRemarks);
    bar->addWidget(save);
    v->addLayout(bar);
    remarks_ = new QPlainTextEdit(page);
    remarks_->setObjectName(QStringLiteral("remarksBox"));
    ui::usePreferredInputMethod(remarks_);
    v->addWidget(remarks_, 1);
    return page;
}

// The panel is a child of the page but belongs to no layout, so it can float over the card and the
// tabs. Its position therefore has to be set by placePanel(). It stays hidden until a search opens
// it.
void DashboardPage::buildLookupPanel() {
    panel_ = new QFrame(this);
    panel_->setObjectName(QStringLiteral("lookupPanel"));
    panel_->setFrameShape(QFrame::StyledPanel);
    panel_->setAutoFillBackground(true);
    panel_->setStyleSheet(QStringLiteral(
        "QFrame#lookupPanel { background: #f3f9f0; border: 2px solid #4f8a42; border-radius: 4px; }"));
    auto* v = new QVBoxLayout(panel_);
    v->setContentsMargins(8, 8, 8, 8);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("请输入门牌号或业主姓名："), panel_));
    secondBox_ = new QLineEdit(panel_);
    secondBox_->setObjectName(QStringLiteral("secondSearchBox"));
    secondBox_->setFixedWidth(190);
    secondBox_->installEventFilter(this);
    row->addWidget(secondBox_);
    row->addStretch(1);
    auto* ok = new QPushButton(QStringLiteral("确定"), panel_);
    auto* cancel = new QPushButton(QStringLiteral("取消"), panel_);
    row->addWidget(ok);
    row->addWidget(cancel);
    v->addLayout(row);
    lookupGrid_ = new ui::StripedGrid(panel_);
    const GridLayout layout = lookupListLayout();
    lookupGrid_->setColumnLayout(layout.hidden, layout.widths);
    lookupGrid_->setDataset(logic_.lookupList());
    // Lets Enter and Escape work while the focus is in the list, just as they do in the two search
    // boxes.
    lookupGrid_->installEventFilter(this);
    v->addWidget(lookupGrid_, 1);

    // Typing here goes to the logic's second search, while text set through setQuietly() is
    // ignored.
    connect(secondBox_, &QLineEdit::textChanged, this, [this](const QString& t) {
        if (!quiet_) logic_.typeSecondSearch(t);
    });
    connect(ok, &QPushButton::clicked, this, &DashboardPage::confirmLookup);
    connect(cancel, &QPushButton::clicked, this, &DashboardPage::cancelLookup);
    connect(lookupGrid_, &ui::StripedGrid::rowDoubleClicked, this, &DashboardPage::confirmLookup);
    panel_->hide();
}

// Puts the panel 2 pixels below the lookup box and lets it grow to 1010 by 360, with 8 pixels free
// at the right and bottom edges. The minimum of 300 by 160 wins over those edges: on a page 400
// wide with the box at 150, 242 pixels are free, yet the panel becomes 300 wide and is cut off at
// the edge.
void DashboardPage::placePanel() {
    const QPoint at = lookupBox_->mapTo(this, QPoint(0, lookupBox_->height() + 2));
    const int w = std::min(width() - at.x() - 8, 1010);
    const int h = std::min(height() - at.y() - 8, 360);
    panel_->setGeometry(at.x(), at.y(), std::max(w, 300), std::max(h, 160));
}

void DashboardPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // No layout moves the panel, so it has to be placed again whenever the page changes size. A
    // hidden panel is placed when it is next shown.
    if (panel_ && panel_->isVisible()) placePanel();
}

void DashboardPage::showPanel() {
    placePanel();
    panel_->show();
    // Brings the panel in front of its sibling widgets, which would otherwise be able to cover it.
    panel_->raise();
}

void DashboardPage::hidePanel() { panel_->hide(); }

void DashboardPage::setQuietly(QLineEdit* box, const QString& text) {
    // Changes made by the page itself are not typing: the box's own handler stays out.
    quiet_ = true;
    // textChanged is emitted inside setText(), so the handlers run while the flag is still set. It
    // must be cleared straight afterwards, or real typing would be ignored too.
    box->setText(text);
    quiet_ = false;
}

// The logic decides from the text whether the panel should be open. The second box is emptied on
// each change, because its text belonged to the previous search.
void DashboardPage::lookupTextChanged(const QString& text) {
    if (quiet_) return;
    const bool show = logic_.typeLookup(text);
    setQuietly(secondBox_, QString());
    show ? showPanel() : hidePanel();
}

// Opens the panel without a search text and puts the focus in the list, so the arrow keys can be
// used at once.
void DashboardPage::showWholeList() {
    logic_.showWholeList();
    setQuietly(secondBox_, QString());
    showPanel();
    lookupGrid_->setFocus();
}

void DashboardPage::cancelLookup() {
    logic_.cancelLookup();
    hidePanel();
}

// When the logic confirms nothing, the panel stays open and the card is left as it was. Otherwise
// the card is filled before the focus moves, since showCard() also updates the buttons and the
// check below depends on their state.
void DashboardPage::confirmLookup() {
    if (!logic_.confirm()) return;
    showCard();
    setQuietly(lookupBox_, QString());
    hidePanel();
    // From the keyboard the next step is usually to take the owner's fees: Enter opens 收费.
    if (QPushButton* collect = button(DashboardAction::Collect); collect && collect->isEnabled() &&
                                                                  collect->isVisible())
        collect->setFocus(Qt::OtherFocusReason);
}

// Copies the logic's card to the labels and replaces the text of the remarks box with the card's
// remarks. The buttons follow, because the caption and state of the move-in button depend on the
// selected house.
void DashboardPage::showCard() {
    const HouseCard& c = logic_.card();
    for (int i = 0; i < 13; ++i) cardValues_[QString::fromUtf8(kCardCaptions[i])]->setText(cardField(c, i));
    remarks_->setPlainText(c.remarks);
    updateButtons();
}

// An unknown caption gives an empty string, the same result as a known caption whose value is
// blank.
QString DashboardPage::cardValue(const QString& caption) const {
    auto it = cardValues_.find(caption);
    return it == cardValues_.end() ? QString() : it->second->text();
}

// The boxes are emptied quietly so that no search starts. The logic must be reset before
// showCard(), which would otherwise draw the old house again.
void DashboardPage::reset() {
    setQuietly(lookupBox_, QString());
    setQuietly(secondBox_, QString());
    remarks_->clear();
    logic_.reset();
    hidePanel();
    showCard();
}

void DashboardPage::refreshGrid(DashboardGrid grid) { logic_.reopenGrid(grid); }

void DashboardPage::readShownHouseAgain(const QString& houseNumber, bool fees, bool balance) {
    const QString shown = logic_.card().houseNumber;
    // Without a shown house there is nothing to read. A given number must match the shown one,
    // while an empty number matches any.
    if (shown.isEmpty() || (!houseNumber.isEmpty() && houseNumber != shown)) return;
    try {
        if (fees) {
            logic_.reopenGrid(DashboardGrid::Unpaid);
            logic_.reopenGrid(DashboardGrid::Paid);
        }
        // The balance is fetched from the database and handed to the logic's card, which
        // showCard() below then displays.
        if (balance) logic_.applyBalance(houseBalance(dm_.mainADOC, shown).toString());
    } catch (const AppError& e) {
        ui::showError(this, e.message());
    }
    showCard();
}


void DashboardPage::setAlertShown(bool shown) {
    alertShown_ = shown;
    if (shown)
        alert_->setPixmap(pictures::dueFeeAlert());
    else
        alert_->setPixmap(QPixmap());  // keeps its place, so nothing moves while it blinks
}

// The buttons are updated at once, so a button becomes usable as soon as its handler is
// registered.
void DashboardPage::setActionHandler(DashboardAction action, std::function<void()> handler) {
    if (handler)
        handlers_[action] = std::move(handler);
    else
        handlers_.erase(action);
    updateButtons();
}

bool DashboardPage::hasActionHandler(DashboardAction action) const { return handlers_.count(action) != 0; }

// Gives null for an action that has no button.
QPushButton* DashboardPage::button(DashboardAction action) const {
    auto it = buttons_.find(action);
    return it == buttons_.end() ? nullptr : it->second;
}

void DashboardPage::updateButtons() {
    for (auto& [action, b] : buttons_) b->setEnabled(hasActionHandler(action));
    const MoveInButton m = logic_.moveInButton();
    moveIn_->setText(m.caption);
    moveIn_->setEnabled(m.enabled && hasActionHandler(DashboardAction::MoveIn));
    propertyInfo_->setEnabled(commands_.isAvailable(QStringLiteral("房产信息")));
    ownerInfo_->setEnabled(commands_.isAvailable(QStringLiteral("业主信息")));
}

// The guards run in a fixed order: handler, permission, selection, rows. A refused permission thus
// ends the action before a missing owner is mentioned. A false result covers every early stop as
// well as an AppError from the handler, which is shown here.
bool DashboardPage::runAction(DashboardAction action) {
    auto it = handlers_.find(action);
    if (it == handlers_.end()) return false;
    try {
        const ActionRule rule = ruleFor(action);
        if (!rule.permission.isEmpty() && !ui::ensurePermission(this, dm_, rule.permission)) return false;
        Outcome guard = Outcome::success();
        if (rule.needs == Needs::Owner || rule.needs == Needs::OwnerAndRows) guard = logic_.requireOwner();
        if (rule.needs == Needs::House) guard = logic_.requireHouse();
        // Still the initial success when the rule asks for neither an owner nor a house, so such
        // actions pass straight through.
        if (!guard.ok) {
            ui::showOutcome(this, guard);
            return false;
        }
        if ((rule.needs == Needs::Rows || rule.needs == Needs::OwnerAndRows) && !grids_.at(rule.grid)->hasRows())
            return false;  // an empty list: nothing to do, no message
        // Runs a copy, so that the handler may replace or remove its own entry in handlers_
        // without destroying the function being executed.
        auto handler = it->second;
        handler();
        return true;
    } catch (const AppError& e) {
        ui::showError(this, e.message());
        return false;
    }
}

// The permission is checked before the row, and the question to the user comes last. Nothing is
// deleted unless all three steps pass.
void DashboardPage::deleteLogRow(DashboardGrid grid) {
    try {
        if (!ui::ensurePermission(this, dm_, deletePermission(grid))) return;
        Dataset* ds = logic_.gridDataset(grid);
        // An empty grid or a dataset without a current row ends the call without a message, as
        // there is nothing to delete.
        if (!grids_.at(grid)->hasRows() || ds->currentIndex() < 0) return;
        if (!ui::askOkCancel(this, QStringLiteral("删除后将不能恢复！真的要删除？"))) return;
        // Removes the dataset's current row, which is the one the check above made sure of.
        ds->remove();
    } catch (const AppError& e) {
        ui::showError(this, e.message());
    }
}

void DashboardPage::saveRemarks() {
    try {
        // The logic's outcome is passed on to the user whatever it is; only an AppError takes the
        // other path.
        ui::showOutcome(this, logic_.saveRemarks(remarks_->toPlainText()));
    } catch (const AppError& e) {
        ui::showError(this, e.message());
    }
}

bool DashboardPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == alert_ && event->type() == QEvent::MouseButtonPress) {
        // Only the left button emits the signal, but a press of any button is consumed here.
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) emit alertClicked();
        return true;
    }
    // Keys are intercepted only while the panel is open. With the panel closed, Enter, Escape and
    // Down in the lookup box keep their ordinary meaning.
    if (event->type() == QEvent::KeyPress && panel_->isVisible()) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (watched == lookupBox_ || watched == secondBox_) {
            if (key->key() == Qt::Key_Down) {  // into the list
                // Moves the focus only; returning true keeps the key itself from reaching the box.
                lookupGrid_->setFocus();
                return true;
            }
            if (enter) {
                confirmLookup();
                return true;
            }
            if (key->key() == Qt::Key_Escape) {
                cancelLookup();
                return true;
            }
        } else if (watched == lookupGrid_) {
            // Down is not handled for the list, so the grid moves its own current row with the
            // arrow keys.
            if (enter) {
                confirmLookup();
                return true;
            }
            if (key->key() == Qt::Key_Escape) {
                cancelLookup();
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}
