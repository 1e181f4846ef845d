#pragma once
// Shows what a dialog's logic returned: the named controls are cleared (a text box loses its
// text, a list its selection), then the message is shown and its control focused.
#include "maintenance/operator_admin.h"

class QWidget;

// Returns whether the operation went through.
bool applyFormOutcome(QWidget* dialog, const FormOutcome& result);
