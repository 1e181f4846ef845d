#pragma once
// The report templates of the program, looked up by their report form's class name. The list
// reports come from tables of layouts (reports/list_layout.h); the two receipt bills and the
// prepayment ticket have boxed layouts of their own. A folder keeps its layouts beside its windows
// and registers them here (services/services_reports.h); its report forms register them as they
// are made, and the program registers every folder's at start-up. A layout is built when it is
// first looked up.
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

// Every report form class name, in the order of the report catalogue.
QStringList reportClassNames();
bool hasReportTemplate(const QString& className);
// Throws AppError for an unknown class name.
const ReportTemplate& reportTemplate(const QString& className);

}  // namespace report
