/*
 * Gives the import dialogs their common parts: the file box with its buttons, the file picker, and
 * the run of an import behind a waiting window. makeImportFileControls() connects the choose and
 * cancel buttons but leaves the start button to the dialog, which knows its own inputs and import.
 * runImport() works on the calling thread, so the waiting window has to be painted before the
 * import begins.
 */
#include "register/ysgc.h"

#include "register/form_support.h"
#include "register/list_import.h"
#include "ui/message_box.h"
#include "ui/modal.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TysgcForm::TysgcForm(QWidget* parent) : QWidget(parent, Qt::Dialog | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("TysgcForm"));
    setWindowTitle(QStringLiteral("导入数据"));
    // While it is shown, the application's other windows take no input.
    setWindowModality(Qt::ApplicationModal);
    auto* label = new QLabel(QStringLiteral("正在导入，请稍候......"), this);
    label->setObjectName(QStringLiteral("Label_text"));
    label->setAlignment(Qt::AlignCenter);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 18, 24, 18);
    layout->addWidget(label);
    setFrameStyle();
}

void TysgcForm::setFrameStyle() { setStyleSheet(QStringLiteral("TysgcForm { border: 1px solid gray; }")); }

void TysgcForm::showNow() {
    show();
    raise();
    // Paints the window now, because the import keeps the event loop from running. User input is
    // held back and delivered later, so a second click on the start button cannot begin another
    // import from inside this call.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void chooseXlsFile(QWidget* parent, QLineEdit* box) {
    QFileDialog dialog(parent, QStringLiteral("选择Execl文件"), ListImport::importFolder(),
                       QStringLiteral("*.xls (*.xls)"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    if (ui::execModal(dialog) != QDialog::Accepted) return;
    const QStringList files = dialog.selectedFiles();
    // Qt returns paths with forward slashes; the box shows the platform's form, so on Windows
    // C:/data/a.xls becomes C:\data\a.xls.
    if (!files.isEmpty() && !files.first().isEmpty()) box->setText(QDir::toNativeSeparators(files.first()));
}

ImportFileControls makeImportFileControls(QDialog* dialog) {
    ImportFileControls c{new QLineEdit(dialog), new QPushButton(QStringLiteral("选择Execl文件"), dialog),
                         new QPushButton(QStringLiteral("开始导入"), dialog), new QPushButton(QStringLiteral("取消"), dialog)};
    c.file->setObjectName(import_controls::kFile);
    c.file->setMinimumWidth(320);
    for (QPushButton* b : {c.choose, c.start, c.cancel}) b->setAutoDefault(false);
    // The box pointer is copied into the lambda because c is a local that is gone by the time the
    // button is clicked.
    QObject::connect(c.choose, &QPushButton::clicked, dialog, [dialog, box = c.file] { chooseXlsFile(dialog, box); });
    QObject::connect(c.cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    return c;
}

void runImport(QDialog* dialog, TysgcForm& progress, const Outcome& inputs, const std::function<Outcome()>& import) {
    if (!inputs.ok) {
        ui::showOutcome(dialog, inputs);
        return;
    }
    Outcome outcome;
    // The progress window is gone before any error box shows.
    if (!runGuarded(dialog, [&] {
            // The guard's destructor hides the window when the lambda ends, and also when import()
            // throws.
            ImportProgress shown(progress);
            outcome = import();
        }))
        return;
    // Any outcome of a finished import is passed on here, but only an ok one closes the dialog, so
    // after a failure another file can be chosen.
    ui::showOutcome(dialog, outcome);
    if (outcome.ok) dialog->accept();
}
