#pragma once
// Glyphs and advances of plain texts read straight from the report font: digits, the common
// punctuation and the CJK ideographs, which the font neither kerns nor joins, so the shaper
// would give the same glyphs at the same places. A text with anything else (Latin letters kern
// in this font, quotes and brackets too) or with a character the font lacks is left to the shaper.
// Reading a glyph from a table is a fraction of shaping a text, which matters for a list whose
// house numbers, names and amounts are each printed once.
#include <QList>
#include <QPointF>
#include <QRawFont>
#include <QString>

#include <vector>

namespace report {

// Whether c may be placed without the shaper (the font must still have it).
bool isPlainCharacter(char16_t c);

class PlainGlyphs {
public:
    explicit PlainGlyphs(QRawFont font);

    const QRawFont& font() const { return font_; }

    // The text's width in the font's pixels; false when the text needs the shaper.
    bool width(const QString& text, double* width);
    // Appends the text's glyphs with their places, the line's top-left corner at `at`, as the
    // shaper lays out one line; false (and nothing appended) when the text needs the shaper.
    bool append(const QString& text, QPointF at, QList<quint32>& glyphs, QList<QPointF>& positions);

private:
    struct Glyph {
        quint32 index = 0;
        double advance = 0;
        bool read = false;
    };
    const Glyph* glyphOf(QChar c);  // null when the character needs the shaper

    QRawFont font_;
    double ascent_ = 0;
    std::vector<Glyph> table_;  // by character code, read on first use
};

}  // namespace report
