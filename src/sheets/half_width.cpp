#include "sheets/half_width.h"

QString toHalfWidth(const QString& text) {
    QString out = text;
    for (QChar& c : out) {
        const char16_t u = c.unicode();
        if (u >= 0xFF01 && u <= 0xFF5E) c = QChar(char16_t(u - 0xFF01 + 0x21));
        else if (u == 0x3000) c = QChar(u' ');
        // hyphen, non-breaking hyphen, figure dash, en dash, em dash, minus sign, small hyphen-minus
        else if (u == 0x2010 || u == 0x2011 || u == 0x2012 || u == 0x2013 || u == 0x2014 || u == 0x2212 || u == 0xFE63)
            c = QChar(u'-');
    }
    return out;
}
