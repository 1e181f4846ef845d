#pragma once
// The options both programs answer without a window or a database: -h/--help prints the usage
// on standard output, --version the version; both then end with exit code 0.
#include <QString>
#include <QStringList>

#include <optional>

// The release of this build ("7.5").
QString programVersion();

// The usage of qinghe.
QString qingheUsage();

// When `args` (without the program name) ask for the usage or the version: prints `usage` or
// "<program> <version>" on standard output and returns the exit code; otherwise nothing.
std::optional<int> answerInformationOption(const QStringList& args, const QString& program, const QString& usage);

// The arguments as given, before any application object exists.
QStringList argumentsOf(int argc, char** argv);
