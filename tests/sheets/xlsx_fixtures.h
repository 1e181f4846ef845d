/*
 * Builds the XML parts of a minimal one-sheet workbook and packs them into a zip. workbookParts
 * joins fixed parts with the caller's sheet and string table, and writeZip stores the list in its
 * order. The parts depend on each other by path and id: the package relationships lead to the
 * workbook, whose sheet rId1 is resolved to a worksheet by the workbook's own relationships.
 * Strings are inserted unescaped, so a caller can pass broken XML on purpose.
 */
#pragma once
// Small .xlsx files for the reader tests: whole workbooks written by libxlsxwriter, and zips put
// together part by part, to show what a damaged or hostile file does.
#include <QByteArray>
#include <QFile>
#include <QString>

#include <zip.h>

#include <string>
#include <utility>
#include <vector>

namespace xlsx_fixtures {

using Parts = std::vector<std::pair<std::string, QByteArray>>;

// Writes the parts into a zip at path (deflated); false when libzip refuses.
inline bool writeZip(const QString& path, const Parts& parts) {
    int error = 0;
    // ZIP_TRUNCATE drops what an existing file held, so no old entries stay behind.
    zip_t* zip = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!zip) return false;
    for (const auto& [name, data] : parts) {
        // libzip frees the copy when the archive is written.
        void* copy = malloc(size_t(std::max<qsizetype>(data.size(), 1)));
        memcpy(copy, data.constData(), size_t(data.size()));
        // The last argument hands the buffer to libzip, which calls free on it; it must therefore
        // come from malloc. The true size is passed, so an empty part stays empty despite its
        // one-byte buffer.
        zip_source_t* source = zip_source_buffer(zip, copy, zip_uint64_t(data.size()), 1);
        // Adding a name that is already in the archive fails here, as no overwrite flag is given.
        if (!source || zip_file_add(zip, name.c_str(), source, ZIP_FL_ENC_UTF_8) < 0) {
            zip_discard(zip);
            return false;
        }
    }
    // The data is compressed and written only now, so a full disk or a bad path shows up in this
    // result.
    return zip_close(zip) == 0;
}

inline QByteArray contentTypes() {
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">
<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>
<Default Extension="xml" ContentType="application/xml"/>
</Types>)";
}

inline QByteArray packageRels(const char* workbook = "xl/workbook.xml") {
    return QByteArray(R"(<?xml version="1.0" encoding="UTF-8"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target=")") +
           workbook + R"("/></Relationships>)";
}

// extra goes before the sheets element, where the schema places workbookPr.
inline QByteArray workbook(const char* extra = "") {
    return QByteArray(R"(<?xml version="1.0" encoding="UTF-8"?>
<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)") +
           extra + R"(<sheets><sheet name="sheet1" sheetId="1" r:id="rId1"/></sheets></workbook>)";
}

// The target is relative to the folder of the workbook part, so the default means
// xl/worksheets/sheet1.xml.
inline QByteArray workbookRels(const char* sheetTarget = "worksheets/sheet1.xml") {
    return QByteArray(R"(<?xml version="1.0" encoding="UTF-8"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target=")") +
           sheetTarget + R"("/>
<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/>
</Relationships>)";
}

// The prolog stands before the root element, the only place where XML allows a DOCTYPE.
inline QByteArray sheet(const QByteArray& rows, const QByteArray& prolog = {}) {
    return prolog + R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>)" +
           rows + "</sheetData></worksheet>";
}

inline QByteArray strings(const QByteArray& items) {
    return R"(<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)" + items + "</sst>";
}

// A whole workbook of one sheet; the sheet and shared strings as given.
inline Parts workbookParts(const QByteArray& sheetXml, const QByteArray& stringsXml = strings("")) {
    // Tests change parts by position: 2 is the workbook, 3 its relationships, 4 the worksheet.
    // Keep this order and add new parts at the end.
    return {{"[Content_Types].xml", contentTypes()},
            {"_rels/.rels", packageRels()},
            {"xl/workbook.xml", workbook()},
            {"xl/_rels/workbook.xml.rels", workbookRels()},
            {"xl/worksheets/sheet1.xml", sheetXml},
            {"xl/sharedStrings.xml", stringsXml}};
}

}  // namespace xlsx_fixtures
