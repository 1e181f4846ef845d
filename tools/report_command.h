#pragma once
// "qinghe-admin report NAME --pdf FILE" and "report --list" (reports/admin_report.h).
// Returns 0 done, 2 wrong usage, 1 failed; messages in Chinese.
#include <QStringList>
#include <QTextStream>

class TzavuriDMForm;

// args are the words after "report".
int runReportCommand(TzavuriDMForm& dm, const QStringList& args, QTextStream& out, QTextStream& err);
