/*
 * Lays out the parking window and passes its buttons, filter boxes and grid events to ParkingList.
 * The caller runs prepare or prepareForHouse before showing it, which resets the filters and opens
 * the list; done closes the list again. The two dialogs are created once and refilled through
 * setup before each showing. Database work started by the window mostly runs inside runGuarded,
 * while refusals come back as an Outcome.
 */
#include "services/parking_window.h"

#include "common/dates.h"
#include "services/services_datasets.h"
#include "services/services_reports.h"
#include "ui/form_support.h"
#include "ui/list_export.h"
#include "ui/tinted_delegate.h"
#include "reports/report_form.h"
#include "services/add_space_dialog.h"
#include "services/space_sale_dialog.h"
#include "storage/dataset.h"
#include "storage/zavuriDM.h"
#include "ui/toolbar_button.h"
#include "ui/message_box.h"
#include "ui/modal.h"
#include "ui/striped_grid.h"
#include "ui/input_methods.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

using namespace parking;

namespace {
// Being empty, this list makes open() pass no widths to the grid.
const QList<int> kMenuWidths{};  // the grid's own widths
const QList<int> kDashboardWidths{70, 60, 60, 60, 70, 70, 80, 80, 80, 80, 80, 120, 150};
}  // namespace

// The state is only a caption here and filters nothing; the caller passes rows that are already
// filtered. The count comes from the same rows, so it matches what is listed.
void fillParkingReport(TcwglreportForm& report, const Dataset& rows, const QString& state) {
    report.setDataset(&rows);
    report.setCaptionValue(QStringLiteral("车位状态："), state);
    report.setCaptionValue(QStringLiteral("打印日期："), todayText());
    report.setRecordCount(rows.recordCount());
}

TcwglForm::TcwglForm(TzavuriDMForm& dm, QWidget* parent) : QDialog(parent), logic_(dm) {
    setObjectName(QStringLiteral("TcwglForm"));
    setWindowTitle(QStringLiteral("车位管理"));
    resize(1000, 560);

    state_ = new QComboBox(this);
    state_->setObjectName(QStringLiteral("Combo_cwzt"));
    state_->addItems(stateChoices());
    number_ = new QLineEdit(this);
    number_->setObjectName(QStringLiteral("Edit_cwbh"));
    number_->setFixedWidth(110);

    auto* bar = new QHBoxLayout;
    // The captions double as keys: button() finds a button by its text, so a caption changed here
    // must also change in the connect calls below.
    for (const QString& caption : {QStringLiteral("增加"), QStringLiteral("删除"), QStringLiteral("查询"),
                                   QStringLiteral("销售出租"), QStringLiteral("修改"), QStringLiteral("导出"),
                                   QStringLiteral("打印")}) {
        auto* b = ui::makeToolbarButton(caption, this);
        buttons_ << b;
        bar->addWidget(b);
    }
    bar->addWidget(new QLabel(QStringLiteral("车位状态："), this));
    bar->addWidget(state_);
    bar->addWidget(new QLabel(QStringLiteral("车位编号："), this));
    bar->addWidget(number_);
    bar->addStretch();

    auto* notes = new QHBoxLayout;
    auto* blue = new QLabel(QStringLiteral("注：蓝色的记录表示已接近租赁期！"), this);
    blue->setStyleSheet(QStringLiteral("color: blue"));
    auto* red = new QLabel(QStringLiteral("注：红色的记录表示已超过租赁期！"), this);
    red->setStyleSheet(QStringLiteral("color: red"));
    notes->addWidget(blue);
    notes->addWidget(red);
    notes->addStretch();

    grid_ = new ui::StripedGrid(this);
    grid_->setObjectName(QStringLiteral("DBGrid_cwgl"));
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setDataset(ADODS_cwgl(dm));
    grid_->setColumnLayout({QStringLiteral("编号")}, {});
    auto* delegate = new TintedStripedDelegate(grid_);
    // Colours are worked out at paint time from the row's state and end date, so they follow
    // today's date without being stored. The row is addressed by index, not through the current
    // record. An index beyond the record count gets no colour, which covers a view that still asks
    // for rows the dataset no longer has.
    delegate->setTextColour([this](const QModelIndex& index) -> std::optional<QColor> {
        const Dataset* ds = grid_->dataset();
        if (!ds || index.row() >= ds->recordCount()) return std::nullopt;
        switch (rowColour(ds->value(index.row(), QStringLiteral("当前状态")).toString(),
                          ds->value(index.row(), QStringLiteral("使用到期日")).toString(), today())) {
        case RowColour::Red: return QColor(Qt::red);
        case RowColour::Blue: return QColor(Qt::blue);
        // Black is returned as no colour at all, leaving the delegate's usual text colour in
        // force.
        case RowColour::Black: break;
        }
        return std::nullopt;
    });
    grid_->setItemDelegate(delegate);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addLayout(notes);
    layout->addWidget(grid_, 1);

    // Both dialogs work on this window's logic_, so what they save goes through the same list and
    // the same house number.
    addcw_ = new TaddcwForm(logic_, this);
    xsczcw_ = new TxsczcwForm(logic_, this);

    connect(button(QStringLiteral("增加")), &QPushButton::clicked, this, &TcwglForm::addSpace);
    connect(button(QStringLiteral("删除")), &QPushButton::clicked, this, &TcwglForm::deleteSpace);
    connect(button(QStringLiteral("查询")), &QPushButton::clicked, this, &TcwglForm::search);
    connect(button(QStringLiteral("销售出租")), &QPushButton::clicked, this, &TcwglForm::sellOrLet);
    connect(button(QStringLiteral("修改")), &QPushButton::clicked, this, &TcwglForm::editSpace);
    connect(button(QStringLiteral("导出")), &QPushButton::clicked, this, &TcwglForm::exportList);
    connect(button(QStringLiteral("打印")), &QPushButton::clicked, this, &TcwglForm::printList);
    // Connected after the choices were added; otherwise filling the box would already start a
    // filter run and open the list during construction.
    connect(state_, &QComboBox::currentIndexChanged, this, &TcwglForm::stateChanged);
    connect(number_, &QLineEdit::returnPressed, this, &TcwglForm::search);
    connect(grid_, &ui::StripedGrid::rowDoubleClicked, this, &TcwglForm::editSpace);
    ui::usePreferredInputMethodInTextBoxes(this);
}

// Returns null for a caption that no button has.
QPushButton* TcwglForm::button(const QString& caption) const {
    for (QPushButton* b : buttons_)
        if (b->text() == caption) return b;
    return nullptr;
}

// Resets the controls before the list is opened, so the boxes and the unfiltered rows agree from
// the start. The widths are set on every opening, because the same window serves both the menu and
// the dashboard.
void TcwglForm::open(const QString& houseNumber, const QList<int>& widths) {
    {
        // Without the blocker, going back to the first choice would call stateChanged, which opens
        // and filters the list before openWindow has stored the new house number.
        const QSignalBlocker block(state_);
        state_->setCurrentIndex(0);
    }
    number_->clear();
    if (widths.isEmpty())
        grid_->setColumnLayout({QStringLiteral("编号")}, {});
    else
        grid_->setColumnLayout({QStringLiteral("编号")}, widths);
    logic_.openWindow(houseNumber);
}

void TcwglForm::prepare() { open({}, kMenuWidths); }

void TcwglForm::prepareForHouse(const QString& houseNumber) { open(houseNumber, kDashboardWidths); }

// Accepting and rejecting a QDialog both end here, so the list is closed either way. The close is
// guarded on its own, and the window still goes away if it fails.
void TcwglForm::done(int result) {
    runGuarded(this, [this] { logic_.closeWindow(); });
    QDialog::done(result);
}

void TcwglForm::addSpace() {
    addcw_->setup();
    ui::execModal(*addcw_);
}

// With no current row the outcome is not ok and nothing is asked. The row is removed only after
// the user confirms.
void TcwglForm::deleteSpace() {
    const Outcome ask = logic_.prepareDelete();
    if (!ask.ok || !ui::askOkCancel(this, ask.message)) return;
    runGuarded(this, [this] { logic_.deleteCurrent(); });
}

void TcwglForm::stateChanged() {
    runGuarded(this, [this] { logic_.filterByState(state_->currentText()); });
}

void TcwglForm::search() {
    runGuarded(this, [this] { logic_.search(state_->currentText(), number_->text()); });
}

// The outcome is shown before it is tested, so that the user sees why a let or sold space is
// refused.
void TcwglForm::sellOrLet() {
    SaleValues v;
    const Outcome o = logic_.startSale(&v);
    ui::showOutcome(this, o);
    if (!o.ok) return;
    xsczcw_->setup(v);
    ui::execModal(*xsczcw_);
}

// Also runs on a double click. The only refusal is a missing row, which ends quietly.
void TcwglForm::editSpace() {
    SaleValues v;
    if (!logic_.startEdit(&v).ok) return;
    xsczcw_->setup(v);
    ui::execModal(*xsczcw_);
}

void TcwglForm::exportList() { exportGridRows(this, *grid_, QStringLiteral("车位信息")); }

void TcwglForm::printList() {
    runGuarded(this, [this] {
        TcwglreportForm report;
        // Changing the state box filters at once, so its text describes the rows being printed.
        fillParkingReport(report, *logic_.list(), state_->currentText());
        report.preview(this);
    });
}
