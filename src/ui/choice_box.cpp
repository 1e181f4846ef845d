/*
 * Asks a question by the first means available: a choice handler, a message handler, or a modal
 * box whose clicked button is matched back to its index in answers.
 */
#include "ui/choice_box.h"

#include "ui/message_box.h"

#include <QMessageBox>
#include <QPushButton>

#include <vector>

namespace ui {
namespace {

ChoiceHandler& handler() {
    static ChoiceHandler h;
    return h;
}

}  // namespace

int askChoice(QWidget* parent, const QString& text, const QStringList& answers, int defaultAnswer) {
    // Three answers make this 2; an empty list makes it -1, so the box indexes no button.
    const int last = int(answers.size()) - 1;
    if (handler()) return handler()(text, answers, defaultAnswer);
    if (hasMessageHandler()) return askOkCancel(parent, text) ? defaultAnswer : last;
    QMessageBox box(QMessageBox::Question, QStringLiteral("提示信息"), text, QMessageBox::NoButton, parent);
    std::vector<QPushButton*> buttons;
    for (const QString& answer : answers) buttons.push_back(box.addButton(answer, QMessageBox::AcceptRole));
    // An index out of range leaves the default button to Qt.
    if (defaultAnswer >= 0 && defaultAnswer <= last) box.setDefaultButton(buttons[size_t(defaultAnswer)]);
    if (last >= 0) box.setEscapeButton(buttons[size_t(last)]);
    box.exec();
    for (int i = 0; i <= last; ++i)
        if (box.clickedButton() == buttons[size_t(i)]) return i;
    return last;
}

void setChoiceHandler(ChoiceHandler h) { handler() = std::move(h); }

}  // namespace ui
