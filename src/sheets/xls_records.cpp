#include "sheets/xls_records.h"

#include "sheets/compound_file.h"

#include <cstring>

using compound_file::u16;
using compound_file::u32;

namespace {

constexpr quint16 kBof = 0x0809;
constexpr quint16 kEof = 0x000A;
constexpr quint16 kBoundSheet = 0x0085;
constexpr quint16 kWindow1 = 0x003D;
constexpr quint16 kFormula = 0x0006;
constexpr quint16 kString = 0x0207;
constexpr quint16 kColInfo = 0x007D;
constexpr quint16 kRow = 0x0208;
constexpr quint16 kSharedFormula = 0x04BC;
constexpr quint16 kArray = 0x0221;
constexpr quint16 kTable = 0x0236;

// One record: its type and its data within the stream.
struct Record {
    quint16 type = 0;
    const char* data = nullptr;
    int length = 0;
};

class Records {
public:
    Records(const QByteArray& stream, qsizetype from) : stream_(stream), pos_(from) {}
    // The next record; false at the end of the stream or at a record that overruns it.
    bool next(Record* r) {
        if (pos_ < 0 || pos_ + 4 > stream_.size()) return false;
        const char* p = stream_.constData() + pos_;
        r->type = u16(p);
        r->length = u16(p + 2);
        if (pos_ + 4 + r->length > stream_.size()) return false;
        r->data = p + 4;
        pos_ += 4 + r->length;
        return true;
    }

private:
    const QByteArray& stream_;
    qsizetype pos_;
};

// A BIFF8 text: character count, then a flags byte (wide characters or not), then the characters.
QString biffText(const char* p, int available, int countBytes) {
    if (available < countBytes + 1) return {};
    const int chars = countBytes == 1 ? quint8(p[0]) : u16(p);
    const bool wide = quint8(p[countBytes]) & 0x01;
    p += countBytes + 1;
    available -= countBytes + 1;
    QString text;
    const int width = wide ? 2 : 1;
    for (int i = 0; i < chars && (i + 1) * width <= available; ++i)
        text += QChar(wide ? u16(p + 2 * i) : char16_t(quint8(p[i])));
    return text;
}

// Whether a formula's tokens end in a text: a joining with & (ptgConcat) or a lone text
// constant (ptgStr).
bool givesText(const char* formula, int available) {
    if (available < 2) return false;
    const int size = u16(formula);
    if (size < 1 || size > available - 2) return false;
    const char* tokens = formula + 2;
    if (quint8(tokens[size - 1]) == 0x08) return true;
    return quint8(tokens[0]) == 0x17 && size >= 3 && 3 + quint8(tokens[1]) * ((quint8(tokens[2]) & 1) ? 2 : 1) == size;
}

// Whether a formula's tokens end in arithmetic (+ - * / ^), which gives a number.
bool givesNumber(const char* formula, int available) {
    if (available < 2) return false;
    const int size = u16(formula);
    if (size < 1 || size > available - 2) return false;
    const quint8 last = quint8(formula[2 + size - 1]);
    return last >= 0x03 && last <= 0x07;
}

XlsCell invalidCell(const QString& why) {
    XlsCell c;
    c.kind = XlsCell::Kind::Invalid;
    c.value = why;
    return c;
}

}  // namespace

std::optional<QByteArray> xlsWorkbookStream(const QByteArray& file) {
    CompoundFile cf(file);
    if (!cf.findWorkbook()) return std::nullopt;
    return cf.readStream();
}

std::optional<XlsWorkbookRecords> readXlsWorkbookRecords(const QByteArray& stream) {
    XlsWorkbookRecords wb;
    Records records(stream, 0);
    Record r;
    if (!records.next(&r) || r.type != kBof || r.length < 4 || u16(r.data) != 0x0600) return std::nullopt;  // BIFF8 only
    while (records.next(&r) && r.type != kEof) {
        if (r.type == kBoundSheet && r.length >= 8) {
            XlsSheetEntry e;
            e.offset = u32(r.data);
            e.hidden = (quint8(r.data[4]) & 0x03) != 0;
            e.worksheet = quint8(r.data[5]) == 0;
            e.name = biffText(r.data + 6, r.length - 6, 1);
            wb.sheets << e;
        } else if (r.type == kWindow1 && r.length >= 12) {
            wb.activeSheet = u16(r.data + 10);
        }
    }
    if (wb.activeSheet >= wb.sheets.size()) wb.activeSheet = 0;
    return wb;
}

XlsSheetRecords readXlsSheetRecords(const QByteArray& stream, quint32 offset) {
    XlsSheetRecords sheet;
    Records records(stream, qsizetype(offset));
    Record r;
    if (!records.next(&r) || r.type != kBof) return sheet;
    int depth = 1;           // embedded charts have a BOF/EOF of their own
    quint64 stringFor = 0;   // the formula cell whose text result the next STRING record holds
    while (depth > 0 && records.next(&r)) {
        if (r.type == kBof) ++depth;
        else if (r.type == kEof) --depth;
        if (depth != 1) continue;
        if (r.type == kFormula && r.length >= 20) {
            const int row = u16(r.data) + 1, column = u16(r.data + 2) + 1;
            const char* result = r.data + 6;
            const quint16 flags = u16(r.data + 14);
            const quint64 key = xlsCellKey(row, column);
            stringFor = 0;
            XlsCell c;
            if (u16(result + 6) != 0xFFFF) {
                double v = 0;
                std::memcpy(&v, result, sizeof v);
                if (givesText(r.data + 20, r.length - 20)) {
                    // A number stored with a formula that can only give a text was never its
                    // result (LibreOffice writes 0 for a text formula it has not calculated).
                    c = invalidCell(QStringLiteral("（%1）是没有保存计算结果的公式，请在表格程序中打开并保存后再导入")
                                        .arg(cellName(column, row)));
                } else {
                    c.kind = XlsCell::Kind::Number;
                    c.value = v;
                }
            } else {
                switch (quint8(result[0])) {
                case 0: stringFor = key; break;  // the text follows in a STRING record
                case 1:
                    c.kind = XlsCell::Kind::Integer;
                    c.value = qlonglong(quint8(result[2]) ? 1 : 0);
                    break;
                case 2: c = invalidCell(QStringLiteral("（%1）是出错的公式").arg(cellName(column, row))); break;
                default:
                    // An empty result from a formula marked to be calculated on opening, or from
                    // one that can only give a number, was never calculated (xlwt writes
                    // formulas so).
                    if ((flags & 0x0003) || givesNumber(r.data + 20, r.length - 20))
                        c = invalidCell(QStringLiteral("（%1）是没有保存计算结果的公式，请在表格程序中打开并保存后再导入")
                                            .arg(cellName(column, row)));
                    break;
                }
            }
            sheet.formulas.insert(key, c);
        } else if (r.type == kString && stringFor != 0) {
            XlsCell c;
            c.kind = XlsCell::Kind::Text;
            c.value = biffText(r.data, r.length, 2);
            sheet.formulas.insert(stringFor, c);
            stringFor = 0;
        } else if (r.type == kColInfo && r.length >= 10) {
            if (u16(r.data + 8) & 0x0001) {
                const int first = u16(r.data) + 1, last = std::min<int>(u16(r.data + 2) + 1, 256);
                for (int c = first; c <= last; ++c) sheet.hiddenColumns.insert(c);
            }
        } else if (r.type == kRow && r.length >= 16) {
            if (quint8(r.data[12]) & 0x20) sheet.hiddenRows.insert(u16(r.data) + 1);
        } else if (r.type != kSharedFormula && r.type != kArray && r.type != kTable) {
            stringFor = 0;
        }
    }
    return sheet;
}
