#pragma once
// TbackupFolderForm "硬盘备份路径选择": the folder choice window of the backup.
#include <QDialog>
#include <QString>

class QFileSystemModel;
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
