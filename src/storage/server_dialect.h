#pragma once
// The program writes every statement once, in the file engine's dialect. On the database server
// the same text is turned into the server's dialect here, and nowhere else:
//   [名称] → "名称"; :name → $n (one number per distinct name, in order of first appearance);
//   ? → $n; ifnull → coalesce; instr → strpos; like → ilike (letters match in either case, as on
//   the file); cast(… as real/integer) → double precision/bigint;
//   create table: the declared types of storage/field_kind.h become server types (money and
//   prices exact numerics, texts compared byte by byte as on the file), a counter becomes a
//   bigserial key, and every table gets a `rowid` column that write-back addresses rows by;
//   insert: returns the new row's rowid.
// What the server lacks as a function (total, group_concat, julianday, typeof, a two-argument round
// of a float) it is given once per database by serverSupportSql().
#include <QString>
#include <QStringList>

namespace server_dialect {

struct Translation {
    QString text;            // the statement as the server takes it
    QStringList parameters;  // parameter names by number ($1 is parameters[0]); empty for '?'
    QString writtenTable;    // the table an insert, update or delete writes; empty otherwise
    bool returnsRowid = false;  // an insert given "returning rowid"
    bool definesTable = false;  // a create table
};

// Translates one statement or a script of several (a script has no parameters).
Translation translate(const QString& sql);

// The domains and functions every server database of this system holds; safe to run again.
QString serverSupportSql();

// The declared type word of a server column type name ("real_money" → "REAL_MONEY",
// "int8" → "INTEGER", "float8" → "REAL", "text" → "TEXT"); empty when it has none.
QString declaredTypeOf(const QString& serverTypeName);

}  // namespace server_dialect
