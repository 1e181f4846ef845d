#include "ui/enter_focus.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QToolButton>
#include <QWidget>

namespace ui {

EnterMovesFocus::EnterMovesFocus(QWidget* dialog) : QObject(dialog), dialog_(dialog) {}

EnterMovesFocus* EnterMovesFocus::install(QWidget* dialog) {
    auto* filter = dialog->findChild<EnterMovesFocus*>(QString(), Qt::FindDirectChildrenOnly);
    if (!filter) filter = new EnterMovesFocus(dialog);
    for (QWidget* w : dialog->findChildren<QWidget*>()) {
        if (w->focusPolicy() == Qt::NoFocus) continue;
        w->removeEventFilter(filter);
        w->installEventFilter(filter);
    }
    return filter;
}

bool EnterMovesFocus::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return false;
    if (key->modifiers() & ~Qt::KeypadModifier) return false;
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w) return false;
    if (qobject_cast<QPushButton*>(w) || qobject_cast<QToolButton*>(w)) return false;  // Enter presses it
    if (qobject_cast<QTextEdit*>(w) || qobject_cast<QPlainTextEdit*>(w)) return false;
    if (qobject_cast<QAbstractItemView*>(w)) return false;  // grids and open lists keep Enter
    if (auto* combo = qobject_cast<QComboBox*>(w); combo && combo->view()->isVisible()) return false;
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
