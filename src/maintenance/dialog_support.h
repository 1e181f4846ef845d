#pragma once
// What the operator dialogs share: their text boxes and the way they show what the logic
// returned.
#include "maintenance/operator_admin.h"

class QLineEdit;
class QWidget;

// A named text box (the window maps it to its field); a password box echoes "*".
QLineEdit* addNamedBox(QWidget* parent, const QString& objectName, int minimumWidth, bool password = false);

// The controls of the fields named are cleared (a text box loses its text, a list its selection), then the
// message is shown and its control focused. Returns whether the operation went through.
bool applyFormOutcome(QWidget* dialog, const FormOutcome& result);
