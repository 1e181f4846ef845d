#include "ui/date_edit.h"

#include "common/dates.h"
#include "ui/message_box.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

namespace ui {

namespace {

bool isDateCharacter(QChar c) {
    return c.isDigit() || c == QLatin1Char('-') || c == QLatin1Char('/') || c == QLatin1Char('.');
}

QString refusal(const QString& typed) {
    return QStringLiteral("“%1”不是有效的日期，请按“2027-01-31”的样子输入！").arg(typed);
}

}  // namespace

DateEdit::DateEdit(QWidget* parent) : QDateEdit(parent) {
    setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    setCalendarPopup(true);
    setMinimumDate(QDate(1900, 1, 1));
    setMaximumDate(QDate(2999, 12, 31));
    setDate(today());
}

QString DateEdit::dateText() const { return ::dateText(date()); }

bool DateEdit::setDateText(const QString& text) {
    const auto d = parseDateText(text.left(10));
    if (!d) return false;
    stopTyping();
    setDate(*d);
    return true;
}

void DateEdit::showTyped() {
    lineEdit()->setText(typed_);
    lineEdit()->setCursorPosition(typed_.size());
}

void DateEdit::stopTyping() {
    if (!typing_) return;
    typing_ = false;
    typed_.clear();
    lineEdit()->setText(textFromDateTime(dateTime()));
}

bool DateEdit::commitTyped() {
    if (!typing_) return true;
    const QString typed = typed_;
    const auto d = parseTypedDate(typed);
    if (d && *d >= minimumDate() && *d <= maximumDate()) {
        stopTyping();
        setDate(*d);
        return true;
    }
    stopTyping();  // the box shows its last date again while the message is up
    showError(this, refusal(typed));
    typing_ = true;  // the refused text comes back, selected, to be typed over or corrected
    typed_ = typed;
    showTyped();
    lineEdit()->selectAll();
    setFocus(Qt::OtherFocusReason);
    return false;
}

bool DateEdit::event(QEvent* e) {
    // Tab and Backtab leave the box only with a date it can take.
    if (e->type() == QEvent::KeyPress && typing_) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if ((key == Qt::Key_Tab || key == Qt::Key_Backtab) && !commitTyped()) return true;
    }
    return QDateEdit::event(e);
}

void DateEdit::keyPressEvent(QKeyEvent* e) {
    // Ctrl+Left/Right still step between year, month and day (Qt goes through the focus chain
    // for them, which here leaves the box).
    if (!typing_ && (e->key() == Qt::Key_Left || e->key() == Qt::Key_Right) && (e->modifiers() & Qt::ControlModifier)) {
        QDateEdit::focusNextPrevChild(e->key() == Qt::Key_Right);
        e->accept();
        return;
    }
    const QString text = e->text();
    const bool plain = !(e->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier));
    const bool allSelected = lineEdit()->selectedText() == lineEdit()->text() || lineEdit()->text().isEmpty();
    if (plain && text.size() == 1 && isDateCharacter(text.at(0)) && (typing_ || (allSelected && text.at(0).isDigit()))) {
        if (!typing_ || lineEdit()->selectedText() == lineEdit()->text()) typed_.clear();
        typing_ = true;
        if (typed_.size() < 10) typed_ += text;
        showTyped();
        e->accept();
        return;
    }
    if (typing_) {
        switch (e->key()) {
        case Qt::Key_Backspace:
            typed_.chop(1);
            showTyped();
            e->accept();
            return;
        case Qt::Key_Escape:
            stopTyping();  // back to the last date; Esc goes on to the dialog
            e->ignore();
            return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (commitTyped()) QDateEdit::keyPressEvent(e);
            return;
        default:
            if (!text.isEmpty() && text.at(0).isPrint()) {  // not part of a date: the box keeps its text
                e->accept();
                return;
            }
            if (!commitTyped()) return;  // arrows, Home, the calendar key: on the taken date
            break;
        }
    }
    QDateEdit::keyPressEvent(e);
}

void DateEdit::focusInEvent(QFocusEvent* e) {
    QDateEdit::focusInEvent(e);
    // Reached by Tab, Enter, a click or the window opening, the whole date is selected at once,
    // ready to be typed over: digits typed straight away replace it rather than one part.
    // Back from the calendar the box keeps what it shows.
    const auto reason = e->reason();
    if (typing_ || reason == Qt::PopupFocusReason) return;
    selectAll();
    // A click places the cursor in one part after the focus came: select the whole again then.
    QTimer::singleShot(0, this, [box = QPointer<DateEdit>(this)] {
        if (box && box->hasFocus() && !box->typing_) box->selectAll();
    });
}

bool DateEdit::focusNextPrevChild(bool next) {
    // Tab leaves the box; it never walks from year to month to day.
    return QWidget::focusNextPrevChild(next);
}

void DateEdit::focusOutEvent(QFocusEvent* e) {
    if (typing_ && e->reason() != Qt::PopupFocusReason && e->reason() != Qt::ActiveWindowFocusReason) {
        const QString typed = typed_;
        const auto d = parseTypedDate(typed);
        if (d && *d >= minimumDate() && *d <= maximumDate()) {
            stopTyping();
            setDate(*d);
        } else {
            // Left with the mouse: the box goes back to its last date and says so at once.
            stopTyping();
            QTimer::singleShot(0, this, [box = QPointer<DateEdit>(this), typed] {
                if (!box) return;
                showError(box, refusal(typed));
                box->setFocus(Qt::OtherFocusReason);
                box->selectAll();
            });
        }
    }
    QDateEdit::focusOutEvent(e);
}

QValidator::State DateEdit::validate(QString& input, int& pos) const {
    if (typing_) return QValidator::Intermediate;  // taken whole by commitTyped()
    return QDateEdit::validate(input, pos);
}

}  // namespace ui
