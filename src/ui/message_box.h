#pragma once
// Message boxes, all titled "提示信息". Tests replace what the operator would answer by
// installing a handler; the handler also sees every message shown.
#include "common/outcome.h"

#include <QString>
#include <functional>

class QWidget;

namespace ui {

// Returns true for OK (or Yes), false for Cancel.
using MessageHandler = std::function<bool(MessageIcon icon, const QString& text, bool question)>;

void showError(QWidget* parent, const QString& text);
void showWarning(QWidget* parent, const QString& text);
void showInformation(QWidget* parent, const QString& text);
// Question icon with OK and Cancel; true only on OK.
bool askOkCancel(QWidget* parent, const QString& text);
// Shows an outcome's message with its icon (nothing when it has none) and focuses its control
// among the children of parent.
void showOutcome(QWidget* parent, const Outcome& outcome);

void setMessageHandler(MessageHandler handler);  // empty: real message boxes
bool hasMessageHandler();

}  // namespace ui
