/*
 * Lets the user name a workbook and runs the owner import on it. The constructor arranges the
 * controls that makeImportFileControls delivers and connects the start button; startImport then
 * passes the input check, the import itself and the progress window to runImport.
 */
#include "register/owner_import_window.h"

#include "register/import_progress_window.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TdryzxxForm::TdryzxxForm(TzavuriDMForm& dm, QWidget* parent) : QDialog(parent), logic_(dm) {
    setObjectName(QStringLiteral("TdryzxxForm"));
    setWindowTitle(QStringLiteral("导入业主信息"));

    const ImportFileControls controls = makeImportFileControls(this, ImportList::Owners);
    file_ = controls.file;
    choose_ = controls.choose;
    start_ = controls.start;
    template_ = controls.templateButton;

    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("导入文件："), this));
    row->addWidget(file_, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(choose_);
    buttons->addWidget(template_);
    buttons->addStretch();
    buttons->addWidget(start_);
    buttons->addWidget(controls.cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addLayout(buttons);

    progress_ = new TysgcForm(this);

    connect(start_, &QPushButton::clicked, this, &TdryzxxForm::startImport);
}

// The dialog object can be shown again, so the path of the previous import is removed first.
void TdryzxxForm::prepare() { file_->clear(); }

void TdryzxxForm::chooseFile() { chooseWorkbookFile(this, file_); }

void TdryzxxForm::startImport() {
    const QString path = file_->text().trimmed();
    // The check is evaluated before runImport is entered, while the import is passed as a
    // callable. That callable refers to the local path, so it must not outlive this call.
    runImport(this, *progress_, logic_, ListImport::checkOwnerInputs(path), [&] { return logic_.importOwners(path); });
}
