/*
 * Collects an estate, a building and a workbook file and starts the import of houses into that
 * building. The building list follows the chosen estate, and the first entry of either list stands
 * for no choice. prepare() resets the inputs before the window is shown; startImport() then hands
 * checked inputs and the import call to runImport.
 */
#include "register/house_import_window.h"

#include "ui/form_support.h"
#include "register/import_progress_window.h"
#include "ui/message_box.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>


namespace {
// These prompts must stay at index 0 of their lists, because chosen() goes by position: index 0
// gives an empty string, index 1 the first real name.
const QString kNoEstate = QStringLiteral("请选择小区");
const QString kNoBuilding = QStringLiteral("请选择楼宇");

// The chosen entry's text, empty while the box is on its first entry.
QString chosen(const QComboBox* box) { return box->currentIndex() > 0 ? box->currentText() : QString(); }
}  // namespace

TdrfwxxForm::TdrfwxxForm(TzavuriDMForm& dm, QWidget* parent) : QDialog(parent), logic_(dm) {
    setObjectName(QStringLiteral("TdrfwxxForm"));
    setWindowTitle(QStringLiteral("导入房屋信息"));

    estate_ = new QComboBox(this);
    estate_->setObjectName(QStringLiteral("ComboBox_xqmc"));
    ui::mapField(this, ImportField::Estate, estate_);
    building_ = new QComboBox(this);
    building_->setObjectName(QStringLiteral("ComboBox_lymc"));
    ui::mapField(this, ImportField::Building, building_);
    const ImportFileControls controls = makeImportFileControls(this, ImportList::Houses);
    file_ = controls.file;
    choose_ = controls.choose;
    start_ = controls.start;
    template_ = controls.templateButton;

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("选择小区："), this), 0, 0);
    grid->addWidget(estate_, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("选择楼宇："), this), 1, 0);
    grid->addWidget(building_, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("导入文件："), this), 2, 0);
    grid->addWidget(file_, 2, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    for (const QString& line : {QStringLiteral("注：导入表中的门牌号项目，在所有小区、楼宇中必须要保证唯一性！"),
                                QStringLiteral("如1号楼1单元101室和2号楼1单元中的101室，门牌号不能简单写"),
                                QStringLiteral("成101，可以写：01-1-101和02-1-101。要保证门牌号的唯一性。")}) {
        auto* note = new QLabel(line, this);
        note->setStyleSheet(QStringLiteral("color: red;"));
        layout->addWidget(note);
    }
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(choose_);
    buttons->addWidget(template_);
    buttons->addStretch();
    buttons->addWidget(start_);
    buttons->addWidget(controls.cancel);
    layout->addLayout(buttons);

    progress_ = new TysgcForm(this);

    // activated fires only on the operator's choice, not on setCurrentIndex(), so prepare() has to
    // reset the building list itself.
    connect(estate_, &QComboBox::activated, this, &TdrfwxxForm::estateChosen);
    connect(start_, &QPushButton::clicked, this, &TdrfwxxForm::startImport);
}

// Returns false when the estate names could not be read. The remaining inputs are reset even then,
// so nothing from an earlier use is left behind.
bool TdrfwxxForm::prepare() {
    estate_->clear();
    estate_->addItem(kNoEstate);
    const bool listed = runGuarded(this, [this] { estate_->addItems(logic_.estateNames()); });
    estate_->setCurrentIndex(0);
    building_->clear();
    building_->addItem(kNoBuilding);
    building_->setCurrentIndex(0);
    file_->clear();
    return listed;
}

// Going back to the prompt leaves the building list with its own prompt alone. The prompt is added
// before the query, so it is there even if the query fails.
void TdrfwxxForm::estateChosen() {
    building_->clear();
    building_->addItem(kNoBuilding);
    const QString estate = chosen(estate_);
    if (!estate.isEmpty()) runGuarded(this, [&] { building_->addItems(logic_.buildingNamesOf(estate)); });
    building_->setCurrentIndex(0);
}

void TdrfwxxForm::chooseFile() { chooseWorkbookFile(this, file_); }

// The inputs are read once, so the check and the import work on the same three values. The check
// is evaluated before runImport is entered, while the import is passed as a callable for it to
// run.
void TdrfwxxForm::startImport() {
    const QString estate = chosen(estate_), building = chosen(building_), path = file_->text().trimmed();
    runImport(this, *progress_, logic_, ListImport::checkHouseInputs(estate, building, path),
              [&] { return logic_.importHouses(estate, building, path); });
}
