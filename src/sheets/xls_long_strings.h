#pragma once
// FreeXL 1.0 cannot read a workbook whose shared-string table holds a string spread over more
// than two records (about 16,000 bytes: 16,000 Latin or 8,000 Chinese characters); the whole file
// becomes unreadable. Before FreeXL sees an .xls file, this finds the workbook stream in the
// compound file and, when a shared string is longer than kLongXlsString characters, gives a copy
// of the file in which each such string is cut to kCutXlsString characters. The import then
// refuses only the rows whose cell is too long and reads the rest. The copy keeps the stream's
// length (a filler record takes the room freed), so every offset in the file stays valid.
#include <QByteArray>

#include <optional>

constexpr int kLongXlsString = 4096;
constexpr int kCutXlsString = 256;

// The file with its long shared strings cut; nullopt when nothing needs cutting or the file is
// not a compound file this can read (FreeXL then reads the original and judges it).
std::optional<QByteArray> cutLongXlsStrings(const QByteArray& file);
