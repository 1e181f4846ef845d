#pragma once
// The administrators' tool renders list reports whose data needs no window straight from the
// database to a PDF file, with the print date and record count filled:
//   NAME --pdf FILE    NAME is the report's name (房产信息, 业主信息, ...) or its form's class name
//   --list             names the reports it can render
// Returns 0 done, 2 wrong usage, 1 failed; messages in Chinese. Rendering needs a
// QGuiApplication (the offscreen platform will do).
#include <QStringList>
#include <QTextStream>

class TzavuriDMForm;

namespace report {

// args are the words after "report".
int runAdminReport(TzavuriDMForm& dm, const QStringList& args, QTextStream& out, QTextStream& err);

}  // namespace report
