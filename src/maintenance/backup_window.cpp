/*
 * Asks for a folder and has DatabaseMaintenance back up the database into it. The path box shows
 * native separators, and the text is turned back to forward slashes before it goes to the logic or
 * to the folder dialog.
 */
#include "maintenance/backup_window.h"

#include "maintenance/backup_folder_dialog.h"

#include "maintenance/database_files.h"
#include "maintenance/path_dialog.h"
#include "ui/dialog_buttons.h"
#include "ui/message_box.h"
#include "ui/modal.h"

#include <QDir>
#include <QFileSystemModel>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

TdatabackupForm::TdatabackupForm(DatabaseMaintenance& logic, QWidget* parent)
    : QDialog(parent), logic_(logic), folders_(new TbackupFolderForm(this)) {
    setWindowTitle(QStringLiteral("数据备份"));
    const PathDialogControls c = buildPathDialog(this, QStringLiteral("备份路径"), QStringLiteral("pathBox"),
                                                 QStringLiteral("备份"), QStringLiteral("选择路径"));
    path_ = c.box;
    ui::mapField(this, BackupField::Folder, path_);
    backup_ = c.run;
    choose_ = c.choose;
    connect(backup_, &QPushButton::clicked, this, &TdatabackupForm::runBackup);
    connect(choose_, &QPushButton::clicked, this, &TdatabackupForm::chooseFolder);
}

void TdatabackupForm::prepare() {
    path_->setText(QDir::toNativeSeparators(proposedBackupFolder(mountedBackupVolumes())));
}

void TdatabackupForm::runBackup() {
    const Outcome outcome = logic_.backup(QDir::fromNativeSeparators(path_->text()));
    ui::showOutcome(this, outcome);
    // After a failure the window stays open, so another folder can be tried.
    if (outcome.ok) accept();
}

void TdatabackupForm::chooseFolder() {
    folders_->startAt(QDir::fromNativeSeparators(path_->text().trimmed()));
    // Accepting without a selected folder is possible; the path already in the box is then kept.
    if (ui::execModal(*folders_) == QDialog::Accepted && !folders_->selectedFolder().isEmpty())
        path_->setText(folders_->selectedFolder());
}
