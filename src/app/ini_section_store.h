#pragma once
// Values the program remembers for the operator between runs (column widths, window sizes), kept
// in one section of the INI file. Reads come from the file as it was when the store was made;
// writes are gathered and made a moment after the last change (and when the store goes), each
// time reading the file afresh so the other sections stay as they are.
#include <QString>

#include <functional>

struct IniSectionStore {
    std::function<QString(const QString& key)> load;  // empty when nothing is kept
    std::function<void(const QString& key, const QString& value)> save;
};

IniSectionStore iniSectionStore(const QString& iniPath, const QString& section);
