#pragma once
// A question with more answers than OK and Cancel, titled "提示信息" with the question icon,
// each answer a button of its own; the default answer is the one Enter takes. Tests answer it
// through a handler; where only a message handler is installed, that handler is asked the
// text as an OK/Cancel question: OK takes the default answer, Cancel the last one (which is
// "go back" by convention).
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace ui {

using ChoiceHandler = std::function<int(const QString& text, const QStringList& answers, int defaultAnswer)>;

// The index of the answer chosen; closing the box counts as the last answer.
int askChoice(QWidget* parent, const QString& text, const QStringList& answers, int defaultAnswer);

void setChoiceHandler(ChoiceHandler handler);  // empty: the message handler, else a real box

}  // namespace ui
