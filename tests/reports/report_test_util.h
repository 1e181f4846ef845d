/*
 * Reads back what a report produced and supplies rows to render it from. The PDF readers share
 * runTool, which runs a poppler program and hands over its standard output for them to search by
 * line label. rowsFor goes the other way: it derives a row source from the template itself, which
 * the caller then fills and renders.
 */
#pragma once
// Helpers for the report tests: texts of a rendered page, PDF text and fonts through poppler.
#include "reports/report_engine.h"
#include "reports/report_templates.h"
#include "reports/row_source.h"

#include <QProcess>
#include <QStringList>

#include <memory>

namespace reporttest {

inline QStringList pageTexts(const report::RenderedReport& r, int page) {
    QStringList texts;
    for (const report::DrawItem& item : r.pages.at(size_t(page)))
        if (item.kind == report::DrawItem::Kind::Text) texts << item.text;
    return texts;
}

inline QString runTool(const QString& program, const QStringList& args) {
    // Blocks for at most 30 seconds; a program that cannot start leaves the output empty, so
    // callers see empty text, or -1 from pdfPages, and not an error.
    QProcess p;
    p.start(program, args);
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

inline QString pdfText(const QString& path) { return runTool(QStringLiteral("pdftotext"), {path, QStringLiteral("-")}); }
inline QString pdfFonts(const QString& path) { return runTool(QStringLiteral("pdffonts"), {path}); }
inline int pdfPages(const QString& path) {
    const QString info = runTool(QStringLiteral("pdfinfo"), {path});
    // "Pages:" has six characters, so mid(6) leaves the padded number for trimmed() and toInt().
    for (const QString& line : info.split(QLatin1Char('\n')))
        if (line.startsWith(QStringLiteral("Pages:"))) return line.mid(6).trimmed().toInt();
    return -1;
}
inline QString pdfPageSize(const QString& path) {
    const QString info = runTool(QStringLiteral("pdfinfo"), {path});
    for (const QString& line : info.split(QLatin1Char('\n')))
        if (line.startsWith(QStringLiteral("Page size:"))) return line.mid(10).trimmed();
    return {};
}

// A table with one text column per field the template names (first name of each), so any
// template can be rendered without a database.
inline std::unique_ptr<report::TableRows> rowsFor(const report::ReportTemplate& t,
                                                  const std::map<QString, FieldKind>& kinds = {}) {
    std::vector<report::TableRows::Column> cols;
    // Several elements may print the same field, as a detail and its sum do; seen keeps the column
    // from being added twice.
    QStringList seen;
    for (const report::Band* band : {&t.title, &t.columnHeader, &t.detail, &t.summary})
        for (const report::Element& e : band->elements)
            if (!e.fields.isEmpty() && !seen.contains(e.fields.first())) {
                seen << e.fields.first();
                const auto it = kinds.find(e.fields.first());
                cols.push_back({e.fields.first(), it == kinds.end() ? FieldKind::Text : it->second});
            }
    return std::make_unique<report::TableRows>(std::move(cols));
}

}  // namespace reporttest
