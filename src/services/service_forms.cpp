/*
 * Builds the entry dialog and the list window of the service logs from a ServiceLogDef, so one
 * pair of classes serves several kinds of record. The dialog makes a control for each field and
 * moves whole records between the controls and its editor: a start call fills them, save reads
 * them back, runs the after-save callback and closes. The list window keeps one dialog, loads it
 * before each showing and gives it a callback that refreshes the list. Column names tie fields,
 * controls and records together, so they must match throughout.
 */
#include "services/service_forms.h"

#include "common/dates.h"
#include "ui/dialog_buttons.h"
#include "ui/form_support.h"
#include "ui/list_export.h"
#include "storage/dataset.h"
#include "ui/date_edit.h"
#include "ui/enter_focus.h"
#include "ui/message_box.h"
#include "ui/modal.h"
#include "ui/money_edit.h"
#include "ui/striped_grid.h"
#include "ui/input_methods.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace {

const QString kTimeSuffix = QStringLiteral("时刻");
const QString kHouseColumn = QStringLiteral("业主门牌");

// Rows of a waiting state in blue, the others in black, on white: the state lists are not
// striped, but keep the selected cell and the cell lines of the striped grid.
ui::StripedDelegate* stateColourDelegate(const QString& stateColumn, const QString& waiting, QObject* parent) {
    auto* delegate = new ui::StripedDelegate(parent);
    delegate->setStriped(false);
    // The names are copied into the function because it is called for painting long after this
    // call. The column is searched by its header text, so its position may change; a list without
    // that column gets no colour from here.
    delegate->setTextColour([stateColumn, waiting](const QModelIndex& index) -> std::optional<QColor> {
        const QAbstractItemModel* m = index.model();
        for (int c = 0; c < m->columnCount(); ++c)
            if (m->headerData(c, Qt::Horizontal).toString() == stateColumn)
                return m->index(index.row(), c).data().toString() == waiting ? QColor(Qt::blue) : QColor(Qt::black);
        return std::nullopt;
    });
    return delegate;
}

}  // namespace

// ---------------------------------------------------------------------------------- dialog

ServiceRecordDialog::ServiceRecordDialog(TzavuriDMForm& dm, ServiceLogKind kind, QWidget* parent)
    : QDialog(parent), dm_(dm), editor_(dm, kind) {
    const ServiceLogDef& d = def();
    setWindowTitle(d.dialogCaption);
    auto* layout = new QVBoxLayout(this);
    std::vector<QGridLayout*> grids;
    for (const QString& g : d.groups) {
        auto* box = new QGroupBox(g, this);
        auto* grid = new QGridLayout(box);
        grids.push_back(grid);
        layout->addWidget(box);
    }
    // Holds the next free grid row of each group, parallel to grids. Fields of groups 0, 0, 1 land
    // on rows 0, 1 and 0 of their boxes.
    std::vector<int> rows(grids.size(), 0);
    for (const RecordField& f : d.fields) {
        QWidget* control = nullptr;
        QWidget* owner = grids[f.group]->parentWidget();
        // values and setValues cast the controls by the same input kinds, so a control class
        // changed here has to be changed there as well.
        switch (f.input) {
        case FieldInput::Text:
        case FieldInput::Number: {
            auto* e = new QLineEdit(owner);
            e->setMinimumWidth(200);
            // The user cannot type here; the text comes from setValues.
            if (f.input == FieldInput::Number) e->setReadOnly(true);
            control = e;
            break;
        }
        case FieldInput::Memo: {
            auto* e = new QPlainTextEdit(owner);
            e->setMinimumSize(320, 70);
            control = e;
            break;
        }
        case FieldInput::Date:
        // A DateTime field gets only its date half here; the time box is added beside it further
        // down.
        case FieldInput::DateTime: control = new ui::DateEdit(owner); break;
        case FieldInput::Choice: {
            auto* c = new QComboBox(owner);
            c->addItems(f.choices);
            control = c;
            break;
        }
        case FieldInput::Money: control = new ui::MoneyEdit(owner); break;
        }
        control->setObjectName(f.column);
        ui::mapField(this, Field::column(f.column), control);
        // Later access goes by column name, so a column may occur only once in the definition; a
        // second one would replace the first control.
        controls_[f.column] = control;
        QGridLayout* grid = grids[f.group];
        int& row = rows[f.group];
        grid->addWidget(new QLabel(f.caption, owner), row, 0);
        if (f.input == FieldInput::DateTime) {
            auto* time = new QTimeEdit(owner);
            time->setDisplayFormat(QStringLiteral("HH:mm:ss"));
            // The suffix keeps the name apart from the date box, which carries the bare column
            // name.
            time->setObjectName(f.column + kTimeSuffix);
            times_[f.column] = time;
            auto* pair = new QHBoxLayout;
            pair->addWidget(control);
            pair->addWidget(time);
            grid->addLayout(pair, row, 1);
        } else {
            grid->addWidget(control, row, 1);
        }
        ++row;
    }
    // The OK button runs save instead of accept, so a refused record keeps the dialog open.
    ok_ = addOkCancelRow(this, layout, [this] { save(); }).ok;
    layout->setSizeConstraint(QLayout::SetFixedSize);
    ui::EnterMovesFocus::install(this);

    // Only repair orders look up the owner by house number, and houseLeft needs their name and
    // contact fields.
    if (d.kind == ServiceLogKind::Repairs) {
        connect(lineEdit(kHouseColumn), &QLineEdit::editingFinished, this, &ServiceRecordDialog::houseLeft);
    }
    ui::usePreferredInputMethodInTextBoxes(this);
}

QWidget* ServiceRecordDialog::control(const QString& column) const {
    const auto it = controls_.find(column);
    return it == controls_.end() ? nullptr : it->second;
}
// The cast gives null for an unknown column and for a control of another class. The start methods
// use this to skip the house box in kinds without one.
QLineEdit* ServiceRecordDialog::lineEdit(const QString& column) const { return qobject_cast<QLineEdit*>(control(column)); }
QComboBox* ServiceRecordDialog::choiceBox(const QString& column) const { return qobject_cast<QComboBox*>(control(column)); }
ui::DateEdit* ServiceRecordDialog::dateEdit(const QString& column) const {
    return qobject_cast<ui::DateEdit*>(control(column));
}
QTimeEdit* ServiceRecordDialog::timeEdit(const QString& column) const {
    const auto it = times_.find(column);
    return it == times_.end() ? nullptr : it->second;
}

ServiceRecord ServiceRecordDialog::values() const {
    ServiceRecord r;
    for (const RecordField& f : def().fields) {
        QWidget* c = control(f.column);
        switch (f.input) {
        case FieldInput::Text:
        case FieldInput::Number:
        // Reading money as text relies on MoneyEdit being a QLineEdit.
        case FieldInput::Money: r[f.column] = static_cast<QLineEdit*>(c)->text(); break;
        case FieldInput::Memo: r[f.column] = static_cast<QPlainTextEdit*>(c)->toPlainText(); break;
        case FieldInput::Date: r[f.column] = static_cast<ui::DateEdit*>(c)->dateText(); break;
        case FieldInput::DateTime:
            // Ten characters of date, a space and eight of time; setValues takes the text apart at
            // these same positions.
            r[f.column] = static_cast<ui::DateEdit*>(c)->dateText() + QLatin1Char(' ') +
                          timeEdit(f.column)->time().toString(QStringLiteral("HH:mm:ss"));
            break;
        case FieldInput::Choice: r[f.column] = static_cast<QComboBox*>(c)->currentText(); break;
        }
    }
    return r;
}

void ServiceRecordDialog::setValues(const ServiceRecord& values) {
    for (const RecordField& f : def().fields) {
        QWidget* c = control(f.column);
        const QString v = values.value(f.column);
        switch (f.input) {
        case FieldInput::Text:
        case FieldInput::Number: static_cast<QLineEdit*>(c)->setText(v); break;
        case FieldInput::Money: {
            // An amount that cannot be parsed is shown as a default Money instead of leaving the
            // previous record's amount in the box.
            const std::optional<Money> m = Money::parse(v);
            static_cast<ui::MoneyEdit*>(c)->setMoney(m.value_or(Money()));
            break;
        }
        case FieldInput::Memo: static_cast<QPlainTextEdit*>(c)->setPlainText(v); break;
        case FieldInput::Date: static_cast<ui::DateEdit*>(c)->setDateText(v.left(10)); break;
        case FieldInput::DateTime: {
            static_cast<ui::DateEdit*>(c)->setDateText(v.left(10));
            // In "yyyy-MM-dd 07:08:09" the time starts at position 11. A value with only a date
            // leaves nothing to read there and shows 00:00:00.
            const QTime t = QTime::fromString(v.mid(11, 8), QStringLiteral("HH:mm:ss"));
            timeEdit(f.column)->setTime(t.isValid() ? t : QTime(0, 0));
            break;
        }
        case FieldInput::Choice: selectText(static_cast<QComboBox*>(c), v); break;
        }
    }
}

void ServiceRecordDialog::startAdd() {
    setValues(editor_.startAdd());
    // The dialog is reused, and the other two start methods disable this box, so it has to be
    // enabled again.
    if (QLineEdit* house = lineEdit(kHouseColumn)) house->setEnabled(true);
    // Focus goes to the first field that is not a read-only number.
    for (const RecordField& f : def().fields) {
        if (f.input != FieldInput::Number) {
            control(f.column)->setFocus();
            break;
        }
    }
}

void ServiceRecordDialog::startAddForHouse(const QString& houseNumber, const QString& ownerName,
                                           const QString& contact) {
    // The editor has to enter add mode first; its starting record is then overlaid with what the
    // dashboard already knows.
    ServiceRecord r = editor_.startAdd();
    r[kHouseColumn] = houseNumber;
    if (def().kind == ServiceLogKind::Repairs) {
        r[QStringLiteral("业主姓名")] = ownerName;
        r[QStringLiteral("联系方式")] = contact;
    }
    setValues(r);
    // The house is fixed by the caller. While the box is disabled houseLeft does nothing, so the
    // given name and contact are not looked up again.
    if (QLineEdit* house = lineEdit(kHouseColumn)) house->setEnabled(false);
}

bool ServiceRecordDialog::startModify(qlonglong id) {
    const std::optional<ServiceRecord> r = editor_.startModify(id);
    // Nothing has been put in the controls yet; callers take false as a sign not to show the
    // dialog.
    if (!r) return false;
    setValues(*r);
    // An existing record keeps its house number, since the box cannot be edited.
    if (QLineEdit* house = lineEdit(kHouseColumn)) house->setEnabled(false);
    return true;
}

void ServiceRecordDialog::addFromDashboard(const QString& houseNumber, const QString& ownerName,
                                           const QString& contact, std::function<void()> refresh) {
    runGuarded(this, [&] {
        startAddForHouse(houseNumber, ownerName, contact);
        // Set on every opening, so a callback from an earlier use of the dialog is replaced before
        // this save can run it.
        setAfterSave(std::move(refresh));
        ui::execModal(*this);
    });
}

void ServiceRecordDialog::modifyFromDashboard(const Dataset& rows, std::function<void()> refresh) {
    runGuarded(this, [&] {
        // An empty or closed list has no current row whose 编号 could be read, so the request ends
        // silently.
        if (!rows.isOpen() || rows.recordCount() == 0) return;
        if (!startModify(rows.field(QStringLiteral("编号")).toLongLong())) return;
        setAfterSave(std::move(refresh));
        ui::execModal(*this);
    });
}

void ServiceRecordDialog::houseLeft() {
    QLineEdit* house = lineEdit(kHouseColumn);
    // A locked house or a blank number starts no lookup.
    if (!house->isEnabled() || house->text().trimmed().isEmpty()) return;
    runGuarded(this, [&] {
        // A found house overwrites name and contact, even if they were typed by hand; an unknown
        // number leaves them as they are.
        if (const auto found = editor_.lookupHouse(house->text())) {
            lineEdit(QStringLiteral("业主姓名"))->setText(found->name);
            lineEdit(QStringLiteral("联系方式"))->setText(found->contact);
        }
    });
}

void ServiceRecordDialog::save() {
    ServiceRecord v = values();
    Outcome outcome;
    // If the save fails with an error, the dialog stays open with the user's input and no outcome
    // is shown.
    if (!runGuarded(this, [&] { outcome = editor_.save(v); })) return;
    // Shown before ok is tested, so a refusal reaches the user as well as a success.
    ui::showOutcome(this, outcome);
    if (!outcome.ok) return;
    // The record is already stored at this point, so the dialog closes even when the refresh
    // fails. The callback may be unset, hence the test.
    if (afterSave_) runGuarded(this, afterSave_);
    accept();
}

// ---------------------------------------------------------------------------------- list window

ServiceLogWindow::ServiceLogWindow(TzavuriDMForm& dm, ServiceLogKind kind, ServiceRecordDialog* dialog,
                                   QWidget* parent)
    : QDialog(parent), dm_(dm), logic_(dm, kind), dialog_(dialog) {
    const ServiceLogDef& d = logic_.def();
    setObjectName(d.windowClass);
    setWindowTitle(d.function);
    if (!dialog_) dialog_ = new ServiceRecordDialog(dm, kind, this);
    // A subclass such as TbxglForm creates its dialog before this window exists and so without a
    // parent. Adopting it here makes the window delete it. The flags are passed along because
    // setParent without them would turn the dialog into an embedded child widget.
    if (!dialog_->parent()) dialog_->setParent(this, dialog_->windowFlags());

    from_ = new ui::DateEdit(this);
    to_ = new ui::DateEdit(this);
    choice_ = new QComboBox(this);
    choice_->addItems(d.choices);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(d.fromCaption, this));
    top->addWidget(from_);
    top->addWidget(new QLabel(d.toCaption, this));
    top->addWidget(to_);
    top->addWidget(new QLabel(d.choiceCaption, this));
    top->addWidget(choice_);
    // Other kinds have no house box, so prepare and query test house_ before using it.
    if (d.houseFilter) {
        house_ = new QLineEdit(this);
        top->addWidget(new QLabel(QStringLiteral("门牌号："), this));
        top->addWidget(house_);
    }
    top->addStretch();

    grid_ = new ui::StripedGrid(this);
    grid_->setDataset(logic_.list());
    grid_->setColumnLayout({QStringLiteral("编号")}, d.widths);
    // Only these two kinds colour rows by a waiting state, each with its own column and word: a
    // repair in "待修" is blue, any other state black. The remaining kinds keep the grid's own
    // delegate.
    if (d.kind == ServiceLogKind::Repairs)
        grid_->setItemDelegate(stateColourDelegate(QStringLiteral("状态"), QStringLiteral("待修"), grid_));
    else if (d.kind == ServiceLogKind::Suggestions)
        grid_->setItemDelegate(stateColourDelegate(QStringLiteral("受理状态"), QStringLiteral("待受理"), grid_));

    auto* bar = new QHBoxLayout;
    // Each caption is the button's label and also its key for button().
    const std::pair<QString, void (ServiceLogWindow::*)()> actions[] = {
        {QStringLiteral("添加"), &ServiceLogWindow::addRecord},    {QStringLiteral("修改"), &ServiceLogWindow::modifyRecord},
        {QStringLiteral("删除"), &ServiceLogWindow::deleteRecord}, {QStringLiteral("查询"), &ServiceLogWindow::query},
        {QStringLiteral("导出"), &ServiceLogWindow::exportList},   {QStringLiteral("打印"), &ServiceLogWindow::printList},
    };
    for (const auto& [caption, slot] : actions) {
        auto* b = new QPushButton(caption, this);
        // In a QDialog, Enter in a text box presses an auto-default button; switching this off
        // keeps Enter in the filter boxes from opening the add dialog.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, slot);
        buttons_[caption] = b;
        bar->addWidget(b);
    }
    auto* quit = new QPushButton(QStringLiteral("退出"), this);
    quit->setAutoDefault(false);
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);
    buttons_[QStringLiteral("退出")] = quit;
    bar->addStretch();
    bar->addWidget(quit);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(grid_, 1);
    layout->addLayout(bar);
    resize(900, 520);

    // The row number is ignored because modifyRecord asks logic_ for the current record.
    connect(grid_, &ui::StripedGrid::rowDoubleClicked, this, [this](int) { modifyRecord(); });
    connect(choice_, &QComboBox::currentTextChanged, this, [this](const QString& text) {
        // A choice made by the user applies at once, but while prepare resets the box the change
        // must not reach logic_.
        if (quiet_) return;
        runGuarded(this, [&] { logic_.setChoice(text); });
    });
    ui::usePreferredInputMethodInTextBoxes(this);
}

QPushButton* ServiceLogWindow::button(const QString& caption) const {
    const auto it = buttons_.find(caption);
    return it == buttons_.end() ? nullptr : it->second;
}

void ServiceLogWindow::prepare() {
    // Runs first because it sets the period that is then copied into the two date boxes.
    logic_.prepare();
    quiet_ = true;
    from_->setDate(logic_.from());
    to_->setDate(logic_.to());
    choice_->setCurrentIndex(0);
    if (house_) house_->clear();
    quiet_ = false;
}

void ServiceLogWindow::addRecord() {
    runGuarded(this, [this] {
        dialog_->startAdd();
        // The list is refreshed only after a successful save; cancelling leaves it as it was.
        dialog_->setAfterSave([this] { logic_.refresh(); });
        ui::execModal(*dialog_);
    });
}

void ServiceLogWindow::modifyRecord() {
    runGuarded(this, [this] {
        const std::optional<qlonglong> id = logic_.currentId();
        // Without a current row, or when its record cannot be loaded, the dialog is not shown.
        if (!id || !dialog_->startModify(*id)) return;
        dialog_->setAfterSave([this] { logic_.refresh(); });
        ui::execModal(*dialog_);
    });
}

void ServiceLogWindow::deleteRecord() {
    // A refusal ends without a message; otherwise the outcome carries the question to confirm.
    const Outcome o = logic_.prepareDelete();
    if (!o.ok) return;
    if (!ui::askOkCancel(this, o.message)) return;
    runGuarded(this, [this] { logic_.deleteCurrent(); });
}

void ServiceLogWindow::query() {
    runGuarded(this, [this] {
        // Changed dates and house text take effect only here. A kind without a house box passes an
        // empty text.
        logic_.query(from_->date(), to_->date(), choice_->currentText(), house_ ? house_->text() : QString());
    });
}

void ServiceLogWindow::exportList() { exportGridRows(this, *grid_, logic_.def().function); }

void ServiceLogWindow::printList() {
    // The captions come from logic_, which learns new dates only through prepare or query, so
    // dates changed in the boxes but not yet queried do not appear on the printout.
    runGuarded(this, [this] { printServiceList(this, logic_.def().kind, *logic_.list(), logic_.reportCaptions()); });
}
