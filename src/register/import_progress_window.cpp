/*
 * Runs a list import from a dialog while a small modal window counts the rows. The import is
 * called directly from the button's handler, so the window gets its turn only through the progress
 * callback set by runImport(): it updates the counts, lets waiting events through and reports
 * whether 取消 was pressed. The press merely sets a flag, which showNow() clears for the next run.
 * The remaining functions build the controls of the import dialogs and handle choosing a workbook
 * and saving a template.
 */
#include "register/import_progress_window.h"

#include "ui/chinese_file_list.h"
#include "ui/form_support.h"
#include "register/list_import.h"
#include "ui/message_box.h"
#include "ui/modal.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>

TysgcForm::TysgcForm(QWidget* parent) : QWidget(parent, Qt::Dialog | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("TysgcForm"));
    setWindowTitle(QStringLiteral("导入数据"));
    // Keeps input from the other windows while keepResponsive() processes events, so a second
    // import cannot be started from the dialog in the middle of one.
    setWindowModality(Qt::ApplicationModal);
    auto* label = new QLabel(QStringLiteral("正在导入，请稍候......"), this);
    label->setObjectName(QStringLiteral("Label_text"));
    label->setAlignment(Qt::AlignCenter);
    count_ = new QLabel(this);
    count_->setObjectName(QStringLiteral("Label_count"));
    count_->setAlignment(Qt::AlignCenter);
    cancel_ = new QPushButton(QStringLiteral("取消"), this);
    cancel_->setObjectName(QStringLiteral("Button_cancel"));
    cancel_->setAutoDefault(false);
    connect(cancel_, &QPushButton::clicked, this, [this] {
        // Only asks for the stop; the import learns of it when it next calls the progress
        // callback. The disabled button shows that the press was taken.
        cancelled_ = true;
        cancel_->setEnabled(false);
    });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancel_);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 18, 24, 18);
    layout->addWidget(label);
    layout->addWidget(count_);
    layout->addLayout(buttons);
    setFrameStyle();
}

void TysgcForm::setFrameStyle() { setStyleSheet(QStringLiteral("TysgcForm { border: 1px solid gray; }")); }

void TysgcForm::showNow() {
    cancelled_ = false;
    cancel_->setEnabled(true);
    count_->setText(QStringLiteral("正在读取文件……"));
    show();
    raise();
    // Paints the window before the long work starts; user input stays queued until
    // keepResponsive() processes events.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// total is the last argument but the second number in the text: 50, 3, 200 gives 已检查 50 / 200
// 行，未通过 3 行.
void TysgcForm::setCounts(int checked, int refused, int total) {
    if (total <= 0) count_->setText(QStringLiteral("正在读取文件……"));
    else count_->setText(QStringLiteral("已检查 %1 / %2 行，未通过 %3 行").arg(checked).arg(total).arg(refused));
}

void TysgcForm::keepResponsive() {
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // After a pause, calls at 1000, 1030 and 1050 ms process events at 1000 and 1050 only, so a
    // fast row loop is not held up by event handling for each row.
    if (now - lastEvents_ < 50) return;
    lastEvents_ = now;
    QApplication::processEvents();
}

void chooseWorkbookFile(QWidget* parent, QLineEdit* box) {
    QFileDialog dialog(parent, QStringLiteral("选择Execl文件"), ListImport::importFolder(),
                       QStringLiteral("Excel工作簿 (*.xls *.xlsx)"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    ui::showFilesInChinese(dialog);
    if (ui::execModal(dialog) != QDialog::Accepted) return;
    const QStringList files = dialog.selectedFiles();
    if (!files.isEmpty() && !files.first().isEmpty()) box->setText(QDir::toNativeSeparators(files.first()));
}

void saveImportTemplate(QWidget* parent, ImportList list) {
    QFileDialog dialog(parent, QStringLiteral("下载模板"));
    dialog.setObjectName(QStringLiteral("templateFileDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setNameFilter(QStringLiteral("Excel 工作簿 (*.xlsx)"));
    dialog.setDefaultSuffix(QStringLiteral("xlsx"));
    ui::showFilesInChinese(dialog);
    // Falls back to the documents folder when the import folder does not exist.
    const QString folder = QDir(ListImport::importFolder()).exists()
                               ? ListImport::importFolder()
                               : QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    dialog.setDirectory(folder);
    dialog.selectFile(importTemplateName(list));
    if (ui::execModal(dialog) != QDialog::Accepted) return;
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty() || files.first().isEmpty()) return;
    // An empty message means the file was written; any other text is the error to show.
    const QString message = writeImportTemplate(list, files.first());
    if (message.isEmpty())
        ui::showInformation(parent, QStringLiteral("模板已保存到：%1").arg(QDir::toNativeSeparators(files.first())));
    else
        ui::showError(parent, message);
}

ImportFileControls makeImportFileControls(QDialog* dialog, ImportList list) {
    ImportFileControls c{new QLineEdit(dialog), new QPushButton(QStringLiteral("选择Execl文件"), dialog),
                         new QPushButton(QStringLiteral("下载模板"), dialog),
                         new QPushButton(QStringLiteral("开始导入"), dialog), new QPushButton(QStringLiteral("取消"), dialog)};
    c.file->setObjectName(QStringLiteral("Edit_file"));
    ui::mapField(dialog, ImportField::File, c.file);
    c.file->setMinimumWidth(320);
    // Buttons in a dialog are autoDefault unless told otherwise, and Enter in the file box would
    // then press one of them.
    for (QPushButton* b : {c.choose, c.templateButton, c.start, c.cancel}) b->setAutoDefault(false);
    QObject::connect(c.choose, &QPushButton::clicked, dialog,
                     [dialog, box = c.file] { chooseWorkbookFile(dialog, box); });
    QObject::connect(c.templateButton, &QPushButton::clicked, dialog,
                     [dialog, list] { saveImportTemplate(dialog, list); });
    QObject::connect(c.cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    return c;
}

// The caller passes in the result of its input checks; when they failed, no callback is set and
// the progress window stays hidden.
void runImport(QDialog* dialog, TysgcForm& progress, ListImport& logic, const Outcome& inputs,
               const std::function<Outcome()>& import) {
    if (!inputs.ok) {
        ui::showOutcome(dialog, inputs);
        return;
    }
    Outcome outcome;
    // Called from inside import(); returning false asks it to stop. The events are processed
    // before the flag is read, so a press waiting in the queue counts at once.
    logic.setProgress([&progress](int checked, int refused, int total) {
        progress.setCounts(checked, refused, total);
        progress.keepResponsive();
        return !progress.cancelRequested();
    });
    logic.setSheetChoice([dialog](const QStringList& sheets, const QString& shown) -> std::optional<QString> {
        QInputDialog choice(dialog);
        choice.setObjectName(QStringLiteral("SheetChoice"));
        choice.setWindowTitle(QStringLiteral("选择工作表"));
        choice.setLabelText(QStringLiteral("此工作簿有%1张工作表，请选择要导入的一张：").arg(sheets.size()));
        choice.setComboBoxItems(sheets);
        choice.setComboBoxEditable(false);
        choice.setTextValue(shown);
        choice.setOkButtonText(QStringLiteral("确定"));
        choice.setCancelButtonText(QStringLiteral("取消"));
        if (ui::execModal(choice) != QDialog::Accepted) return std::nullopt;
        return choice.textValue();
    });
    // The progress window is gone before any error box shows.
    const bool ran = runGuarded(dialog, [&] {
        ImportProgress shown(progress);
        outcome = import();
    });
    // Both callbacks capture objects of this dialog, so they are taken out of logic before the
    // early return, after a failed run as well.
    logic.setProgress({});
    logic.setSheetChoice({});
    if (!ran) return;
    ui::showOutcome(dialog, outcome);
    // An outcome that is not ok leaves the dialog open with its inputs, ready for another start.
    if (outcome.ok) dialog->accept();
}
