/*
 * Lets the user pick a backup file and hands its path to DatabaseMaintenance::restore. prepare
 * fills the box with the default backup path, chooseFile may replace it, and nothing is restored
 * until the restore button calls runRestore. The box holds the path with the platform's
 * separators; runRestore turns them back into Qt's forward slashes.
 */
#include "maintenance/restore_window.h"

#include "maintenance/database_files.h"
#include "maintenance/path_dialog.h"
#include "ui/chinese_file_list.h"
#include "ui/message_box.h"
#include "ui/modal.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>

TdatarestoreForm::TdatarestoreForm(DatabaseMaintenance& logic, QWidget* parent) : QDialog(parent), logic_(logic) {
    setWindowTitle(QStringLiteral("数据恢复"));
    const PathDialogControls c = buildPathDialog(this, QStringLiteral("恢复文件"), QStringLiteral("fileBox"),
                                                 QStringLiteral("恢复"), QStringLiteral("选择文件"));
    file_ = c.box;
    // Ties the box to BackupField::File, the field a failed restore can name in its Outcome.
    ui::mapField(this, BackupField::File, file_);
    restore_ = c.run;
    choose_ = c.choose;
    connect(restore_, &QPushButton::clicked, this, &TdatarestoreForm::runRestore);
    connect(choose_, &QPushButton::clicked, this, &TdatarestoreForm::chooseFile);
}

void TdatarestoreForm::prepare() { file_->setText(QDir::toNativeSeparators(backupFileIn(defaultBackupFolder()))); }

void TdatarestoreForm::runRestore() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const Outcome outcome = logic_.restore(QDir::fromNativeSeparators(file_->text()));
    QApplication::restoreOverrideCursor();
    ui::showOutcome(this, outcome);
    // After a failure the window stays open with the path kept, so another file can be tried.
    if (outcome.ok) accept();
}

void TdatarestoreForm::chooseFile() {
    QFileDialog dialog(this, QStringLiteral("选择文件"), defaultBackupFolder(), QStringLiteral("*.qhb (*.qhb)"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    ui::showFilesInChinese(dialog);
    if (ui::execModal(dialog) != QDialog::Accepted) return;
    const QStringList files = dialog.selectedFiles();
    if (!files.isEmpty() && !files.first().isEmpty()) file_->setText(QDir::toNativeSeparators(files.first()));
}
