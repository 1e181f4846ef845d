/*
 * Hands the shared run window its texts and a callback to DatabaseMaintenance::clear(); the lambda
 * holds `logic` by reference, so that object must outlive any run started here.
 */
#include "maintenance/data_clearing_window.h"

#include "maintenance/database_files.h"

TsjqlForm::TsjqlForm(DatabaseMaintenance& logic, QWidget* parent)
    : MaintenanceRunForm(
          {QStringLiteral("数据清理"),
           QStringLiteral("系统数据只能清理一次，请慎重使用本功能。本功能清除物业费收取记录、公摊费记录、收款记录、"
                          "住户报修记录、建议意见记录等信息，系统各项基本档案各项数据不在清理范围，继续保留。"
                          "如需清除请用户自行删除。操作日志不在清理范围，清理本身也记入操作日志。"),
           QStringLiteral("开始清理"), QStringLiteral("清理数据"), QStringLiteral("正在清理，请稍候......")},
          [&logic](const CopyProgress&) { return logic.clear(); }, parent) {}
