#include "ui/enter_focus.h"

#include "ui/date_edit.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QToolButton>
#include <QWidget>

namespace ui {

namespace {

bool isPlainEnter(const QKeyEvent* key) {
    return (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
           !(key->modifiers() & ~Qt::KeypadModifier);
}

// Presses watched when it is a focused push or tool button that Qt would not press itself on
// Enter; true when it did.
bool pressFocusedButton(QObject* watched) {
    auto* button = qobject_cast<QAbstractButton*>(watched);
    if (!button || !button->hasFocus() || !button->isEnabled()) return false;
    if (auto* push = qobject_cast<QPushButton*>(button)) {
        if (push->autoDefault() || push->isDefault()) return false;  // Qt presses it itself
    } else if (!qobject_cast<QToolButton*>(button)) {
        return false;  // check boxes and radio buttons: Enter moves on
    }
    button->click();
    return true;
}

class EnterPressesFocusedButton : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        return event->type() == QEvent::KeyPress && isPlainEnter(static_cast<QKeyEvent*>(event)) &&
               pressFocusedButton(watched);
    }
};

}  // namespace

void installEnterPressesFocusedButton(QCoreApplication* app) {
    const QString name = QStringLiteral("EnterPressesFocusedButton");
    if (app->findChild<QObject*>(name, Qt::FindDirectChildrenOnly)) return;
    auto* filter = new EnterPressesFocusedButton(app);
    filter->setObjectName(name);
    app->installEventFilter(filter);
}

EnterMovesFocus::EnterMovesFocus(QWidget* dialog) : QObject(dialog), dialog_(dialog) {}

EnterMovesFocus* EnterMovesFocus::install(QWidget* dialog) {
    auto* filter = dialog->findChild<EnterMovesFocus*>(QString(), Qt::FindDirectChildrenOnly);
    if (!filter) filter = new EnterMovesFocus(dialog);
    for (QWidget* w : dialog->findChildren<QWidget*>()) {
        // No button is pressed by an Enter that another control did not take (a grid's).
        if (auto* push = qobject_cast<QPushButton*>(w)) push->setAutoDefault(false);
        // Enter makes a new line in a memo, so Tab is the way on from the keyboard.
        if (auto* memo = qobject_cast<QPlainTextEdit*>(w)) memo->setTabChangesFocus(true);
        if (auto* memo = qobject_cast<QTextEdit*>(w)) memo->setTabChangesFocus(true);
        if (w->focusPolicy() == Qt::NoFocus) continue;
        w->removeEventFilter(filter);
        w->installEventFilter(filter);
    }
    return filter;
}

bool EnterMovesFocus::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return false;
    if (!isPlainEnter(static_cast<QKeyEvent*>(event))) return false;
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w) return false;
    if (pressFocusedButton(w)) return true;
    if (qobject_cast<QPushButton*>(w) || qobject_cast<QToolButton*>(w)) return false;
    if (qobject_cast<QTextEdit*>(w) || qobject_cast<QPlainTextEdit*>(w)) return false;
    if (qobject_cast<QAbstractItemView*>(w)) return false;  // grids and open lists keep Enter
    if (auto* combo = qobject_cast<QComboBox*>(w); combo && combo->view()->isVisible()) return false;
    if (auto* date = qobject_cast<DateEdit*>(w); date && !date->commitTyped()) return true;  // stays to be mended
    // A control inside a composite one (a combo box's own line edit) moves on from its owner.
    QWidget* from = w;
    if (auto* combo = qobject_cast<QComboBox*>(w->parentWidget())) from = combo;
    for (QWidget* next = from->nextInFocusChain(); next && next != from; next = next->nextInFocusChain()) {
        if (next == w || from->isAncestorOf(next)) continue;
        if (!(next->focusPolicy() & Qt::TabFocus) || !next->isEnabled() || !next->isVisibleTo(dialog_))
            continue;
        if (!dialog_->isAncestorOf(next)) continue;
        next->setFocus(Qt::TabFocusReason);
        return true;
    }
    return true;
}

}  // namespace ui
