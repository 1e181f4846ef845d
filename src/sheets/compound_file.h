#pragma once
// The compound file (OLE2) around an Excel 97-2003 workbook: finds the "Workbook" stream and
// gives its bytes, or the file with that stream's bytes replaced by others of the same length.
// The file comes from outside: sector indexes, chains and sizes are checked, never trusted.
#include <QByteArray>
#include <QtGlobal>

#include <vector>

namespace compound_file {
// Little-endian fields of the records.
inline quint16 u16(const char* p) { return quint16(quint8(p[0]) | quint8(p[1]) << 8); }
inline quint32 u32(const char* p) { return quint32(u16(p)) | quint32(u16(p + 2)) << 16; }
}  // namespace compound_file

class CompoundFile {
public:
    explicit CompoundFile(const QByteArray& file) : file_(file) {}

    // Finds the workbook stream; false when the file is no compound file this can follow.
    bool findWorkbook();
    QByteArray readStream() const;
    // A stream under the size limit of the file's mini stream is kept there, in small sectors.
    bool inMiniStream() const { return inMini_; }
    // The file with the stream replaced by bytes of the same length (not for a stream in the
    // mini stream).
    QByteArray withStream(const QByteArray& bytes) const;

private:
    const char* sector(quint32 index) const;
    bool chain(quint32 start, std::vector<quint32>* out) const;
    bool readMiniStream(quint32 start, quint32 size, quint32 firstMiniFat, const char* root);

    const QByteArray& file_;
    int sectorSize_ = 512;
    std::vector<quint32> fat_;
    std::vector<quint32> stream_;
    quint32 streamSize_ = 0;
    bool inMini_ = false;
    QByteArray mini_;
};
