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
// Shows an outcome's message with its icon (nothing when it has none) and focuses the control
// mapped to its field by parent or one of parent's children (mapField).
void showOutcome(QWidget* parent, const Outcome& outcome);
// The window's control for a field its logic names: an outcome shown on window (or on a parent
// of it) with this field focuses control. A later mapping of the same field replaces it.
void mapField(QWidget* window, const Field& field, QWidget* control);
// The control mapped to field on window or its children; nullptr when none is.
QWidget* fieldControl(QWidget* window, const Field& field);

void setMessageHandler(MessageHandler handler);  // empty: real message boxes
bool hasMessageHandler();

}  // namespace ui
