/*
 * Supplies the texts of a shared run window and the work behind its button, a callback that
 * forwards the progress reporter to logic.compact; logic is held by reference and must outlive the
 * window.
 */
#include "maintenance/compaction_window.h"

#include "maintenance/database_files.h"

TsjysForm::TsjysForm(DatabaseMaintenance& logic, QWidget* parent)
    : MaintenanceRunForm(
          {QStringLiteral("数据压缩"),
           QStringLiteral("随着输入数据的增多，数据库文件自然会相应加大。本系统具有数据压缩功能，以便于更快地搜索数据。"
                          "用户在使用本功能前必须关闭主窗口以外的其它所有窗口。"),
           QStringLiteral("开始压缩"), QStringLiteral("压缩数据"), QStringLiteral("正在压缩，请稍候......")},
          [&logic](const CopyProgress& progress) { return logic.compact(progress); }, parent) {}
