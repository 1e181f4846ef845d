#pragma once
// The one rule by which a list window narrows its rows to a typed text: the text matches as a
// literal substring (never a pattern), letters in either case ("ab" finds "AB-101").
#include <QString>

inline bool containsTypedText(const QString& value, const QString& typed) {
    return value.contains(typed, Qt::CaseInsensitive);
}
