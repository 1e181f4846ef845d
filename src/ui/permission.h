#pragma once
// The permission check run before a guarded command.
//
// "超级用户" is never tested. Any other operator is refused only where their row in
// [工作人员操作权限] for the function says false; a missing row allows.
#include "common/outcome.h"

#include <QString>
#include <QStringList>

class QWidget;
class TzavuriDMForm;

namespace ui {

// The function names (系统功能名称) that the program checks, in the order of the catalogue.
const QStringList& guardedFunctionNames();

// "对不起，您无权进行" + function + "操作！", with its own wording for 操作权限.
QString refusalText(const QString& function);

// The check without widgets: success, or the refusal with the error icon.
Outcome checkPermission(TzavuriDMForm& dm, const QString& operatorName, const QString& function);

// The check for the current operator; shows the refusal and returns false when refused.
bool ensurePermission(QWidget* parent, TzavuriDMForm& dm, const QString& function);

}  // namespace ui
