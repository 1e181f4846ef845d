#include "sheets/xls_long_strings.h"

#include "sheets/compound_file.h"

#include <QList>
#include <QString>

#include <cstring>
#include <vector>

namespace {

constexpr quint16 kSst = 0x00FC;
constexpr quint16 kContinue = 0x003C;
constexpr quint16 kEof = 0x000A;
constexpr int kMaxRecordData = 8224;
// A record type that no part of a workbook uses; readers skip records they do not know.
constexpr quint16 kFiller = 0x7FFF;

using compound_file::u16;
using compound_file::u32;

void put16(QByteArray& out, quint16 v) {
    out.append(char(v & 0xFF));
    out.append(char(v >> 8));
}
void put32(QByteArray& out, quint32 v) {
    put16(out, quint16(v & 0xFFFF));
    put16(out, quint16(v >> 16));
}

// Reads the shared strings across the SST record and its CONTINUE records.
class SstReader {
public:
    explicit SstReader(QList<QByteArray> records) : records_(std::move(records)) {}

    bool read(quint32* total, quint32* unique, QList<QString>* strings) {
        if (!need(8)) return false;
        *total = u32(here());
        *unique = u32(here() + 4);
        pos_ += 8;
        for (quint32 i = 0; i < *unique; ++i) {
            if (atEnd()) break;  // fewer strings than announced: what is there is kept
            if (!need(3)) return false;
            const int chars = u16(here());
            quint8 flags = quint8(here()[2]);
            pos_ += 3;
            int runs = 0;
            quint32 ext = 0;
            if (flags & 0x08) {
                if (!need(2)) return false;
                runs = u16(here());
                pos_ += 2;
            }
            if (flags & 0x04) {
                if (!need(4)) return false;
                ext = u32(here());
                pos_ += 4;
            }
            QString text;
            text.reserve(chars);
            for (int c = 0; c < chars;) {
                if (pos_ == records_[record_].size()) {
                    // The characters go on in the next record, which opens with its own flags.
                    if (!nextRecord() || records_[record_].isEmpty()) return false;
                    flags = quint8(records_[record_][0]);
                    pos_ = 1;
                }
                const int width = (flags & 0x01) ? 2 : 1;
                if (pos_ + width > records_[record_].size()) return false;
                text += QChar(width == 2 ? u16(here()) : quint8(here()[0]));
                pos_ += width;
                ++c;
            }
            if (!skip(qint64(runs) * 4 + ext)) return false;
            strings->append(text);
        }
        return true;
    }

private:
    const char* here() const { return records_[record_].constData() + pos_; }
    bool atEnd() {
        while (record_ < records_.size() && pos_ >= records_[record_].size()) {
            if (record_ + 1 >= records_.size()) return true;
            ++record_;
            pos_ = 0;
        }
        return record_ >= records_.size();
    }
    // The next n bytes within one record (a string's header is never split).
    bool need(int n) {
        if (atEnd()) return false;
        return pos_ + n <= records_[record_].size();
    }
    bool nextRecord() {
        if (record_ + 1 >= records_.size()) return false;
        ++record_;
        pos_ = 0;
        return true;
    }
    bool skip(qint64 n) {
        while (n > 0) {
            const qint64 left = records_[record_].size() - pos_;
            if (n <= left) {
                pos_ += int(n);
                return true;
            }
            n -= left;
            if (!nextRecord()) return false;
        }
        return true;
    }

    QList<QByteArray> records_;
    qsizetype record_ = 0;
    qsizetype pos_ = 0;
};

// The SST and its CONTINUE records written anew, each string plain (no formatting runs).
QByteArray writeSst(quint32 total, quint32 unique, const QList<QString>& strings) {
    QByteArray out;
    QByteArray data;
    quint16 type = kSst;
    auto flush = [&] {
        put16(out, type);
        put16(out, quint16(data.size()));
        out += data;
        data.clear();
        type = kContinue;
    };
    put32(data, total);
    put32(data, unique);
    for (const QString& s : strings) {
        bool wide = false;
        for (QChar c : s) wide = wide || c.unicode() > 0xFF;
        const int width = wide ? 2 : 1;
        if (data.size() + 3 + width > kMaxRecordData) flush();
        put16(data, quint16(s.size()));
        data.append(char(wide ? 1 : 0));
        for (QChar c : s) {
            if (data.size() + width > kMaxRecordData) {
                flush();
                data.append(char(wide ? 1 : 0));
            }
            if (wide) put16(data, c.unicode());
            else data.append(char(c.unicode()));
        }
    }
    flush();
    return out;
}

}  // namespace

// GCC, with the address sanitizer's instrumentation, takes the record reads below for reads past
// the one-byte buffer of an empty QByteArray; the loop only reads whole records inside the stream.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
#endif
std::optional<QByteArray> cutLongXlsStrings(const QByteArray& file) {
    CompoundFile cf(file);
    // A stream in the mini stream is too small to hold a long string.
    if (!cf.findWorkbook() || cf.inMiniStream()) return std::nullopt;
    const QByteArray stream = cf.readStream();

    // The SST of the workbook globals and the CONTINUE records after it.
    qsizetype pos = 0, sstStart = -1, sstEnd = -1;
    QList<QByteArray> records;
    while (pos + 4 <= stream.size()) {
        const quint16 type = u16(stream.constData() + pos);
        const int length = u16(stream.constData() + pos + 2);
        if (pos + 4 + length > stream.size()) return std::nullopt;
        if (sstStart >= 0) {
            if (type != kContinue) {
                sstEnd = pos;
                break;
            }
            records << stream.mid(pos + 4, length);
        } else if (type == kSst) {
            sstStart = pos;
            records << stream.mid(pos + 4, length);
        } else if (type == kEof) {
            return std::nullopt;  // the globals end without shared strings
        }
        pos += 4 + length;
    }
    if (sstStart < 0 || sstEnd < 0) return std::nullopt;

    quint32 total = 0, unique = 0;
    QList<QString> strings;
    if (!SstReader(records).read(&total, &unique, &strings)) return std::nullopt;
    bool anyLong = false;
    for (const QString& s : strings) anyLong = anyLong || s.size() > kLongXlsString;
    if (!anyLong) return std::nullopt;

    // Cut, and write a filler record over the room freed; a cut a few characters longer when the
    // room would be too small for a record header.
    const qsizetype room = sstEnd - sstStart;
    for (int extra = 0; extra < 8; ++extra) {
        QList<QString> cut = strings;
        for (QString& s : cut)
            if (s.size() > kLongXlsString) s.truncate(kCutXlsString + extra);
        QByteArray region = writeSst(total, unique, cut);
        qsizetype left = room - region.size();
        if (left < 0) return std::nullopt;
        if (left > 0 && left < 4) continue;
        while (left > 0) {
            int data = int(std::min<qsizetype>(left - 4, kMaxRecordData));
            const qsizetype rest = left - 4 - data;
            if (rest > 0 && rest < 4) data -= 4;  // leave room for one more header
            put16(region, kFiller);
            put16(region, quint16(data));
            region.append(QByteArray(data, '\0'));
            left -= 4 + data;
        }
        if (region.size() != room) continue;
        QByteArray patched = stream;
        patched.replace(sstStart, room, region);
        return cf.withStream(patched);
    }
    return std::nullopt;
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
