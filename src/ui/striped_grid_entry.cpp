// Column entry of the striped grid: typing a column of numbers from the keyboard.
#include "ui/striped_grid.h"

#include <QAbstractItemDelegate>
#include <QAbstractSpinBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>

namespace ui {

namespace {

// Selecting the whole text makes the next typed character replace the old value. An editor that is
// neither a line edit nor a spin box is left as it opened.
void selectAllText(QWidget* editor) {
    if (auto* box = qobject_cast<QLineEdit*>(editor)) box->selectAll();
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(editor)) spin->selectAll();
}

// A newly added child goes to the end of the list, so comparing this before and after an edit
// shows whether an editor was created.
QObject* lastChild(const QWidget* parent) {
    const QObjectList& children = parent->children();
    return children.isEmpty() ? nullptr : children.last();
}

}  // namespace

// Numbers the cells row * columns + column and walks that number by step. With 4 columns, row 1
// column 3 is 7; step 1 gives 8, which is row 2 column 0. Hidden and read-only cells are passed
// over, and running off either end gives an invalid index.
QModelIndex StripedGrid::nextEditableCell(const QModelIndex& from, int step) const {
    const QAbstractItemModel* m = model();
    const int rows = m->rowCount(), columns = m->columnCount();
    if (!from.isValid() || rows == 0 || columns == 0) return {};
    int at = from.row() * columns + from.column();
    for (at += step; at >= 0 && at < rows * columns; at += step) {
        const QModelIndex cell = m->index(at / columns, at % columns);
        if (!isColumnHidden(cell.column()) && (m->flags(cell) & Qt::ItemIsEditable)) return cell;
    }
    return {};
}

QWidget* StripedGrid::openedEditor(QObject* lastChildBefore) const {
    QObject* last = lastChild(viewport());
    if (!last || last == lastChildBefore || !last->isWidgetType()) return nullptr;
    return static_cast<QWidget*>(last);
}

bool StripedGrid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
    if (!columnEntry_) return QTableView::edit(index, trigger, event);
    // Read before the base class runs, since openedEditor() recognises a new editor by the change.
    QObject* before = lastChild(viewport());
    if (trigger == AnyKeyPressed && event && event->type() == QEvent::KeyPress) {
        // The typed key replaces the cell's value: the editor opens with its text selected and
        // then receives the key.
        auto* key = static_cast<QKeyEvent*>(event);
        // Keys without text, such as the arrows, and cells that may not be typed into keep the
        // base handling.
        if (key->text().isEmpty() || !(editTriggers() & AnyKeyPressed) || !(model()->flags(index) & Qt::ItemIsEditable))
            return QTableView::edit(index, trigger, event);
        // No event is passed, so the base class cannot hand the key to the editor before its text
        // is selected; AllEditTriggers opens the cell whatever triggers are set.
        if (!QTableView::edit(index, AllEditTriggers, nullptr)) return false;
        if (QWidget* editor = openedEditor(before)) {
            watchEditor(editor);
            QKeyEvent typed(QEvent::KeyPress, key->key(), key->modifiers(), key->text(), key->isAutoRepeat(),
                            ushort(key->count()));
            // An editor made of several widgets names the one that takes input as its focus proxy,
            // so the key goes there.
            QCoreApplication::sendEvent(editor->focusProxy() ? editor->focusProxy() : editor, &typed);
        }
        return true;
    }
    const bool opened = QTableView::edit(index, trigger, event);
    if (opened)
        if (QWidget* editor = openedEditor(before)) watchEditor(editor);
    return opened;
}

void StripedGrid::watchEditor(QWidget* editor) {
    // Installed last, so it sees the keys before the delegate does.
    editor->installEventFilter(this);
    entryEditor_ = editor;
    selectAllText(editor);
}

void StripedGrid::openForEntry(const QModelIndex& index) {
    if (!index.isValid()) return;
    setCurrentIndex(index);
    scrollTo(index);
    // The one-argument edit() calls the virtual three-argument one, so the override above runs and
    // the new editor is watched too.
    if (model()->flags(index) & Qt::ItemIsEditable) QTableView::edit(index);
}

// The target comes as row and column because the commit may reset the model, which would
// invalidate an index taken beforehand. A negative row means that the editor closes and the
// current cell stays.
void StripedGrid::commitAndOpen(QWidget* editor, int targetRow, int targetColumn) {
    const QPointer<QWidget> guard(editor);
    commitData(editor);
    // Writing the value may have reset the model, which closes every editor with it.
    if (guard && state() == EditingState) closeEditor(editor, QAbstractItemDelegate::NoHint);
    if (targetRow < 0) return;
    openForEntry(model()->index(targetRow, targetColumn));
}

bool StripedGrid::eventFilter(QObject* watched, QEvent* event) {
    if (columnEntry_ && event->type() == QEvent::KeyPress && watched == entryEditor_ && state() == EditingState) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Keypad Enter and keypad arrows carry this modifier; without it they count as plain keys.
        const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
        const QModelIndex here = currentIndex();
        auto* editor = static_cast<QWidget*>(watched);
        if (here.isValid() && (mods == Qt::NoModifier || mods == Qt::ShiftModifier)) {
            const int rows = model()->rowCount();
            switch (key->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter:
            case Qt::Key_Down:
                if (mods != Qt::NoModifier) break;
                // In the last row the target is -1: with 10 rows, row 9 gives 10 < 10, which is
                // false, so the value is committed and no other cell opens.
                commitAndOpen(editor, here.row() + 1 < rows ? here.row() + 1 : -1, here.column());
                return true;
            case Qt::Key_Up:
                if (mods != Qt::NoModifier) break;
                commitAndOpen(editor, here.row() > 0 ? here.row() - 1 : -1, here.column());
                return true;
            case Qt::Key_Tab:
            case Qt::Key_Backtab: {
                const bool back = key->key() == Qt::Key_Backtab || mods == Qt::ShiftModifier;
                const QModelIndex next = nextEditableCell(here, back ? -1 : 1);
                commitAndOpen(editor, next.isValid() ? next.row() : -1, next.column());
                return true;
            }
            default: break;
            }
        }
    }
    return QTableView::eventFilter(watched, event);
}

void StripedGrid::keyPressEvent(QKeyEvent* event) {
    if (columnEntry_ && state() != EditingState) {
        const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
        const QModelIndex here = currentIndex();
        const bool tab = event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab;
        if (tab && here.isValid() && (mods == Qt::NoModifier || mods == Qt::ShiftModifier)) {
            const bool back = event->key() == Qt::Key_Backtab || mods == Qt::ShiftModifier;
            const QModelIndex next = nextEditableCell(here, back ? -1 : 1);
            // Without a further editable cell, Tab falls through to the table's own handling.
            if (next.isValid()) {
                openForEntry(next);
                event->accept();
                return;
            }
        }
        const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
        // Enter opens the current cell itself; moving on happens at the next Enter, from the
        // editor.
        if (enter && mods == Qt::NoModifier && here.isValid() && (model()->flags(here) & Qt::ItemIsEditable)) {
            openForEntry(here);
            event->accept();
            return;
        }
    }
    QTableView::keyPressEvent(event);
}

}  // namespace ui
