#pragma once
// The registry of the program's printed layouts, looked up by their report form's class name.
// Each folder keeps its layouts beside its windows and registers them here: list reports as
// tables of layouts (reports/list_layout.h), forms of boxes drawn with the layout elements
// (reports/layout_elements.h; the collection's receipt bills). A folder's report forms register
// its layouts as they are made, and the program registers every folder's at start-up. A layout
// is built when it is first looked up.
#include "reports/report_template.h"

#include <QStringList>

#include <functional>
#include <vector>

namespace report {

struct ListDef;

// Adds a layout by class name, built by `build` when first looked up; a class name already
// registered is left as it is (a folder may register more than once).
void registerReportTemplate(const QString& className, std::function<ReportTemplate()> build);
// The same for list layouts.
void registerListReports(const std::vector<ListDef>& layouts);

// Every registered class name, in the order registered.
QStringList reportClassNames();
bool hasReportTemplate(const QString& className);
// Throws AppError for an unknown class name.
const ReportTemplate& reportTemplate(const QString& className);

}  // namespace report
