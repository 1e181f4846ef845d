/*
 * Lets the user pick a folder from a tree of the file system. startAt() comes first: it forgets
 * the last choice and moves the tree to a starting folder. choose() then stores the current folder
 * and accepts.
 */
#include "maintenance/backup_folder_dialog.h"

#include "ui/dialog_buttons.h"

#include <QDir>
#include <QFileSystemModel>
#include <QGroupBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

TbackupFolderForm::TbackupFolderForm(QWidget* parent)
    : QDialog(parent), model_(new QFileSystemModel(this)), tree_(new QTreeView(this)) {
    setWindowTitle(QStringLiteral("硬盘备份路径选择"));
    model_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    model_->setRootPath(QDir::rootPath());
    tree_->setModel(model_);
    // Column 0 is the name; the size, type and date columns are of no use for choosing a folder.
    for (int col = 1; col < model_->columnCount(); ++col) tree_->hideColumn(col);
    tree_->header()->hide();
    tree_->setSelectionMode(QAbstractItemView::SingleSelection);

    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox(QStringLiteral("选择路径"), this);
    auto* inner = new QVBoxLayout(group);
    inner->addWidget(tree_);
    layout->addWidget(group);
    ok_ = addOkCancelRow(this, layout, [this] { choose(); }).ok;
    setFixedSize(360, 420);
}

void TbackupFolderForm::startAt(const QString& folder) {
    selected_.clear();
    // A folder that does not exist falls back to the home folder, so the tree still opens
    // somewhere useful.
    QString start = QDir(folder).exists() ? QDir(folder).absolutePath() : QDir::homePath();
    const QModelIndex index = model_->index(start);
    if (index.isValid()) {
        tree_->setCurrentIndex(index);
        tree_->scrollTo(index);
    }
}

void TbackupFolderForm::choose() {
    const QModelIndex index = tree_->currentIndex();
    // Without a current entry the dialog is still accepted, with an empty selection that the
    // caller has to test for.
    if (index.isValid()) selected_ = QDir::toNativeSeparators(model_->filePath(index));
    accept();
}
