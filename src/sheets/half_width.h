#pragma once
// Full-width forms typed with a Chinese input method ("１－１－０１０１", "１３９…", "３３０１…Ｘ")
// turned into the ASCII characters they stand for, so a house number, phone, ID or account typed
// either way is the same text. Names and addresses keep their characters; only codes pass here.
#include <QString>

// Full-width ASCII (U+FF01..U+FF5E) and the ideographic space become their ASCII forms; the
// dashes and minus signs offices type between the parts of a code become "-".
QString toHalfWidth(const QString& text);
