/*
 * Turns one visible worksheet of a zipped XML workbook into rows of typed cells, or into an error
 * text. The package relationships lead to the workbook part, whose own relationships lead to the
 * styles, the shared strings and the chosen sheet. Styles and strings are loaded before the sheet
 * because its cells hold only indexes into both. One clock, started before the archive is opened,
 * is passed to each XML reading, and the archive adds up the unpacked bytes across parts. A broken
 * limit or a malformed part throws a refusal, which the entry function at the end catches and
 * turns into the result's error.
 */
#include "sheets/xlsx_reader.h"

#include <QDate>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QXmlStreamReader>

#include <zip.h>

#include <QRegularExpression>

#include <cmath>
#include <limits>
#include <optional>

namespace {

// Why a workbook is refused; the reading stops by throwing it.
struct Refusal {
    // Ends up in the message the caller gets: readXlsxSheet puts it in front of the path.
    QString reason;
};

// The noreturn mark lets a function with a return value end in a refusal, as Xml::text() does, and
// tells the compiler that a pointer checked just before is set afterwards.
[[noreturn]] void refuse(const QString& reason) { throw Refusal{reason}; }

const QString kDamaged = QStringLiteral("文件已损坏或不是Excel工作簿");
// A number as Excel writes it is at most 24 characters ("-1.2345678901234567E+308").
constexpr int kMaxNumberChars = 32;
const QString kTooLarge = QStringLiteral("文件内容超出导入所允许的大小");

// The open archive, closed however the reading ends.
class Archive {
public:
    // Holds on to the limits by reference, so the caller's object must outlive the archive. The
    // entry count is tested before the names are walked, so an archive with far too many entries
    // costs no loop.
    Archive(const QString& path, const XlsxLimits& limits) : limits_(limits) {
        int error = 0;
        // ZIP_CHECKCONS makes libzip compare the archive's directory with its entry headers and
        // fail on a mismatch. The path goes in the file system's own encoding, since libzip takes
        // plain bytes.
        zip_ = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
        if (!zip_) refuse(kDamaged);
        const zip_int64_t count = zip_get_num_entries(zip_, 0);
        if (count < 0) refuse(kDamaged);
        if (count > limits_.maxEntries) refuse(kTooLarge);
        for (zip_int64_t i = 0; i < count; ++i) {
            // With this flag libzip converts the name to UTF-8 if needed, which the fromUtf8 below
            // relies on.
            const char* name = zip_get_name(zip_, zip_uint64_t(i), ZIP_FL_ENC_GUESS);
            if (!name) refuse(kDamaged);
            const QString n = QString::fromUtf8(name);
            // Nothing is unpacked to disk, but an archive naming such paths is not a workbook.
            if (n.startsWith(u'/') || n.contains(u'\\') || n.contains(u':') ||
                n.split(u'/').contains(QStringLiteral("..")))
                refuse(QStringLiteral("压缩包中含有不允许的路径"));
        }
    }
    ~Archive() {
        // Discarding frees the handle without writing anything back, which suits an archive opened
        // only for reading.
        if (zip_) zip_discard(zip_);
    }
    Archive(const Archive&) = delete;
    Archive& operator=(const Archive&) = delete;

    bool has(const QString& part) const { return locate(part) >= 0; }

    // The unpacked part; never more than the limits allow, whatever the archive claims.
    QByteArray read(const QString& part) {
        // The steps run from cheap to costly: find the entry, look at its stated encryption and
        // size, and only then unpack. The stated size can be absent or untrue, so the loop counts
        // the real bytes again.
        const zip_int64_t index = locate(part);
        if (index < 0) refuse(kDamaged);
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(zip_, zip_uint64_t(index), 0, &st) != 0) refuse(kDamaged);
        if (st.valid & ZIP_STAT_ENCRYPTION_METHOD && st.encryption_method != ZIP_EM_NONE)
            refuse(QStringLiteral("此Excel文件设有密码保护"));
        // The smaller of the limit for one part and what earlier parts left of the total. With 512
        // MiB in all and 400 MiB already read, a part may have 112 MiB even though 256 MiB is the
        // limit for one.
        const qint64 cap = std::min(limits_.maxPartBytes, limits_.maxTotalBytes - total_);
        if ((st.valid & ZIP_STAT_SIZE) && qint64(st.size) > cap) refuse(kTooLarge);

        zip_file_t* file = zip_fopen_index(zip_, zip_uint64_t(index), 0);
        if (!file) refuse(kDamaged);
        QByteArray out;
        char buffer[65536];
        for (;;) {
            const zip_int64_t n = zip_fread(file, buffer, sizeof buffer);
            if (n < 0) {
                zip_fclose(file);
                refuse(kDamaged);
            }
            if (n == 0) break;
            // Tested before the append, so the result never grows past the cap; at most one 64 KiB
            // buffer is unpacked beyond it.
            if (out.size() + n > cap) {
                zip_fclose(file);
                refuse(kTooLarge);
            }
            out.append(buffer, qsizetype(n));
        }
        if (zip_fclose(file) != 0) refuse(kDamaged);  // a wrong checksum shows here
        const qint64 packed = (st.valid & ZIP_STAT_COMP_SIZE) ? qint64(st.comp_size) : 0;
        // The division is a whole-number one: with a limit of 1000, 2,000,000 bytes from 2,000
        // packed ones give 1000 and pass, from 1,990 they give 1005 and are refused. A packed size
        // that is unknown or 0 counts as 1, which also avoids dividing by zero.
        if (out.size() > 1024 * 1024 && out.size() / std::max<qint64>(packed, 1) > limits_.maxRatio) refuse(kTooLarge);
        total_ += out.size();
        return out;
    }

private:
    zip_int64_t locate(const QString& part) const {
        // Without flags the name must match exactly, case included; a missing part gives -1, which
        // has() and read() test for.
        return zip_name_locate(zip_, part.toUtf8().constData(), 0);
    }

    const XlsxLimits& limits_;
    zip_t* zip_ = nullptr;
    // Unpacked bytes of the parts read so far. A part read twice counts twice.
    qint64 total_ = 0;
};

// More attributes on one element than any workbook part writes (a cell has at most five, a row
// about ten). QXmlStreamReader compares each attribute with all before it, so an element with
// hundreds of thousands of them would take minutes: such a part is refused before it is parsed.
constexpr int kMaxAttributes = 64;
// Counted for each Xml object from the end of its constructor, so neither unpacking nor the
// attribute scan uses it up; the clock of the whole reading covers those.
constexpr int kPartTimeLimitMs = 10'000;

// Counts the equals signs inside a tag but outside quotes, one for each attribute, in a single
// pass over the raw bytes. The 65th in one tag ends the scan.
bool hasCrowdedElement(const QByteArray& data) {
    bool inTag = false;
    char quote = 0;
    int attributes = 0;
    for (const char c : data) {
        if (quote) {
            if (c == quote) quote = 0;
        } else if (inTag) {
            // Quotes are tracked only within a tag, since an apostrophe in ordinary text would
            // otherwise swallow the tags after it. Inside a quoted value neither '>' nor '=' has a
            // meaning.
            if (c == '"' || c == '\'') quote = c;
            else if (c == '=' && ++attributes > kMaxAttributes) return true;
            else if (c == '>') inTag = false;
        } else if (c == '<') {
            inTag = true;
            attributes = 0;
        }
    }
    return false;
}

// A QXmlStreamReader that refuses what a workbook part never holds and stops at the deadline of
// the whole reading or of the one part, whichever comes first.
class Xml {
public:
    // The clock is kept by reference and must outlive this object. The crowded-element scan comes
    // first, because the parser would already spend its time on such an element in a single
    // readNext(), where check() cannot step in.
    Xml(const QByteArray& data, const QElapsedTimer& clock, int timeLimitMs)
        : reader_(data), clock_(clock), limitMs_(timeLimitMs) {
        if (hasCrowdedElement(data)) refuse(QStringLiteral("文件中有元素的属性过多"));
        partClock_.start();
    }

    // The next start element, or false at the end of the document.
    bool nextStart() {
        // Walks the document flat, without regard to depth: callers pick elements by name wherever
        // they stand. After children(), text() or skip() it goes on behind the element they
        // consumed.
        while (!reader_.atEnd()) {
            const auto token = reader_.readNext();
            check(token);
            if (token == QXmlStreamReader::StartElement) return true;
        }
        if (reader_.hasError()) refuse(kDamaged);
        return false;
    }
    // Reads inside the current element: calls onStart(level) for each element below it, level 1
    // for its children. onStart may consume the element it was called for (text(), skip(),
    // children()); otherwise the reading goes on into that element.
    template <class F>
    void children(F&& onStart) {
        int level = 0;
        while (!reader_.atEnd()) {
            const auto token = reader_.readNext();
            check(token);
            if (token == QXmlStreamReader::StartElement) {
                onStart(level + 1);
                // Tells whether the callback consumed its element. If it did, the reader now
                // stands on that element's end tag, which this loop must not count. If not, the
                // token is still the start tag, and the level rises until the matching end tag
                // comes by.
                if (reader_.tokenType() == QXmlStreamReader::StartElement) ++level;
            } else if (token == QXmlStreamReader::EndElement) {
                // An end tag at level 0 belongs to the element children() was called on, so the
                // reader stops there, and an outer children() sees the element as consumed.
                if (level == 0) return;
                --level;
            }
        }
        if (reader_.hasError()) refuse(kDamaged);
    }
    // The text of the current element, its child elements' text included.
    QString text() {
        QString out;
        int level = 0;
        while (!reader_.atEnd()) {
            const auto token = reader_.readNext();
            check(token);
            if (token == QXmlStreamReader::Characters) out += reader_.text();
            else if (token == QXmlStreamReader::StartElement) ++level;
            else if (token == QXmlStreamReader::EndElement) {
                if (level == 0) return out;
                --level;
            }
        }
        // Reached only when the document ends before the element does, so the text would be cut
        // short.
        refuse(kDamaged);
    }
    void skip() {
        reader_.skipCurrentElement();
        if (reader_.hasError()) refuse(kDamaged);
    }
    QStringView name() const { return reader_.name(); }
    // Compares the local name without its prefix: "id" finds r:id. A missing attribute gives a
    // null string, which toInt() turns into 0 and isTrue() into false.
    QString attribute(const char* name) const {
        const QXmlStreamAttributes attributes = reader_.attributes();
        for (const QXmlStreamAttribute& a : attributes)
            if (a.name() == QLatin1String(name)) return a.value().toString();
        return {};
    }

private:
    void check(QXmlStreamReader::TokenType token) {
        if (token == QXmlStreamReader::DTD || token == QXmlStreamReader::EntityReference)
            refuse(QStringLiteral("文件中含有不允许的实体声明"));
        if (token == QXmlStreamReader::Invalid) refuse(kDamaged);
        // Looks at the clocks on every 256th token only, as asking the time for each one would
        // slow down large sheets.
        if ((++tokens_ & 0xFF) == 0 && (clock_.elapsed() > limitMs_ || partClock_.elapsed() > kPartTimeLimitMs))
            refuse(QStringLiteral("读取超时"));
    }

    QXmlStreamReader reader_;
    const QElapsedTimer& clock_;
    QElapsedTimer partClock_;
    int limitMs_;
    quint64 tokens_ = 0;
};

bool isTrue(const QString& v) { return v == QLatin1String("1") || v.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0; }

// The folder of a part ("xl/" for "xl/workbook.xml").
QString folderOf(const QString& part) {
    const qsizetype slash = part.lastIndexOf(u'/');
    return slash < 0 ? QString() : part.left(slash + 1);
}

// A relationship's target as a part name, resolved against the source part's folder.
QString resolve(const QString& sourceFolder, const QString& target) {
    // A target with a leading slash starts at the archive's root, any other in the source's
    // folder. From "xl/", "worksheets/sheet1.xml" becomes "xl/worksheets/sheet1.xml" and
    // "../docProps/app.xml" becomes "docProps/app.xml". The result has no leading slash, as
    // Archive::locate() needs it.
    QStringList parts = target.startsWith(u'/') ? QStringList() : sourceFolder.split(u'/', Qt::SkipEmptyParts);
    for (const QString& piece : target.split(u'/', Qt::SkipEmptyParts)) {
        if (piece == QLatin1String(".")) continue;
        if (piece == QLatin1String("..")) {
            if (parts.isEmpty()) refuse(QStringLiteral("压缩包中含有不允许的路径"));
            parts.removeLast();
        } else {
            parts << piece;
        }
    }
    return parts.join(u'/');
}

// The relationships of a part: id -> (type, target part).
struct Relationship {
    QString type, target;
};
QHash<QString, Relationship> relationshipsOf(Archive& zip, const QString& part, const QElapsedTimer& clock,
                                              int limitMs) {
    const QString folder = folderOf(part);
    // For "xl/workbook.xml" this gives "xl/_rels/workbook.xml.rels"; for an empty part name, which
    // stands for the package itself, it gives "_rels/.rels". Having no such part is allowed and
    // means no relationships.
    const QString relsPart = folder + QStringLiteral("_rels/") + part.mid(folder.size()) + QStringLiteral(".rels");
    QHash<QString, Relationship> out;
    if (!zip.has(relsPart)) return out;
    Xml xml(zip.read(relsPart), clock, limitMs);
    while (xml.nextStart()) {
        if (xml.name() != QLatin1String("Relationship")) continue;
        // An external target is an address outside the archive, so it must not be resolved as a
        // part name.
        if (xml.attribute("TargetMode") == QLatin1String("External")) continue;
        out.insert(xml.attribute("Id"), {xml.attribute("Type"), resolve(folder, xml.attribute("Target"))});
    }
    return out;
}

// Compares only the end of the type, because the transitional and the strict form of the format
// use different namespace addresses before it. The pointer goes into the hash, which must stay
// alive and unchanged while it is used. If several match, which one comes back is not defined.
const Relationship* relationshipOfType(const QHash<QString, Relationship>& rels, const char* typeSuffix) {
    for (auto it = rels.cbegin(); it != rels.cend(); ++it)
        if (it->type.endsWith(QLatin1String(typeSuffix))) return &it.value();
    return nullptr;
}

enum class DateKind { None, Date, DateTime, Time };

// What a number format shows: a date, a time, both, or neither.
DateKind dateKindOfCode(const QString& code) {
    // Collects only the characters that act as format codes, in lower case, by dropping quoted
    // text, escaped characters and bracketed parts such as [Red]. So "yyyy-mm-dd" is a date, while
    // the d in 0"d" does not count.
    QString plain;
    bool quoted = false;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code.at(i);
        if (quoted) {
            if (c == u'"') quoted = false;
            continue;
        }
        if (c == u'"') quoted = true;
        else if (c == u'\\' || c == u'_' || c == u'*') ++i;  // the next character is shown literally
        else if (c == u';') break;                           // only the first section counts
        else if (c == u'[') {
            const qsizetype end = code.indexOf(u']', i);
            // Without a closing bracket the rest cannot be told apart, so only what was collected
            // up to here is judged.
            if (end < 0) break;
            const QString inner = code.mid(i + 1, end - i - 1).toLower();
            // True for one of the letters h, m or s repeated, as in [h], [mm] or [ss]. Adding an h
            // makes "[mm]:ss" a time and keeps an m outside the brackets from being taken for a
            // month.
            if (!inner.isEmpty() && (inner.at(0) == u'h' || inner.at(0) == u'm' || inner.at(0) == u's') &&
                inner.count(inner.at(0)) == inner.size())
                plain += QStringLiteral("h");  // elapsed time
            i = end;
        } else
            plain += c.toLower();
    }
    // "General" is a keyword, not a row of codes; the tests below would take its letters for those
    // of a date.
    if (plain.contains(QLatin1String("general"))) return DateKind::None;
    // An m alone is ambiguous: it means months in "mm-dd" but minutes in "h:mm" or "mm:ss". It
    // therefore makes a date only when neither h nor s is there.
    const bool date = plain.contains(u'y') || plain.contains(u'd') || plain.contains(u'e') ||
                      (plain.contains(u'm') && !plain.contains(u'h') && !plain.contains(u's'));
    const bool time = plain.contains(u'h') || plain.contains(u's');
    if (date && time) return DateKind::DateTime;
    if (date) return DateKind::Date;
    if (time) return DateKind::Time;
    return DateKind::None;
}

// Built-in formats are named by id alone, with no format code to examine, so their kinds are fixed
// here: 14 gives a date, 22 a date with time, 2 neither.
DateKind dateKindOfBuiltin(int id) {
    if ((id >= 14 && id <= 17) || (id >= 27 && id <= 31) || id == 36 || (id >= 50 && id <= 58)) return DateKind::Date;
    if ((id >= 18 && id <= 21) || (id >= 32 && id <= 35) || (id >= 45 && id <= 47)) return DateKind::Time;
    if (id == 22) return DateKind::DateTime;
    return DateKind::None;
}

// For each cell style (the index a cell's s attribute names), what its number format shows.
QList<DateKind> cellStyles(Archive& zip, const QString& part, const QElapsedTimer& clock, int limitMs) {
    QList<DateKind> out;
    if (part.isEmpty() || !zip.has(part)) return out;
    QHash<int, DateKind> custom;
    Xml xml(zip.read(part), clock, limitMs);
    while (xml.nextStart()) {
        // The custom formats must be in the map before cellXfs is reached; the styles part lists
        // them first. An id defined there goes before the built-in meaning of the same number.
        if (xml.name() == QLatin1String("numFmt")) {
            custom.insert(xml.attribute("numFmtId").toInt(), dateKindOfCode(xml.attribute("formatCode")));
        } else if (xml.name() == QLatin1String("cellXfs")) {
            xml.children([&](int level) {
                if (level != 1) return;
                if (xml.name() != QLatin1String("xf")) return;
                const int id = xml.attribute("numFmtId").toInt();
                // Each xf adds exactly one entry, even without a date format, because a cell names
                // its style by position in this list.
                out << (custom.contains(id) ? custom.value(id) : dateKindOfBuiltin(id));
            });
        } else if (xml.name() == QLatin1String("cellStyleXfs") || xml.name() == QLatin1String("dxfs")) {
            // Skipped whole, so that a numFmt inside dxfs, which serves conditional formatting,
            // does not get into the map of cell formats.
            xml.skip();
        }
    }
    return out;
}

QStringList sharedStrings(Archive& zip, const QString& part, const XlsxLimits& limits, const QElapsedTimer& clock) {
    QStringList out;
    if (part.isEmpty() || !zip.has(part)) return out;
    qint64 chars = 0;
    Xml xml(zip.read(part), clock, limits.timeLimitMs);
    while (xml.nextStart()) {
        if (xml.name() != QLatin1String("si")) continue;
        QString text;
        // The level is ignored because the text may be a direct child of si or sit one deeper in a
        // run. Runs "ab" and "cd" join to "abcd".
        xml.children([&](int) {
            // Plain text and rich-text runs count; phonetic guides (rPh) do not.
            if (xml.name() == QLatin1String("t")) text += xml.text();
            else if (xml.name() == QLatin1String("rPh") || xml.name() == QLatin1String("rPr")) xml.skip();
        });
        chars += text.size();
        if (out.size() >= limits.maxSharedStrings || chars > limits.maxStringChars) refuse(kTooLarge);
        // An empty string is added too: cells refer to the table by position, and leaving one out
        // would shift all that follow.
        out << text;
    }
    return out;
}

// "B12" -> column 2, row 12 (both 1-based); nullopt for anything else.
std::optional<std::pair<int, int>> cellReference(const QString& ref) {
    int column = 0, row = 0;
    qsizetype i = 0;
    for (; i < ref.size() && ref.at(i).isLetter(); ++i) {
        const char16_t c = ref.at(i).toUpper().unicode();
        if (c < u'A' || c > u'Z' || i >= 3) return std::nullopt;
        // The letters are digits in base 26 running from 1 to 26: "AB" gives 1, then 1 * 26 + 2 =
        // 28. Three letters at most keep the value small, and the last column, "XFD", comes to
        // 16384.
        column = column * 26 + (c - u'A' + 1);
    }
    if (i == 0 || i == ref.size()) return std::nullopt;
    for (; i < ref.size(); ++i) {
        const char16_t c = ref.at(i).unicode();
        // The row is tested before it is multiplied, so it stays at or below 100,000,009 and
        // cannot overflow an int, however many digits follow.
        if (c < u'0' || c > u'9' || row > 10'000'000) return std::nullopt;
        row = row * 10 + (c - u'0');
    }
    if (column > 16384 || row < 1 || row > 1048576) return std::nullopt;
    return std::make_pair(column, row);
}


// A date serial number as the date text of its kind; nullopt where it is no date.
std::optional<QString> serialDate(double serial, DateKind kind, bool base1904) {
    // 2958465 is 31 December 9999 in the 1900 system. The fraction .99999 still rounds to second
    // 86399 of that day, so the limit cannot spill into the year 10000.
    if (!std::isfinite(serial) || serial < 0 || serial > 2958465.99999) return std::nullopt;
    // Rounds to whole seconds before splitting off the days, so that a carry reaches the date:
    // 1.999999 becomes 172800 seconds, which is day 2 at 00:00:00. In the 1900 system 45292.5
    // gives 2024-01-01 12:00:00.
    qint64 seconds = std::llround(serial * 86400.0);
    qint64 days = seconds / 86400;
    seconds %= 86400;
    QDate date;
    // Serial 0 is the first day of 1904 here. In the 1900 system the start shifts by one day at
    // serial 60: 59 is 28 February 1900 and 61 is 1 March, while 60 is given as 28 February too.
    if (base1904) date = QDate(1904, 1, 1).addDays(days);
    // The 1900 system counts a 29 February 1900 that never was: serial 60.
    else if (days >= 61) date = QDate(1899, 12, 30).addDays(days);
    else if (days == 60) date = QDate(1900, 2, 28);
    else date = QDate(1899, 12, 31).addDays(days);
    const QTime time = QTime(0, 0).addSecs(int(seconds));
    switch (kind) {
    case DateKind::Date: return date.toString(QStringLiteral("yyyy-MM-dd"));
    case DateKind::DateTime: return QDateTime(date, time).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // The days are dropped, so a serial of 1.5 shows as 12:00:00.
    case DateKind::Time: return time.toString(QStringLiteral("HH:mm:ss"));
    case DateKind::None: break;
    }
    return std::nullopt;
}

// The text in value is the reason, not cell content; callers tell the two apart by the kind.
XlsCell invalidCell(const QString& why) {
    XlsCell cell;
    cell.kind = XlsCell::Kind::Invalid;
    cell.value = why;
    return cell;
}

// A number cell holds a plain decimal number (as Excel writes it: at most 17 significant digits
// and an exponent); a text, a hex or grouped number, NaN, an infinity, a number too long or too
// small for a double to hold it is what the cell cannot mean, and its row is refused.
XlsCell numberCell(const QString& text, DateKind kind, bool base1904) {
    XlsCell cell;
    static const QRegularExpression plain(QStringLiteral(R"(^[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d{1,3})?$)"));
    const QString t = text.trimmed();
    bool ok = false;
    // The length is tested first, so the pattern never runs on a long text. If either test fails,
    // ok stays false and the next line rejects the cell.
    const double v = t.size() <= kMaxNumberChars && plain.match(t).hasMatch() ? t.toDouble(&ok) : 0.0;
    if (!ok || !std::isfinite(v) || (v != 0 && std::fabs(v) < std::numeric_limits<double>::min()))
        return invalidCell(QStringLiteral("不是有效的数字"));
    if (kind != DateKind::None) {
        // A number with a date format that is no valid serial, such as -1, falls through and is
        // kept as a plain number.
        if (const auto date = serialDate(v, kind, base1904)) {
            cell.kind = kind == DateKind::Date       ? XlsCell::Kind::Date
                        : kind == DateKind::DateTime ? XlsCell::Kind::DateTime
                                                     : XlsCell::Kind::Time;
            cell.value = *date;
            return cell;
        }
    }
    // Whole numbers within the range of a 32-bit int become integers, so "3.0" gives Integer 3,
    // while 2147483648 stays a Number.
    if (v == std::floor(v) && std::fabs(v) <= 2147483647.0) {
        cell.kind = XlsCell::Kind::Integer;
        cell.value = qlonglong(v);
    } else {
        cell.kind = XlsCell::Kind::Number;
        cell.value = v;
    }
    return cell;
}

// An ISO 8601 date cell (t="d").
XlsCell isoDateCell(const QString& text) {
    XlsCell cell;
    const QString t = text.trimmed();
    // The first 19 characters are the date and time down to the second, so
    // "2024-01-05T10:30:00.000" loses its fraction before it is parsed.
    const QDateTime dt = QDateTime::fromString(t.left(19), Qt::ISODate);
    if (t.size() <= 10) {
        const QDate d = QDate::fromString(t, Qt::ISODate);
        if (!d.isValid()) return cell;
        cell.kind = XlsCell::Kind::Date;
        cell.value = d.toString(QStringLiteral("yyyy-MM-dd"));
    } else if (dt.isValid()) {
        cell.kind = XlsCell::Kind::DateTime;
        cell.value = dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    return cell;
}

void readSheet(Archive& zip, const QString& part, const QStringList& strings, const QList<DateKind>& styles,
               bool base1904, int maxColumns, const XlsxLimits& limits, const QElapsedTimer& clock, XlsSheet& sheet) {
    Xml xml(zip.read(part), clock, limits.timeLimitMs);
    // The lowest number the next row may have, and the number of a row that states none. As rows
    // only go up, they can be appended to the sheet without looking back.
    int nextRow = 1;
    qint64 cellsKept = 0;
    while (xml.nextStart()) {
        if (xml.name() == QLatin1String("col")) {
            if (isTrue(xml.attribute("hidden"))) {
                // One col element covers a range: min 3 and max 5 hide columns 3, 4 and 5. Cutting
                // it to 1 to 16384 keeps a huge max from filling the set.
                const int first = xml.attribute("min").toInt(), last = std::min(xml.attribute("max").toInt(), 16384);
                for (int c = std::max(first, 1); c <= last; ++c) sheet.hiddenColumns.insert(c);
            }
            continue;
        }
        if (xml.name() != QLatin1String("row")) continue;
        bool ok = false;
        int row = xml.attribute("r").toInt(&ok);
        if (!ok) row = nextRow;
        if (row < nextRow || row > 1048576) refuse(kDamaged);  // rows come in order
        nextRow = row + 1;
        if (isTrue(xml.attribute("hidden"))) sheet.hiddenRows.insert(row);
        int nextColumn = 1;
        QList<XlsCell> cells;
        xml.children([&](int level) {
            if (level != 1 || xml.name() != QLatin1String("c")) {
                if (level == 1) xml.skip();
                return;
            }
            int column = nextColumn;
            const QString ref = xml.attribute("r");
            if (!ref.isEmpty()) {
                const auto at = cellReference(ref);
                // The reference must name the row it stands in and a column not yet passed, so
                // duplicate or backward cells refuse the file. A cell without a reference follows
                // the one before it.
                if (!at || at->second != row || at->first < nextColumn) refuse(kDamaged);
                column = at->first;
            }
            nextColumn = column + 1;
            const QString type = xml.attribute("t");
            const int style = xml.attribute("s").toInt();
            QString value, inlineText;
            bool hasInline = false, hasFormula = false, hasValue = false;
            xml.children([&](int inner) {
                if (inner != 1) return;
                if (xml.name() == QLatin1String("v")) {
                    value = xml.text();
                    hasValue = true;
                } else if (xml.name() == QLatin1String("f")) {
                    hasFormula = true;
                    xml.skip();
                } else if (xml.name() == QLatin1String("is")) {
                    hasInline = true;
                    xml.children([&](int) {
                        if (xml.name() == QLatin1String("t")) inlineText += xml.text();
                        else if (xml.name() == QLatin1String("rPh") || xml.name() == QLatin1String("rPr")) xml.skip();
                    });
                } else
                    xml.skip();
            });
            // The cell has been read and its order checked by now; it is dropped before it can
            // count toward maxCells.
            if (maxColumns > 0 && column > maxColumns) return;

            XlsCell cell;
            // Comes before the type tests, as a formula without a result would otherwise pass for
            // an empty text or an empty cell, depending on its type.
            if (hasFormula && !hasValue && !hasInline) {
                cell = invalidCell(QStringLiteral("（%1）是没有保存计算结果的公式，请在表格程序中打开并保存后再导入")
                                       .arg(cellName(column, row)));
            } else if (type == QLatin1String("s")) {
                const int index = value.trimmed().toInt(&ok);
                // An index outside the table refuses the whole file rather than this one cell.
                if (!ok || index < 0 || index >= strings.size()) refuse(kDamaged);
                cell.kind = XlsCell::Kind::Text;
                cell.value = strings.at(index);
            } else if (type == QLatin1String("inlineStr") || (hasInline && type.isEmpty())) {
                cell.kind = XlsCell::Kind::Text;
                cell.value = inlineText;
            } else if (type == QLatin1String("str")) {
                cell.kind = XlsCell::Kind::Text;
                cell.value = value;
            } else if (type == QLatin1String("b")) {
                cell.kind = XlsCell::Kind::Integer;
                cell.value = qlonglong(value.trimmed() == QLatin1String("1") ? 1 : 0);
            } else if (type == QLatin1String("d")) {
                cell = isoDateCell(value);
            } else if (type == QLatin1String("e")) {
                // An error value (#DIV/0!, #N/A) is no value, and no empty cell either.
                cell = invalidCell(QStringLiteral("（%1）是错误值%2").arg(cellName(column, row), value.trimmed().left(16)));
            } else if (!value.isEmpty()) {
                // A style number outside the list counts as no date format, so the value stays a
                // plain number.
                const DateKind kind = style >= 0 && style < styles.size() ? styles.at(style) : DateKind::None;
                cell = numberCell(value, kind, base1904);
            }
            // Counts this cell and the empty ones needed before it: D5 after A5 adds 4 - 1 = 3.
            // The limit is tested before the filling, so a wide gap is refused before it takes
            // memory. Column c then stands at index c - 1.
            cellsKept += column - cells.size();
            if (cellsKept > limits.maxCells) refuse(kTooLarge);
            while (cells.size() < column - 1) cells << XlsCell{};
            cells << cell;
        });
        while (sheet.rows.size() < row - 1) sheet.rows << QList<XlsCell>{};
        // Skipped rows were just filled with empty lists, so row r stands at index r - 1. A row
        // ends at its last kept cell, so rows can differ in length.
        sheet.rows << cells;
    }
    // Trailing rows without a value are no part of the used range.
    auto emptyRow = [](const QList<XlsCell>& r) {
        for (const XlsCell& c : r)
            if (c.kind != XlsCell::Kind::Empty) return false;
        return true;
    };
    while (!sheet.rows.isEmpty() && emptyRow(sheet.rows.last())) sheet.rows.removeLast();
}

}  // namespace

XlsReadResult readXlsxSheet(const QString& path, int maxColumns, const XlsxLimits& limits, const QString& sheetName) {
    XlsReadResult result;
    const QFileInfo info(path);
    if (path.trimmed().isEmpty() || !info.isFile() || !info.isReadable()) {
        result.error = QStringLiteral("找不到要导入的Excel文件：%1").arg(path);
        return result;
    }
    QElapsedTimer clock;
    clock.start();
    try {
        Archive zip(info.absoluteFilePath(), limits);
        const auto packageRels = relationshipsOf(zip, QString(), clock, limits.timeLimitMs);
        // Finds the workbook part through the package's relationships and falls back on its usual
        // name when they do not give one.
        const Relationship* document = relationshipOfType(packageRels, "/officeDocument");
        const QString workbookPart = document ? document->target : QStringLiteral("xl/workbook.xml");
        if (!zip.has(workbookPart)) refuse(kDamaged);
        const auto workbookRels = relationshipsOf(zip, workbookPart, clock, limits.timeLimitMs);

        struct SheetEntry {
            QString name, id;
            bool hidden = false;
        };
        QList<SheetEntry> sheets;
        int activeTab = 0;
        bool base1904 = false;
        {
            Xml xml(zip.read(workbookPart), clock, limits.timeLimitMs);
            while (xml.nextStart()) {
                if (xml.name() == QLatin1String("workbookPr")) {
                    base1904 = isTrue(xml.attribute("date1904"));
                } else if (xml.name() == QLatin1String("workbookView") && sheets.isEmpty()) {
                    activeTab = xml.attribute("activeTab").toInt();
                } else if (xml.name() == QLatin1String("sheet")) {
                    const QString state = xml.attribute("state");
                    sheets << SheetEntry{xml.attribute("name"), xml.attribute("id"),
                                         state == QLatin1String("hidden") || state == QLatin1String("veryHidden")};
                }
            }
        }
        if (sheets.isEmpty()) refuse(QStringLiteral("此Excel文件中没有工作表"));
        // The sheets that can be read: worksheets (not charts) that are not hidden.
        QString active;
        for (int i = 0; i < sheets.size(); ++i) {
            const SheetEntry& e = sheets.at(i);
            const Relationship rel = workbookRels.value(e.id);
            if (e.hidden || !rel.type.endsWith(QLatin1String("/worksheet"))) continue;
            result.visibleSheets << e.name;
            if (i == activeTab) active = e.name;
        }
        if (result.visibleSheets.isEmpty()) refuse(QStringLiteral("此Excel文件中没有可见的工作表"));
        const QString chosen = !sheetName.isEmpty() ? sheetName : !active.isEmpty() ? active : result.visibleSheets.first();
        if (!result.visibleSheets.contains(chosen)) refuse(QStringLiteral("此Excel文件中没有名为“%1”的可见工作表").arg(sheetName));
        QString sheetId;
        for (const SheetEntry& e : sheets)
            if (e.name == chosen && !e.hidden) sheetId = e.id;
        result.sheet.name = chosen;
        const Relationship sheetRel = workbookRels.value(sheetId);
        if (!zip.has(sheetRel.target)) refuse(QStringLiteral("工作表“%1”的内容缺失").arg(chosen));

        const Relationship* stylesRel = relationshipOfType(workbookRels, "/styles");
        const Relationship* stringsRel = relationshipOfType(workbookRels, "/sharedStrings");
        const QList<DateKind> styles = cellStyles(zip, stylesRel ? stylesRel->target : QString(), clock,
                                                  limits.timeLimitMs);
        const QStringList strings = sharedStrings(zip, stringsRel ? stringsRel->target : QString(), limits, clock);
        readSheet(zip, sheetRel.target, strings, styles, base1904, maxColumns, limits, clock, result.sheet);
    } catch (const Refusal& r) {
        XlsReadResult failed;
        failed.error = QStringLiteral("无法读取此Excel文件（%1）：%2").arg(r.reason, path);
        return failed;
    }
    result.ok = true;
    return result;
}
