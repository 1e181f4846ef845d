#pragma once
// TdatabackupForm "数据备份": copies the database file to home.qhb in a chosen folder; the folder
// is chosen in TbackupFolderForm.
#include "maintenance/backup_folder_dialog.h"

#include <QDialog>

class DatabaseMaintenance;
class QFileSystemModel;
class QLineEdit;
class QPushButton;
class QTreeView;

class TdatabackupForm : public QDialog {
    Q_OBJECT
public:
    explicit TdatabackupForm(DatabaseMaintenance& logic, QWidget* parent = nullptr);

    // What the main window does before showing the window: the path box shows the default folder.
    void prepare();

    QLineEdit* pathBox() const { return path_; }
    QPushButton* backupButton() const { return backup_; }
    QPushButton* chooseButton() const { return choose_; }
    TbackupFolderForm* folderForm() const { return folders_; }

    void runBackup();
    void chooseFolder();

private:
    DatabaseMaintenance& logic_;
    QLineEdit* path_;
    QPushButton* backup_;
    QPushButton* choose_;
    TbackupFolderForm* folders_;
};
