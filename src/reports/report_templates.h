#pragma once
// The report templates of the program, looked up by their report form's class name. The list
// reports come from one table of definitions; the two receipt bills and the prepayment ticket
// have boxed layouts of their own.
#include "reports/report_template.h"

#include <QStringList>

namespace report {

// Every report form class name, in the order of the report catalogue.
QStringList reportClassNames();
bool hasReportTemplate(const QString& className);
// Throws AppError for an unknown class name.
const ReportTemplate& reportTemplate(const QString& className);

}  // namespace report
