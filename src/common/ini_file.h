#pragma once
// A Windows-style INI file, read and written by hand so that values keep backslashes, ';',
// '=' and '#' (QSettings would rewrite them).
//
// - Section and key names match case-insensitively, as Windows does; the first matching
//   section and the first matching key in it count.
// - Only a whole line whose first non-blank character is ';' or '#' is a comment.
// - Whitespace around keys and values is trimmed; a value enclosed in a pair of double or
//   single quotes loses the quotes (as GetPrivateProfileString does). setValue() adds quotes
//   where they are needed for the value to read back unchanged.
// - UTF-8, with or without a byte-order mark; line endings (LF or CRLF) are kept.
// - save() replaces the file atomically and keeps every other line as it was.
#include <QString>
#include <QStringList>
#include <vector>

class IniFile {
public:
    IniFile() = default;
    explicit IniFile(const QString& path) { load(path); }

    // A missing file is an empty INI file. A file that exists but cannot be read throws AppError.
    void load(const QString& path);
    void save() const;  // to the path given to load(); throws AppError on failure
    void saveAs(const QString& path) const;

    const QString& path() const { return path_; }
    bool contains(const QString& section, const QString& key) const;
    QString value(const QString& section, const QString& key, const QString& defaultValue = {}) const;
    // Replaces the first matching key or adds the key at the end of the section (adding the
    // section at the end of the file when missing). A value with a line break, or a section or
    // key name that could not be read back, throws AppError.
    void setValue(const QString& section, const QString& key, const QString& value);

    QString text() const;  // the file's text as save() writes it, without the byte-order mark

private:
    struct Line {
        enum class Kind { Other, Section, Entry } kind = Kind::Other;
        QString raw;   // the line as read, or as rewritten by setValue()
        QString name;  // section name or key
        QString value;
    };
    int findSection(const QString& section) const;  // index of its header line, or -1
    int findEntry(const QString& section, const QString& key) const;

    QString path_;
    std::vector<Line> lines_;
    bool crlf_ = false;
    bool bom_ = false;
};
