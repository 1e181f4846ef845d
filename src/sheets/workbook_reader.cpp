/*
 * Checks that the path names a readable file, chooses a parser by the file's leading bytes and
 * runs it through readIsolated under the caller's limits. Both refusals made here leave ok false
 * and carry a message naming the path. Otherwise the caller gets what readIsolated returns,
 * unchanged.
 */
#include "sheets/workbook_reader.h"

#include "sheets/xlsx_reader.h"

#include <QFile>
#include <QFileInfo>

WorkbookKind workbookKindOf(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return WorkbookKind::Unknown;
    // A file shorter than a signature gives fewer bytes, matches neither test and ends as Unknown.
    const QByteArray head = file.read(8);
    if (head == QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8)) return WorkbookKind::Xls;
    if (head.startsWith(QByteArray("PK\x03\x04", 4))) return WorkbookKind::Xlsx;
    return WorkbookKind::Unknown;
}

XlsReadResult readWorkbook(const QString& path, int maxColumns, const std::function<bool()>& keepGoing,
                           const IsolationLimits& limits, const QString& sheetName) {
    const QFileInfo info(path);
    if (path.trimmed().isEmpty() || !info.isFile() || !info.isReadable()) {
        XlsReadResult r;
        r.error = QStringLiteral("找不到要导入的Excel文件：%1").arg(path);
        return r;
    }
    switch (workbookKindOf(path)) {
    case WorkbookKind::Xls:
        return readIsolated([&] { return readXlsSheet(path, maxColumns, sheetName); }, path, limits, keepGoing);
    case WorkbookKind::Xlsx: {
        XlsxLimits xlsx;
        // The parser works under the same time limit as the isolation around it.
        xlsx.timeLimitMs = limits.timeLimitMs;
        return readIsolated([&] { return readXlsxSheet(path, maxColumns, xlsx, sheetName); }, path, limits, keepGoing);
    }
    case WorkbookKind::Unknown: break;
    }
    XlsReadResult r;
    r.error = QStringLiteral("无法读取此Excel文件，请确认它是Excel工作簿(.xls或.xlsx)：%1").arg(path);
    return r;
}
