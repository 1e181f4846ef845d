/*
 * Passes the report subcommand unchanged to report::runAdminReport() and returns its result.
 */
#include "report_command.h"

#include "reports/admin_report.h"

int runReportCommand(TzavuriDMForm& dm, const QStringList& args, QTextStream& out, QTextStream& err) {
    return report::runAdminReport(dm, args, out, err);
}
