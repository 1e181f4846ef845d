// An error that escapes an event handler (the database lost under a button) is told to the
// operator and the program goes on, instead of ending on its way through the event loop.
#include "storage/errors.h"
#include "support/qt_printers.h"
#include "ui/guarded_application.h"
#include "ui/message_box.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace {

// A box whose Return runs an operation that fails the way a lost database does.
class FailingBox : public QLineEdit {
public:
    std::function<void()> onReturn;
    int returns = 0;

protected:
    void keyPressEvent(QKeyEvent* e) override {
        if (e->key() == Qt::Key_Return) {
            ++returns;
            if (onReturn) onReturn();
            return;
        }
        QLineEdit::keyPressEvent(e);
    }
};

bool press(FailingBox& box, Qt::Key key, const QString& text = {}) {
    QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier, text);
    return ui::notifyGuarded(*qobject_cast<QApplication*>(QCoreApplication::instance()), &box, &e);
}

}  // namespace

TEST(GuardedApplication, AnErrorOutOfAnEventHandlerIsToldOnceAndTheProgramGoesOn) {
    FailingBox box, other;
    const QString lost = QStringLiteral("与数据库服务器的连接已断开，本次操作未保存。");
    box.onReturn = [&] { throw DbError(lost); };
    other.onReturn = [&] { throw DbError(QStringLiteral("另一个错误")); };
    QStringList messages;
    ui::setMessageHandler([&](MessageIcon icon, const QString& text, bool) {
        EXPECT_EQ(icon, MessageIcon::Error);
        messages << text;
        // While the message is open a timer meets the same failure: it is not shown on top.
        EXPECT_FALSE(press(other, Qt::Key_Return));
        return true;
    });
    bool handled = true;
    EXPECT_NO_THROW(handled = press(box, Qt::Key_Return));
    EXPECT_FALSE(handled);
    EXPECT_EQ(messages, QStringList{lost});
    EXPECT_EQ(other.returns, 1);

    // The next failure is told again, and events that do not fail are delivered as before.
    EXPECT_FALSE(press(box, Qt::Key_Return));
    EXPECT_EQ(messages, (QStringList{lost, lost}));
    EXPECT_TRUE(press(box, Qt::Key_A, QStringLiteral("a")));
    EXPECT_EQ(box.text(), QStringLiteral("a"));
    ui::setMessageHandler({});
}
