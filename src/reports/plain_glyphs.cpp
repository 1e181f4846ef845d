/*
 * Measures and places a text by summing the advances of its characters, read from one font. Both
 * width and append go through glyphOf, which fills a shared table the first time a character is
 * met. One unsuitable character rejects the whole text, and the caller must then shape it.
 */
#include "reports/plain_glyphs.h"

namespace report {

bool isPlainCharacter(char16_t c) {
    if (c >= u'0' && c <= u'9') return true;
    // ASCII punctuation but the quotes, backslash and opening brackets, which the font kerns.
    if (c < 0x80) return QStringView(u" !#$%&()*+,-./:;<=>?@]^_`|}~").contains(QChar(c));
    if (c >= 0x4E00 && c <= 0x9FFF) return true;  // CJK ideographs
    return QStringView(u"，。：；（）、．－／＋％·—【】《》￥").contains(QChar(c));
}

PlainGlyphs::PlainGlyphs(QRawFont font) : font_(std::move(font)), ascent_(font_.ascent()) {}

const PlainGlyphs::Glyph* PlainGlyphs::glyphOf(QChar c) {
    const char16_t code = c.unicode();
    if (!isPlainCharacter(code)) return nullptr;
    // Sized once for every UTF-16 unit, so pointers handed out earlier stay valid.
    if (table_.empty()) table_.resize(0x10000);
    Glyph& g = table_[code];
    if (!g.read) {
        // Set before the lookup, so a character the font lacks keeps index 0 and is not looked up
        // again.
        g.read = true;
        quint32 index = 0;
        int count = 1;
        if (font_.isValid() && font_.glyphIndexesForChars(&c, 1, &index, &count) && count == 1 && index != 0) {
            QPointF advance;
            if (font_.advancesForGlyphIndexes(&index, &advance, 1)) {
                g.index = index;
                g.advance = advance.x();
            }
        }
    }
    return g.index != 0 ? &g : nullptr;
}

bool PlainGlyphs::width(const QString& text, double* width) {
    // A space at either end is measured differently by the shaper's line.
    if (text.isEmpty() || text.front() == QLatin1Char(' ') || text.back() == QLatin1Char(' ')) return false;
    double w = 0;
    for (QChar c : text) {
        const Glyph* g = glyphOf(c);
        if (!g) return false;
        w += g->advance;
    }
    *width = w;
    return true;
}

bool PlainGlyphs::append(const QString& text, QPointF at, QList<quint32>& glyphs, QList<QPointF>& positions) {
    double w = 0;
    // Checking the whole text first leaves both lists untouched on failure and means glyphOf
    // cannot return null below.
    if (!width(text, &w)) return false;
    double x = at.x();
    // Glyph positions lie on the baseline, one ascent below the line's top.
    const double y = at.y() + ascent_;
    for (QChar c : text) {
        const Glyph* g = glyphOf(c);
        glyphs.push_back(g->index);
        positions.push_back(QPointF(x, y));
        x += g->advance;
    }
    return true;
}

}  // namespace report
