/*
 * Locates the workbook stream inside an OLE2 file held in memory, then hands out its bytes or a
 * copy of the file with them replaced. findWorkbook must succeed first: it loads the sector table
 * into fat_, walks the directory and leaves either a sector list in stream_ or, for a small
 * stream, the bytes themselves in mini_. readStream and withStream work from that state. The
 * object keeps only a reference to the caller's bytes, which must outlive it.
 */
#include "sheets/compound_file.h"

#include <QString>

#include <algorithm>
#include <cstring>

using compound_file::u16;
using compound_file::u32;

namespace {
constexpr quint32 kEndOfChain = 0xFFFFFFFE;
}  // namespace

bool CompoundFile::findWorkbook() {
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
    // Both counts drive the loops below, so one larger than the number of sectors the file could
    // hold is refused first.
    if (fatSectors > quint32(sectorCount) || difatSectors > quint32(sectorCount)) return false;

    std::vector<quint32> fatList;
    // The header lists the first 109 table sectors; a larger file continues the list in separate
    // sectors linked through their last four bytes. With 512-byte sectors each of those gives 127
    // entries, 128 fields less the link.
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
    if (!chain(firstDir, &dir) || dir.empty()) return false;
    const char* root = sector(dir.front());  // the root entry comes first; it holds the mini stream
    if (!root || root[0x42] != 5) return false;
    for (quint32 d : dir) {
        const char* s = sector(d);
        for (int e = 0; e < sectorSize_ / 128; ++e) {
            const char* entry = s + 128 * e;
            const int nameBytes = u16(entry + 0x40);
            if (entry[0x42] != 2 || nameBytes < 2 || nameBytes > 64) continue;  // streams only
            // The length counts bytes and includes the terminating zero: "Workbook" has 18, and
            // the loop stops after i = 14, its eighth character.
            QString name;
            for (int i = 0; i + 2 < nameBytes; i += 2) name += QChar(u16(entry + i));
            if (name.compare(QLatin1String("Workbook"), Qt::CaseInsensitive) != 0) continue;
            const quint32 size = u32(entry + 0x78);
            if (size < miniCutoff) return readMiniStream(u32(entry + 0x74), size, u32(h + 0x3C), root);
            if (!chain(u32(entry + 0x74), &stream_)) return false;
            // The chain must cover the declared size: 5000 bytes need ten 512-byte sectors, and
            // nine (4608) are refused.
            if (qint64(stream_.size()) * sectorSize_ < qint64(size)) return false;
            streamSize_ = size;
            return true;
        }
    }
    return false;
}

bool CompoundFile::readMiniStream(quint32 start, quint32 size, quint32 firstMiniFat, const char* root) {
    const int miniSize = 1 << u16(file_.constData() + 0x20);
    if (miniSize != 64) return false;
    std::vector<quint32> miniFatSectors, rootSectors;
    if (!chain(firstMiniFat, &miniFatSectors) || !chain(u32(root + 0x74), &rootSectors)) return false;
    std::vector<quint32> miniFat;
    for (quint32 f : miniFatSectors)
        for (int i = 0; i < sectorSize_ / 4; ++i) miniFat.push_back(u32(sector(f) + 4 * i));
    QByteArray container;
    for (quint32 r : rootSectors) container.append(sector(r), sectorSize_);
    container.truncate(std::min<qsizetype>(container.size(), u32(root + 0x78)));
    mini_.clear();
    // Follows the small-sector chain only until size is covered, so 100 bytes take two pieces, 128
    // bytes, cut back to 100 below. A chain that loops stops at that size or once it has gathered
    // more than the container holds.
    for (quint32 m = start; m != kEndOfChain && mini_.size() < qsizetype(size);) {
        const qint64 at = qint64(m) * miniSize;
        if (m >= miniFat.size() || at + miniSize > container.size() || mini_.size() > container.size()) return false;
        mini_.append(container.constData() + at, miniSize);
        m = miniFat[m];
    }
    if (mini_.size() < qsizetype(size)) return false;
    mini_.truncate(size);
    inMini_ = true;
    return true;
}

QByteArray CompoundFile::readStream() const {
    if (inMini_) return mini_;
    QByteArray out;
    out.reserve(streamSize_);
    for (quint32 s : stream_) out.append(sector(s), sectorSize_);
    out.truncate(streamSize_);
    return out;
}

QByteArray CompoundFile::withStream(const QByteArray& bytes) const {
    QByteArray out = file_;
    for (size_t i = 0; i < stream_.size(); ++i) {
        const qsizetype from = qsizetype(i) * sectorSize_;
        // The last sector takes only what remains: with 1000 bytes and 512-byte sectors the second
        // copy is 488 bytes, and the rest of that sector keeps its old content.
        const qsizetype n = std::min<qsizetype>(sectorSize_, bytes.size() - from);
        if (n <= 0) break;
        std::memcpy(out.data() + 512 + qsizetype(stream_[i]) * sectorSize_, bytes.constData() + from, size_t(n));
    }
    return out;
}


const char* CompoundFile::sector(quint32 index) const {
    const qint64 at = 512 + qint64(index) * sectorSize_;
    if (index >= 0xFFFFFFFA || at + sectorSize_ > file_.size()) return nullptr;
    return file_.constData() + at;
}
// Collects sector numbers up to the end marker by looking each one up in fat_, so fat_ must be
// complete first. A chain without repeats cannot have more entries than the table, which is how a
// loop is recognised.
bool CompoundFile::chain(quint32 start, std::vector<quint32>* out) const {
    out->clear();
    for (quint32 s = start; s != kEndOfChain;) {
        if (s >= fat_.size() || !sector(s) || out->size() > fat_.size()) return false;  // a loop or a stray index
        out->push_back(s);
        s = fat_[s];
    }
    return true;
}

