/*
 * Places a proxy between a file dialog and its file system model that rewords the type and date
 * cells and the column headings. Rows, their order and the other roles pass through unchanged.
 */
#include "ui/chinese_file_list.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QIdentityProxyModel>

namespace ui {

namespace {

// The columns of Qt's file list: name, size, type, date modified.
constexpr int kTypeColumn = 2;
constexpr int kDateColumn = 3;

class ChineseFileList : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override {
        auto* files = qobject_cast<QFileSystemModel*>(sourceModel());
        // With another kind of source model, files is null and the cells pass through as they are.
        if (role == Qt::DisplayRole && index.isValid() && files) {
            const QModelIndex source = mapToSource(index);
            if (index.column() == kTypeColumn) {
                const QFileInfo info = files->fileInfo(source);
                if (info.isDir()) return QStringLiteral("文件夹");
                // suffix() is what follows the last dot: "a.tar.gz" gives "GZ 文件", while "README"
                // has none and gives "文件".
                return info.suffix().isEmpty() ? QStringLiteral("文件") : info.suffix().toUpper() + QStringLiteral(" 文件");
            }
            if (index.column() == kDateColumn) {
                const QDateTime modified = files->lastModified(source);
                // A file without a valid time falls through to Qt's own text.
                if (modified.isValid()) return modified.toString(QStringLiteral("yyyy-MM-dd HH:mm"));
            }
        }
        return QIdentityProxyModel::data(index, role);
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole) {
            switch (section) {
            case 0: return QStringLiteral("名称");
            case 1: return QStringLiteral("大小");
            case kTypeColumn: return QStringLiteral("类型");
            case kDateColumn: return QStringLiteral("修改日期");
            default: break;
            }
        }
        return QIdentityProxyModel::headerData(section, orientation, role);
    }

};

}  // namespace

void showFilesInChinese(QFileDialog& dialog) {
    // This must come first: Qt ignores a proxy model while the dialog is a native one.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setProxyModel(new ChineseFileList(&dialog));
}

}  // namespace ui
