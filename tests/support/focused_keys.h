#pragma once
// Keys as the keyboard sends them: each one to the widget that has the focus when it is
// pressed (tests of windows driven from the keyboard alone).
#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

namespace focused_keys {

inline QWidget* focused() { return QApplication::focusWidget(); }

inline void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    ASSERT_NE(focused(), nullptr);
    QTest::keyClick(focused(), key, modifiers);
}

inline void type(const QString& text) {
    for (const QChar ch : text) {
        ASSERT_NE(focused(), nullptr);
        QTest::keyClick(focused(), ch.toLatin1());
    }
}

}  // namespace focused_keys
