#include "ui/message_box.h"

#include <QMessageBox>
#include <QPushButton>
#include <QWidget>

namespace ui {
namespace {

const QString kTitle = QStringLiteral("提示信息");

MessageHandler& handler() {
    static MessageHandler h;
    return h;
}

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
    if (!outcome.message.isEmpty() && outcome.icon != MessageIcon::None)
        show(parent, outcome.icon, outcome.message, outcome.icon == MessageIcon::Question);
    if (!outcome.focus.isEmpty() && parent) {
        if (auto* w = parent->findChild<QWidget*>(outcome.focus)) w->setFocus();
    }
}

void setMessageHandler(MessageHandler h) { handler() = std::move(h); }
bool hasMessageHandler() { return bool(handler()); }

}  // namespace ui
