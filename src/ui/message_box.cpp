/*
 * Shows messages and questions, and moves the focus to the control an outcome names. The public
 * show and ask functions all end in show(), which asks the installed handler if there is one and
 * otherwise runs a real message box. Windows register their controls with mapField; showOutcome
 * later finds them through fieldControl. The handler is shared by the whole program, while the
 * field maps belong to their windows.
 */
#include "ui/message_box.h"

#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QWidget>

#include <utility>
#include <vector>

namespace ui {
namespace {

const QString kTitle = QStringLiteral("提示信息");

// A window's fields and their controls, kept as a child of the window.
const QString kFieldMapName = QStringLiteral("qinghe_field_map");
// Owned by the window and deleted with it. The QPointer entries become null when a control is
// destroyed first, and fieldControl skips those. The class has no Q_OBJECT, so fieldMaps searches
// by object name and confirms the type with dynamic_cast.
class FieldMap : public QObject {
public:
    explicit FieldMap(QObject* window) : QObject(window) { setObjectName(kFieldMapName); }
    std::vector<std::pair<Field, QPointer<QWidget>>> controls;
};

// The maps of window itself first, then of its children.
std::vector<FieldMap*> fieldMaps(QWidget* window, Qt::FindChildOptions where) {
    std::vector<FieldMap*> maps;
    for (QObject* o : window->findChildren<QObject*>(kFieldMapName, Qt::FindDirectChildrenOnly))
        if (auto* m = dynamic_cast<FieldMap*>(o)) maps.push_back(m);
    // The recursive search finds the window's own maps again, so the parent test keeps them from
    // being listed twice.
    if (where == Qt::FindChildrenRecursively)
        for (QObject* o : window->findChildren<QObject*>(kFieldMapName))
            if (auto* m = dynamic_cast<FieldMap*>(o); m && m->parent() != window) maps.push_back(m);
    return maps;
}

// Returned by reference, so setMessageHandler assigns to the same object that show() reads.
MessageHandler& handler() {
    static MessageHandler h;
    return h;
}

// An installed handler replaces the box completely and its answer is returned as given. Without
// one the call blocks until the operator answers; Cancel exists only for questions.
bool show(QWidget* parent, MessageIcon icon, const QString& text, bool question) {
    if (handler()) return handler()(icon, text, question);
    QMessageBox::Icon qicon = QMessageBox::NoIcon;
    switch (icon) {
    case MessageIcon::Error: qicon = QMessageBox::Critical; break;
    case MessageIcon::Warning: qicon = QMessageBox::Warning; break;
    case MessageIcon::Question: qicon = QMessageBox::Question; break;
    case MessageIcon::Information: qicon = QMessageBox::Information; break;
    case MessageIcon::None: break;
    }
    QMessageBox box(qicon, kTitle, text,
                    question ? (QMessageBox::Ok | QMessageBox::Cancel) : QMessageBox::Ok, parent);
    box.button(QMessageBox::Ok)->setText(QStringLiteral("确定"));
    if (question) box.button(QMessageBox::Cancel)->setText(QStringLiteral("取消"));
    box.setDefaultButton(QMessageBox::Ok);
    return box.exec() == QMessageBox::Ok;
}

}  // namespace

void showError(QWidget* parent, const QString& text) { show(parent, MessageIcon::Error, text, false); }
void showWarning(QWidget* parent, const QString& text) { show(parent, MessageIcon::Warning, text, false); }
void showInformation(QWidget* parent, const QString& text) {
    show(parent, MessageIcon::Information, text, false);
}
bool askOkCancel(QWidget* parent, const QString& text) {
    return show(parent, MessageIcon::Question, text, true);
}

void showOutcome(QWidget* parent, const Outcome& outcome) {
    // Icon None suppresses the text even when there is one. The focus is set after the box has
    // closed, and also when no message was shown.
    if (!outcome.message.isEmpty() && outcome.icon != MessageIcon::None)
        show(parent, outcome.icon, outcome.message, outcome.icon == MessageIcon::Question);
    if (!outcome.focus.isEmpty() && parent) {
        if (QWidget* w = fieldControl(parent, outcome.focus)) w->setFocus();
    }
}

void mapField(QWidget* window, const Field& field, QWidget* control) {
    // Only the window's own map is used, created at the first mapping; a child's map must not
    // receive the parent's fields.
    const std::vector<FieldMap*> own = fieldMaps(window, Qt::FindDirectChildrenOnly);
    FieldMap* map = own.empty() ? new FieldMap(window) : own.front();
    for (auto& [f, c] : map->controls) {
        if (f == field) {
            c = control;
            return;
        }
    }
    map->controls.emplace_back(field, control);
}

QWidget* fieldControl(QWidget* window, const Field& field) {
    if (!window || field.isEmpty()) return nullptr;
    // The window's own maps come first, so its control wins over a child's control for the same
    // field.
    for (const FieldMap* map : fieldMaps(window, Qt::FindChildrenRecursively))
        for (const auto& [f, c] : map->controls)
            if (f == field && c) return c;
    return nullptr;
}

void setMessageHandler(MessageHandler h) { handler() = std::move(h); }
bool hasMessageHandler() { return bool(handler()); }

}  // namespace ui
