#pragma once
// A banded report template: page setup and at most one title band (first page), column header
// band (top of every page), detail band (once per row the data shows) and summary band (after
// the last row). All geometry is in millimetres; an element's rectangle is relative to its
// band's top-left corner, which sits at the left margin.
#include <QMarginsF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <vector>

namespace report {

inline const QString kFontFamily = QStringLiteral("WenQuanYi Micro Hei");

enum class ElementKind {
    Label,    // fixed text
    Caption,  // run-time label: the caller sets its whole text, the template gives its default
    Field,    // data-bound text: the field's value in its default format
    Sum,      // sum([field]) over the printed rows, after an optional prefix
    Box,      // rectangle
    Line,     // horizontal rule along the top edge of the rectangle
};

struct Element {
    ElementKind kind = ElementKind::Label;
    QRectF rect;         // mm, relative to the band
    QString text;        // Label: the text; Caption: default text; Sum: prefix
    QString key;         // Caption: the name callers set it by
    QStringList fields;  // Field/Sum: the field, then alternative names tried in turn
    double pointSize = 10;
    bool bold = false;
    // Horizontal alignment; Qt::AlignLeft, AlignHCenter or AlignRight. A field or sum without
    // an explicit alignment is right-aligned when its column holds numbers.
    int align = 0;
    bool frame = false;  // a box around the element's rectangle
    bool wrap = false;   // text wraps; in the detail band the row grows to hold it
    bool strikeOut = false;  // text struck through (a voided record)
    int column = -1;     // list reports: the column a header caption or detail field belongs to
};

struct Band {
    double height = 0;  // 0: the band is absent
    std::vector<Element> elements;

    bool present() const { return height > 0; }
};

struct ReportTemplate {
    QString className;      // e.g. "TfcxxreportForm"
    QString windowCaption;  // e.g. "房产信息"
    QString datasetName;    // the dataset of the data module it prints; empty: set by the caller
    QSizeF paper{210, 297};  // mm, portrait
    QMarginsF margins{10, 10, 10, 10};  // left, top, right, bottom in mm
    Band title;
    Band columnHeader;
    Band detail;
    Band summary;
    // "第 N 页 / 共 M 页" centred in the bottom margin of every page (the list reports).
    bool pageNumbers = false;

    double printableWidth() const { return paper.width() - margins.left() - margins.right(); }
    double printableHeight() const { return paper.height() - margins.top() - margins.bottom(); }
    bool hasData() const { return detail.present(); }
    // The caption element of the given key, or nullptr.
    const Element* caption(const QString& key) const;
    QStringList captionKeys() const;
};

// Caption key of a list report's printed title.
inline const QString kTitleKey = QStringLiteral("title");
// Caption key of the record count in every list report's summary band.
inline const QString kRecordCountKey = QStringLiteral("记录数：");

}  // namespace report
