#pragma once
// A list report's layout as its folder writes it: the title, the run-time caption lines, the
// columns with their shares of the printable width, the totals; buildList makes the banded
// template of it (reports/report_template.h), drawn with the layout elements
// (reports/layout_elements.h). Each folder keeps its list layouts beside its windows and
// registers them by class name (reports/report_templates.h).
#include "reports/report_template.h"

#include <Qt>

#include <vector>

namespace report {

struct ColumnDef {
    const char* caption;
    const char* field;         // nullptr: the field of the caption's name
    double weight;             // share of the printable width
    bool wrap = false;         // long text: wraps, the row grows
    const char* alt = nullptr;  // field used when the printed list has no `field`
    bool note = false;          // an explanation (a reason): never struck through, always readable
};

struct CaptionLine {
    std::vector<const char*> keys;  // run-time captions, spread over the line
    int align = Qt::AlignLeft;      // placement of a caption alone on its line
};

struct SumDef {
    const char* prefix;  // "" for none
    const char* field;
};

struct ListDef {
    const char* className;
    const char* caption;
    const char* title;
    double titlePt;
    const char* dataset;  // "" when the caller sets it
    double sideMargin;
    std::vector<CaptionLine> captionLines;
    std::vector<ColumnDef> columns;
    std::vector<SumDef> sums;  // each total is printed under its column
    bool boxed = false;        // header and detail cells in ruled boxes
    double bodyPt = 9;
    bool struck = false;  // detail lines struck through (but their notes): records that no longer count
    const char* notes = nullptr;  // a caption of several lines under the totals, its text set by the caller
};
// The banded template of the layout: a title, the caption lines, a header row, the detail band
// with the columns' widths fitted to the paper, the totals under their columns.
ReportTemplate buildList(const ListDef& d);

}  // namespace report
