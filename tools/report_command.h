#pragma once
// "qinghe-admin report NAME --pdf FILE": renders a list report whose data needs no window
// straight from the database to a PDF file, with its print date and record count filled.
//   report --list      names the reports it can render
// Returns 0 done, 2 wrong usage, 1 failed; messages in Chinese.
#include <QStringList>
#include <QTextStream>

class TzavuriDMForm;

// args are the words after "report".
int runReportCommand(TzavuriDMForm& dm, const QStringList& args, QTextStream& out, QTextStream& err);
