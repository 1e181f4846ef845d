#pragma once
// TdatabackupForm "数据备份": copies the database file to home.qhb in a chosen folder, and the
// folder choice window "硬盘备份路径选择" it opens.
#include <QDialog>

class DatabaseMaintenance;
class QFileSystemModel;
class QLineEdit;
class QPushButton;
class QTreeView;

class TbackupFolderForm : public QDialog {
    Q_OBJECT
public:
    explicit TbackupFolderForm(QWidget* parent = nullptr);

    // Shows the tree with `folder` (when it exists) selected.
    void startAt(const QString& folder);
    // The folder chosen with "确定", empty when none.
    QString selectedFolder() const { return selected_; }

    QTreeView* tree() const { return tree_; }
    QFileSystemModel* model() const { return model_; }
    QPushButton* okButton() const { return ok_; }

private:
    void choose();

    QFileSystemModel* model_;
    QTreeView* tree_;
    QPushButton* ok_;
    QString selected_;
};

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
