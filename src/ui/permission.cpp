/*
 * Decides whether an operator may run a named function. checkPermission looks up the operator's
 * row through a query dataset of the data module and returns an Outcome without showing anything.
 * ensurePermission applies it to the current operator, shows a refusal and hands the caller a
 * plain yes or no. Callers are expected to stop when it returns false.
 */
#include "ui/permission.h"

#include "common/current_operator.h"
#include "storage/zavuriDM.h"
#include "ui/message_box.h"
#include "ui/ui_datasets.h"

namespace ui {

const QStringList& guardedFunctionNames() {
    static const QStringList names = {
        QStringLiteral("销售管理"),     QStringLiteral("业主入住"),       QStringLiteral("生成物业费"),
        QStringLiteral("收取物业费"),   QStringLiteral("其它收费"),       QStringLiteral("预收款管理"),
        QStringLiteral("车位管理"),     QStringLiteral("房产信息"),       QStringLiteral("业主信息"),
        QStringLiteral("缴费通知"),     QStringLiteral("个人费用明细"),   QStringLiteral("已收款汇总查询"),
        QStringLiteral("已收款明细查询"), QStringLiteral("费用汇总表"),   QStringLiteral("收费率统计"), QStringLiteral("提醒服务"),
        QStringLiteral("报修管理"),     QStringLiteral("建议意见"),       QStringLiteral("保安巡查"),
        QStringLiteral("保洁绿化"),     QStringLiteral("房产设置"),       QStringLiteral("费项设置"),
        QStringLiteral("初始化表读数"), QStringLiteral("系统信息"),       QStringLiteral("操作权限"),
        QStringLiteral("数据备份"),     QStringLiteral("数据恢复"),       QStringLiteral("数据压缩"),
        QStringLiteral("数据清理"),     QStringLiteral("操作日志"),     QStringLiteral("账目核对"), QStringLiteral("催缴短信记录"), QStringLiteral("减免滞纳金"),
    };
    return names;
}

// The function name goes into the sentence unchanged: 数据备份 gives 对不起，您无权进行数据备份操作！
QString refusalText(const QString& function) {
    if (function == QStringLiteral("操作权限")) return QStringLiteral("对不起，您无权进行操作权限设置！");
    return QStringLiteral("对不起，您无权进行") + function + QStringLiteral("操作！");
}

Outcome checkPermission(TzavuriDMForm& dm, const QString& operatorName, const QString& function) {
    // Decided before the query is touched, so this operator's answer does not depend on any stored
    // row.
    if (operatorName == kSuperUser) return Outcome::success();
    Dataset& q = *ADOQ_findgzqx(dm);
    // The dataset belongs to the data module and is reused between calls. It is closed first so
    // that the reopened query runs with the new parameters.
    q.close();
    q.setParam(QStringLiteral("czry"), operatorName);
    q.setParam(QStringLiteral("gnmc"), function);
    q.open();
    // Starts as allowed, so an empty result grants the function. Only the first row is read: 0 or
    // null refuses, any other value allows.
    bool refused = false;
    if (q.recordCount() > 0) {
        q.first();
        const QVariant v = q.field(QStringLiteral("操作权限"));
        refused = v.isNull() || v.toLongLong() == 0;  // a row without a value grants nothing
    }
    q.close();
    if (refused) return Outcome::error(refusalText(function));
    return Outcome::success();
}

bool ensurePermission(QWidget* parent, TzavuriDMForm& dm, const QString& function) {
    const Outcome o = checkPermission(dm, currentOperator(), function);
    if (!o.ok) showOutcome(parent, o);
    return o.ok;
}

}  // namespace ui
