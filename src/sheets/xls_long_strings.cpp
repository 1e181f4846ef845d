#include "sheets/xls_long_strings.h"

#include <QList>
#include <QString>

#include <cstring>
#include <vector>

namespace {

constexpr quint32 kEndOfChain = 0xFFFFFFFE;
constexpr quint16 kSst = 0x00FC;
constexpr quint16 kContinue = 0x003C;
constexpr quint16 kEof = 0x000A;
constexpr int kMaxRecordData = 8224;
// A record type that no part of a workbook uses; readers skip records they do not know.
constexpr quint16 kFiller = 0x7FFF;

quint16 u16(const char* p) { return quint16(quint8(p[0]) | quint8(p[1]) << 8); }
quint32 u32(const char* p) { return quint32(u16(p)) | quint32(u16(p + 2)) << 16; }

void put16(QByteArray& out, quint16 v) {
    out.append(char(v & 0xFF));
    out.append(char(v >> 8));
}
void put32(QByteArray& out, quint32 v) {
    put16(out, quint16(v & 0xFFFF));
    put16(out, quint16(v >> 16));
}

// The sectors of one stream of a compound file, and the file around them.
class CompoundFile {
public:
    explicit CompoundFile(const QByteArray& file) : file_(file) {}

    // Finds the workbook stream; false when the file is no compound file this can follow.
    bool findWorkbook() {
        if (file_.size() < 512 || std::memcmp(file_.constData(), "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) != 0)
            return false;
        const char* h = file_.constData();
        const int shift = u16(h + 0x1E);
        if (shift != 9 && shift != 12) return false;
        sectorSize_ = 1 << shift;
        const quint32 fatSectors = u32(h + 0x2C);
        const quint32 firstDir = u32(h + 0x30);
        const quint32 miniCutoff = u32(h + 0x38);
        quint32 difat = u32(h + 0x44);
        const quint32 difatSectors = u32(h + 0x48);
        const qint64 sectorCount = (file_.size() - 512) / sectorSize_ + 1;
        if (fatSectors > quint32(sectorCount) || difatSectors > quint32(sectorCount)) return false;

        std::vector<quint32> fatList;
        for (int i = 0; i < 109 && fatList.size() < fatSectors; ++i) fatList.push_back(u32(h + 0x4C + 4 * i));
        for (quint32 n = 0; n < difatSectors && fatList.size() < fatSectors; ++n) {
            const char* s = sector(difat);
            if (!s) return false;
            for (int i = 0; i < sectorSize_ / 4 - 1 && fatList.size() < fatSectors; ++i) fatList.push_back(u32(s + 4 * i));
            difat = u32(s + sectorSize_ - 4);
        }
        if (fatList.size() != fatSectors) return false;
        for (quint32 f : fatList) {
            const char* s = sector(f);
            if (!s) return false;
            for (int i = 0; i < sectorSize_ / 4; ++i) fat_.push_back(u32(s + 4 * i));
        }

        std::vector<quint32> dir;
        if (!chain(firstDir, &dir)) return false;
        for (quint32 d : dir) {
            const char* s = sector(d);
            for (int e = 0; e < sectorSize_ / 128; ++e) {
                const char* entry = s + 128 * e;
                const int nameBytes = u16(entry + 0x40);
                if (entry[0x42] != 2 || nameBytes < 2 || nameBytes > 64) continue;  // streams only
                QString name;
                for (int i = 0; i + 2 < nameBytes; i += 2) name += QChar(u16(entry + i));
                if (name.compare(QLatin1String("Workbook"), Qt::CaseInsensitive) != 0) continue;
                const quint32 size = u32(entry + 0x78);
                if (size < miniCutoff) return false;  // in the mini stream: too small to matter
                if (!chain(u32(entry + 0x74), &stream_)) return false;
                if (qint64(stream_.size()) * sectorSize_ < qint64(size)) return false;
                streamSize_ = size;
                return true;
            }
        }
        return false;
    }

    QByteArray readStream() const {
        QByteArray out;
        out.reserve(streamSize_);
        for (quint32 s : stream_) out.append(sector(s), sectorSize_);
        out.truncate(streamSize_);
        return out;
    }

    // The file with the stream replaced by bytes of the same length.
    QByteArray withStream(const QByteArray& bytes) const {
        QByteArray out = file_;
        for (size_t i = 0; i < stream_.size(); ++i) {
            const qsizetype from = qsizetype(i) * sectorSize_;
            const qsizetype n = std::min<qsizetype>(sectorSize_, bytes.size() - from);
            if (n <= 0) break;
            std::memcpy(out.data() + 512 + qsizetype(stream_[i]) * sectorSize_, bytes.constData() + from, size_t(n));
        }
        return out;
    }

private:
    const char* sector(quint32 index) const {
        const qint64 at = 512 + qint64(index) * sectorSize_;
        if (index >= 0xFFFFFFFA || at + sectorSize_ > file_.size()) return nullptr;
        return file_.constData() + at;
    }
    bool chain(quint32 start, std::vector<quint32>* out) const {
        out->clear();
        for (quint32 s = start; s != kEndOfChain;) {
            if (s >= fat_.size() || !sector(s) || out->size() > fat_.size()) return false;  // a loop or a stray index
            out->push_back(s);
            s = fat_[s];
        }
        return true;
    }

    const QByteArray& file_;
    int sectorSize_ = 512;
    std::vector<quint32> fat_;
    std::vector<quint32> stream_;
    quint32 streamSize_ = 0;
};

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

std::optional<QByteArray> cutLongXlsStrings(const QByteArray& file) {
    CompoundFile cf(file);
    if (!cf.findWorkbook()) return std::nullopt;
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
