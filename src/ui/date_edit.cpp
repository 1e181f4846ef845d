#include "ui/date_edit.h"

#include "common/dates.h"

namespace ui {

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
    setDate(*d);
    return true;
}

}  // namespace ui
