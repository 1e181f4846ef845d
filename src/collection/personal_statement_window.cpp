/*
 * Lets the user find a house at the left and shows that house's fee rows at the right. Estate,
 * building and search text go to the picker inside logic_, which serves the house grid; a click on
 * a house then loads its statement for the dates in the boxes. The item and state lists narrow the
 * statement, and the title of the group box is the text logic_ returns for the house shown.
 * prepare() has to run before each showing, because it fills the lists and opens both datasets;
 * done() closes them again.
 */
#include "collection/personal_statement_window.h"

#include "collection/collection_datasets.h"
#include "collection/collection_reports.h"
#include "common/dates.h"
#include "ui/form_support.h"
#include "ui/list_export.h"
#include "reports/report_form.h"
#include "storage/dataset.h"
#include "storage/zavuriDM.h"
#include "ui/date_edit.h"
#include "ui/striped_grid.h"
#include "ui/input_methods.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {


}  // namespace

TgrfymxForm::TgrfymxForm(TzavuriDMForm& dm, QWidget* parent) : QDialog(parent), logic_(dm) {
    setObjectName(QStringLiteral("TgrfymxForm"));
    setWindowTitle(QStringLiteral("个人费用明细"));

    // The house picker.
    auto* picker = new QGroupBox(QStringLiteral("住户信息"), this);
    estates_ = new QComboBox(picker);
    estates_->setObjectName(QStringLiteral("ComboBox3"));
    buildings_ = new QComboBox(picker);
    buildings_->setObjectName(QStringLiteral("ComboBox1"));
    search_ = new QLineEdit(picker);
    search_->setObjectName(QStringLiteral("Edit_search"));
    auto* find = new QPushButton(QStringLiteral("查"), picker);
    find->setObjectName(QStringLiteral("Button_search"));
    find->setToolTip(QStringLiteral("查询"));
    find->setFixedWidth(32);
    // Both grids are tied to datasets of the data module here and keep them. The slots below
    // change the data through logic_ and never touch the grids' rows.
    houseGrid_ = ui::makeReadOnlyGrid(picker, QStringLiteral("DBGrid_fwzh"), ADODS_fwzh(dm));
    houseGrid_->setVisibleColumnWidths({51, 60, 51, 51});
    auto* searchRow = new QHBoxLayout;
    searchRow->addWidget(new QLabel(QStringLiteral("门牌/姓名："), picker));
    searchRow->addWidget(search_, 1);
    searchRow->addWidget(find);
    auto* pickerLayout = new QVBoxLayout(picker);
    pickerLayout->addWidget(estates_);
    pickerLayout->addWidget(buildings_);
    pickerLayout->addLayout(searchRow);
    pickerLayout->addWidget(houseGrid_);
    picker->setFixedWidth(260);

    // The range, the filters and the buttons.
    from_ = new ui::DateEdit(this);
    from_->setObjectName(QStringLiteral("DateEdit1"));
    to_ = new ui::DateEdit(this);
    to_->setObjectName(QStringLiteral("DateEdit2"));
    items_ = new QComboBox(this);
    items_->setObjectName(QStringLiteral("ComboBox2"));
    items_->setMinimumWidth(100);
    status_ = new QComboBox(this);
    status_->setObjectName(QStringLiteral("ComboBox4"));
    auto* top = new QGridLayout;
    top->addWidget(new QLabel(QStringLiteral("起始时间："), this), 0, 0);
    top->addWidget(from_, 0, 1);
    top->addWidget(new QLabel(QStringLiteral("终止时间："), this), 0, 2);
    top->addWidget(to_, 0, 3);
    top->addWidget(new QLabel(QStringLiteral("费用名称："), this), 1, 0);
    top->addWidget(items_, 1, 1);
    top->addWidget(new QLabel(QStringLiteral("收取状态："), this), 1, 2);
    top->addWidget(status_, 1, 3);
    auto* buttonRow = new QHBoxLayout;
    // Kept in a list and looked up by caption for the connections at the end of the constructor,
    // so each caption has to read the same in both places.
    for (const QString& caption : {QStringLiteral("查询"), QStringLiteral("导出"), QStringLiteral("打印")}) {
        auto* b = new QPushButton(caption, this);
        buttons_ << b;
        buttonRow->addWidget(b);
    }
    // The buttons sit in column 4 and span both rows of boxes. Column 5 is empty and takes the
    // spare width, which keeps the boxes and buttons together at the left.
    top->addLayout(buttonRow, 0, 4, 2, 1);
    top->setColumnStretch(5, 1);

    group_ = new QGroupBox(QStringLiteral("费用明细"), this);
    statementGrid_ = ui::makeReadOnlyGrid(group_, QStringLiteral("DBGrid_grfymx"), ADOQ_grfymx(dm));
    statementGrid_->setColumnLayout({QStringLiteral("是否已缴")}, {70, 82, 60, 60, 60, 60, 60, 60, 60});
    auto* groupLayout = new QVBoxLayout(group_);
    groupLayout->addWidget(statementGrid_);

    auto* right = new QVBoxLayout;
    right->addLayout(top);
    right->addWidget(group_, 1);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(picker);
    layout->addLayout(right, 1);
    setFixedSize(892, 566);

    // These four lists react to every change of index, including one made by code. Whoever refills
    // them must block their signals first.
    connect(estates_, &QComboBox::currentIndexChanged, this, &TgrfymxForm::estateChanged);
    connect(buildings_, &QComboBox::currentIndexChanged, this, &TgrfymxForm::buildingChanged);
    connect(items_, &QComboBox::currentIndexChanged, this, &TgrfymxForm::filterChanged);
    connect(status_, &QComboBox::currentIndexChanged, this, &TgrfymxForm::filterChanged);
    connect(find, &QPushButton::clicked, this, &TgrfymxForm::searchHouses);
    // Return in the search box and the small button beside it run the same search.
    connect(search_, &QLineEdit::returnPressed, this, &TgrfymxForm::searchHouses);
    // Only a mouse click on a row sends this signal; moving through the list with the keyboard
    // does not call houseClicked().
    connect(houseGrid_, &QAbstractItemView::clicked, this, &TgrfymxForm::houseClicked);
    connect(button(QStringLiteral("查询")), &QPushButton::clicked, this, &TgrfymxForm::query);
    connect(button(QStringLiteral("导出")), &QPushButton::clicked, this, &TgrfymxForm::exportRows);
    connect(button(QStringLiteral("打印")), &QPushButton::clicked, this, &TgrfymxForm::print);
    ui::usePreferredInputMethodInTextBoxes(this);
}

// Returns nullptr for a caption that matches none of the three buttons exactly.
QPushButton* TgrfymxForm::button(const QString& caption) const {
    for (QPushButton* b : buttons_)
        if (b->text() == caption) return b;
    return nullptr;
}

bool TgrfymxForm::prepare() {
    return runGuarded(this, [this] {
        {
            // Without the blockers, filling the estate list would run estateChanged(), which
            // refills the building list in the middle of this block, and the other lists would
            // query or filter data that openWindow() has not opened yet. The block ends before
            // openWindow(), so the signals work again from there on.
            const QSignalBlocker a(estates_), b(buildings_), c(items_), d(status_);
            estates_->clear();
            estates_->addItems(logic_.picker().estateChoices());
            buildings_->clear();
            buildings_->addItems(logic_.picker().allBuildingChoices());
            items_->clear();
            items_->addItems(fee_statements::itemChoices(logic_.dm(), true));
            status_->clear();
            status_->addItems(fee_statements::statusChoices());
            // An explicit first entry gives each list a known start, whatever was chosen when the
            // window was last open.
            for (QComboBox* box : {estates_, buildings_, items_, status_}) box->setCurrentIndex(0);
        }
        // One reading of the date serves both ends: on 20 May the range is 1 to 20 May.
        const QDate day = today();
        from_->setDate(firstOfMonth(day));
        to_->setDate(day);
        search_->clear();
        logic_.openWindow();
        // The window object can be shown again, and the title would otherwise still name the house
        // of the last showing.
        group_->setTitle(QStringLiteral("费用明细"));
    });
}

void TgrfymxForm::done(int result) {
    // Guarded separately, so the dialog closes even if releasing the datasets fails.
    runGuarded(this, [this] { logic_.closeWindow(); });
    QDialog::done(result);
}

void TgrfymxForm::estateChanged() {
    runGuarded(this, [this] {
        // The picker is told of the new estate first and answers with the buildings that belong in
        // the second list.
        const QStringList choices = logic_.picker().estateChanged(estates_->currentText());
        // Keeps buildingChanged() from running for the passing states of the refill, once for the
        // cleared list and again for its first entry. The blocker lasts to the end of this lambda.
        const QSignalBlocker block(buildings_);
        buildings_->clear();
        buildings_->addItems(choices);
        buildings_->setCurrentIndex(0);
    });
}

void TgrfymxForm::buildingChanged() {
    // The building is passed together with its estate, as the picker is given both texts on each
    // call.
    runGuarded(this, [this] { logic_.picker().buildingChanged(estates_->currentText(), buildings_->currentText()); });
}

void TgrfymxForm::searchHouses() {
    runGuarded(this, [this] { logic_.picker().search(search_->text()); });
}

void TgrfymxForm::houseClicked() {
    runGuarded(this, [this] {
        // Set before the load: if showCurrentHouse() throws, the neutral title stays and the
        // previous house's title is not left above the grid. On success the next line replaces it
        // at once.
        group_->setTitle(QStringLiteral(" 费用明细"));
        group_->setTitle(logic_.showCurrentHouse(from_->dateText(), to_->dateText()));
    });
}

void TgrfymxForm::query() {
    runGuarded(this, [this] {
        // The title changes only after the query has succeeded, because the assignment needs its
        // result. After an error the old title remains.
        group_->setTitle(logic_.query(from_->dateText(), to_->dateText(), items_->currentText(), status_->currentText()));
    });
}

// Shared by the item and state lists. It sends both texts each time, so changing one keeps the
// other in force, and it sends no dates, so a new range needs query().
void TgrfymxForm::filterChanged() {
    runGuarded(this, [this] { logic_.setFilter(items_->currentText(), status_->currentText()); });
}

void TgrfymxForm::exportRows() { exportGridRows(this, *statementGrid_, QStringLiteral("个人费用明细")); }

void TgrfymxForm::print() {
    runGuarded(this, [this] {
        TgrfymxreportForm report;
        // The report gets the same four inputs as query(). If fillReport() returns false, nothing
        // is previewed.
        if (logic_.fillReport(report, from_->dateText(), to_->dateText(), items_->currentText(), status_->currentText()))
            report.preview(this);
    });
}
