#pragma once
// Finding the columns of an imported list by its header row. Offices send lists from many
// hands: an index or 序号 column first, columns in another order, notes in between, a title row
// above the header, captions written as the office says them (手机号码 for 手机). Each expected
// column is looked up by its caption or one of its variants; the other columns are left alone.
//
// Captions are compared without spaces, width (full-width letters and digits), marks of a
// required column ("*门牌号"), a closing colon or a unit in brackets ("房屋面积(㎡)"), and with
// 账 read as 帐.
#include "sheets/xls_reader.h"

#include <QList>
#include <QString>
#include <QStringList>

struct ListColumn {
    QString caption;       // as the delivered template writes it; named in the messages
    QStringList variants;  // other captions that mean the same column
};

struct ListHeader {
    bool ok = false;
    QString error;       // the message for the operator when !ok
    int row = 0;         // the header's row (1-based); the data rows follow it
    QList<int> columns;  // for each expected column, its column in the sheet (1-based)
};

// The header is looked for in the first rows only: a title or a note may stand above it.
constexpr int kHeaderSearchRows = 10;

// Finds the header row (the row naming most of the expected columns, at least two of them or
// the only one) and the column of every expected column. Refused with the message to show: a
// sheet without such a row ("没有表头行", with the captions expected), a header that lacks
// columns ("缺少列：门牌号、…", all of them in one message), or one naming a column twice.
// Hidden columns are never taken.
ListHeader findListHeader(const XlsSheet& sheet, const QList<ListColumn>& expected);

// A caption as it is compared.
QString comparableCaption(const QString& caption);

// The house-number column as every imported list names it (门牌号, 房号, 门牌编号, …).
const ListColumn& houseNumberColumn();
