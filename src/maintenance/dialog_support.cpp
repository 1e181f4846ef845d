/*
 * Builds text boxes for the operator dialogs and turns a FormOutcome into what the user sees,
 * finding controls through ui::fieldControl().
 */
#include "maintenance/dialog_support.h"

#include "ui/message_box.h"

#include <QComboBox>
#include <QLineEdit>
#include <QWidget>

QLineEdit* addNamedBox(QWidget* parent, const QString& objectName, int minimumWidth, bool password) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(objectName);
    box->setMinimumWidth(minimumWidth);
    if (password) box->setEchoMode(QLineEdit::Password);
    return box;
}

bool applyFormOutcome(QWidget* dialog, const FormOutcome& result) {
    // Fields are emptied before the message is shown. A null control or one of another kind fails
    // both casts and is skipped.
    for (const Field& field : result.clear) {
        QWidget* control = ui::fieldControl(dialog, field);
        if (auto* box = qobject_cast<QLineEdit*>(control)) box->clear();
        else if (auto* list = qobject_cast<QComboBox*>(control)) list->setCurrentIndex(-1);
    }
    ui::showOutcome(dialog, result.outcome);
    return result.outcome.ok;
}
