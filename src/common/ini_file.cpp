/*
 * Keeps an INI file as a list of lines, each with its raw text and, for headers and entries, the
 * parsed name and value. load() fills the list, lookups go through findSection and findEntry, and
 * setValue rewrites or inserts a line. text() joins only the raw texts, so a change to a value
 * must also renew raw or it is lost on saving. Lines that are not understood stay in the list and
 * are written back.
 */
#include "common/ini_file.h"

#include "common/private_files.h"

#include "storage/errors.h"

#include <QFile>

namespace {

const QByteArray kUtf8Bom("\xEF\xBB\xBF");

bool isQuoteChar(QChar c) { return c == u'"' || c == u'\''; }

// The length check keeps a lone quote character from counting as both opening and closing quote.
bool isQuoted(const QString& v) {
    return v.size() >= 2 && isQuoteChar(v.front()) && v.front() == v.back();
}

QString unquoted(const QString& v) { return isQuoted(v) ? v.mid(1, v.size() - 2) : v; }

// The text to write after '=' so that reading it back gives value.
QString encodedValue(const QString& value) {
    // Loading trims blanks and strips one pair of quotes, so such values get an outer pair. The
    // value 'x', quotes included, is written as "'x'" and only the outer pair is removed on
    // reading.
    if (value != value.trimmed() || isQuoted(value)) return u'"' + value + u'"';
    return value;
}

bool hasLineBreak(const QString& s) { return s.contains(u'\n') || s.contains(u'\r'); }

}  // namespace

void IniFile::load(const QString& path) {
    // Set before the existence check, so that save() after loading a missing file creates it at
    // this path.
    path_ = path;
    lines_.clear();
    crlf_ = false;
    bom_ = false;
    QFile file(path);
    if (!file.exists()) return;
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("无法读取配置文件：") + path);
    QByteArray bytes = file.readAll();
    if (bytes.startsWith(kUtf8Bom)) {
        bom_ = true;
        bytes.remove(0, kUtf8Bom.size());
    }
    crlf_ = bytes.contains("\r\n");
    QStringList rawLines = QString::fromUtf8(bytes).split(u'\n');
    // "a\n" splits into "a" and an empty piece; keeping that piece would add a blank line at every
    // save.
    if (!rawLines.isEmpty() && rawLines.back().isEmpty()) rawLines.removeLast();  // final line break

    for (QString raw : rawLines) {
        // text() appends the line ending itself, so a carriage return left here would be doubled.
        if (raw.endsWith(u'\r')) raw.chop(1);
        Line line;
        line.raw = raw;
        const QString t = raw.trimmed();
        if (t.isEmpty() || t.startsWith(u';') || t.startsWith(u'#')) {
            // blank or comment
        } else if (t.startsWith(u'[')) {
            const auto close = t.indexOf(u']');
            if (close > 0) {
                line.kind = Line::Kind::Section;
                line.name = t.mid(1, close - 1).trimmed();
            }
        } else if (const auto eq = t.indexOf(u'='); eq > 0) {
            line.kind = Line::Kind::Entry;
            line.name = t.left(eq).trimmed();
            line.value = unquoted(t.mid(eq + 1).trimmed());
        }
        lines_.push_back(std::move(line));
    }
}

int IniFile::findSection(const QString& section) const {
    for (size_t i = 0; i < lines_.size(); ++i) {
        const Line& l = lines_[i];
        if (l.kind == Line::Kind::Section && l.name.compare(section, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

int IniFile::findEntry(const QString& section, const QString& key) const {
    const int header = findSection(section);
    if (header < 0) return -1;
    for (size_t i = size_t(header) + 1; i < lines_.size(); ++i) {
        const Line& l = lines_[i];
        // The search ends at the next header, so entries of a later section with the same name are
        // not found.
        if (l.kind == Line::Kind::Section) break;
        if (l.kind == Line::Kind::Entry && l.name.compare(key, Qt::CaseInsensitive) == 0) return int(i);
    }
    return -1;
}

bool IniFile::contains(const QString& section, const QString& key) const {
    return findEntry(section, key) >= 0;
}

QString IniFile::value(const QString& section, const QString& key, const QString& defaultValue) const {
    const int i = findEntry(section, key);
    return i < 0 ? defaultValue : lines_[size_t(i)].value;
}

void IniFile::setValue(const QString& section, const QString& key, const QString& value) {
    // load() trims section names and ends them at the first ']', so a name with either would not
    // be found again. All checks come before the first change to lines_, so a refused call alters
    // nothing.
    const QString s = section.trimmed();
    if (s.isEmpty() || s != section || s.contains(u']') || hasLineBreak(s))
        throw AppError(QStringLiteral("配置文件的节名无效：") + section);
    // An '=' would cut the key short, and a leading '[', ';' or '#' would turn the line into a
    // header or a comment.
    if (key.isEmpty() || key != key.trimmed() || key.contains(u'=') || hasLineBreak(key) ||
        key.startsWith(u'[') || key.startsWith(u';') || key.startsWith(u'#'))
        throw AppError(QStringLiteral("配置文件的键名无效：") + key);
    if (hasLineBreak(value)) throw AppError(QStringLiteral("配置项的值不能包含换行符！"));

    if (const int i = findEntry(section, key); i >= 0) {
        Line& l = lines_[size_t(i)];
        l.value = value;
        // The key keeps the spelling it has in the file, even when the caller's differs in case.
        l.raw = l.name + u'=' + encodedValue(value);
        return;
    }
    Line entry{Line::Kind::Entry, key + u'=' + encodedValue(value), key, value};
    const int header = findSection(section);
    if (header < 0) {
        lines_.push_back({Line::Kind::Section, u'[' + section + u']', section, {}});
        lines_.push_back(std::move(entry));
        return;
    }
    // Goes right after the section's last entry, or below the header if there is none, so blank
    // lines and comments before the next header stay below it. With a header at 0, an entry at 1
    // and a blank line at 2, the new line becomes 2.
    size_t insertAt = size_t(header) + 1;
    for (size_t i = insertAt; i < lines_.size() && lines_[i].kind != Line::Kind::Section; ++i)
        if (lines_[i].kind == Line::Kind::Entry) insertAt = i + 1;
    lines_.insert(lines_.begin() + long(insertAt), std::move(entry));
}

QString IniFile::text() const {
    const QString eol = crlf_ ? QStringLiteral("\r\n") : QStringLiteral("\n");
    QString out;
    for (const Line& l : lines_) out += l.raw + eol;
    return out;
}

void IniFile::save() const { saveAs(path_); }

void IniFile::saveAs(const QString& path) const {
    // The settings are the owner's alone (0600), or in a shared office folder the office group's
    // as the file was (storage/file_sharing.h); a failed write leaves the old file.
    QByteArray bytes = bom_ ? kUtf8Bom : QByteArray();
    bytes += text().toUtf8();
    try {
        writeSharedFileAtomically(path, bytes, path, SharedFile::Data);
    } catch (const AppError&) {
        throw AppError(QStringLiteral("无法保存配置文件：") + path);
    }
}
