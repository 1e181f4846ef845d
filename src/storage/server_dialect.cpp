/*
 * Turns statements written for the file engine into PostgreSQL's dialect in a single pass over the
 * characters, without a full parser. translate() cuts the text into statements and gives each to a
 * Translator of its own, whose run() copies texts unchanged, requotes names, numbers parameters
 * and hands bare words to word(). What depends on the whole statement, the rowid column of a new
 * table and the "returning rowid" of an insert, is added after the pass. The type words left
 * unchanged in a table definition rely on the domains made by serverSupportSql(), so that script
 * must have run before the first create table.
 */
#include "storage/server_dialect.h"

#include <QRegularExpression>

#include <vector>

namespace server_dialect {

namespace {

// Characters from 0x80 up count as letters, so an unquoted Chinese name is read as one word.
bool isWordStart(QChar c) { return c.isLetter() || c == QLatin1Char('_') || c.unicode() >= 0x80; }
bool isWordChar(QChar c) { return isWordStart(c) || c.isDigit() || c == QLatin1Char('$'); }

// A quote inside the name is doubled: [a"b] becomes "a""b".
QString quotedName(const QString& name) {
    QString escaped = name;
    escaped.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

// Splits a script into its statements at the semicolons outside texts, names and comments.
QStringList statementsOf(const QString& sql) {
    QStringList parts;
    QString current;
    const int n = int(sql.size());
    for (int i = 0; i < n; ++i) {
        const QChar c = sql[i];
        // A doubled quote needs no special case here: 'a'';b' is read as two texts side by side,
        // 'a' and ';b', and the semicolon still lies inside one of them.
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('[')) {
            const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : c;
            int j = i + 1;
            while (j < n && sql[j] != close) ++j;
            current += sql.mid(i, j - i + 1);
            i = j;
        } else if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
            int j = i;
            while (j < n && sql[j] != QLatin1Char('\n')) ++j;
            current += sql.mid(i, j - i);
            // Stops just before the line end, which the next round copies, so the comment stays
            // closed in the joined text.
            i = j - 1;
        } else if (c == QLatin1Char(';')) {
            if (!current.trimmed().isEmpty()) parts << current;
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.trimmed().isEmpty()) parts << current;
    return parts;
}

// A column type word of a table definition on the server.
QString serverType(const QString& lowerWord) {
    // Only the three plain words are replaced. TEXT_DATE, REAL_MONEY and the like give an empty
    // result, and word() then leaves them as they are, to be found as domains on the server.
    if (lowerWord == QLatin1String("text")) return QStringLiteral("text collate \"C\"");
    if (lowerWord == QLatin1String("integer")) return QStringLiteral("bigint");
    if (lowerWord == QLatin1String("real")) return QStringLiteral("double precision");
    return {};
}

// Serves one statement and one call of run(). It keeps a reference to the text, which must outlive
// it. Quoted names never enter words, so a column called [table] or [returning] cannot be taken
// for a keyword.
struct Translator {
    const QString& in;
    Translation out;
    QStringList words;  // the statement's words in order, lower case (names and texts left out)
    bool definesTable = false;
    bool expectTable = false;  // the next name is the table written
    QString lastToken;         // the last word (lower case), or the last other character
    std::vector<bool> parens;  // per open parenthesis: it opened a subquery after from/join
    int subqueries = 0;

    explicit Translator(const QString& sql) : in(sql) {}

    // A named parameter keeps its first number, while each "?" takes a new one: ":a, ?, :a"
    // becomes "$1, $2, $1" with parameters "a" and an empty name.
    int parameterNumber(const QString& name) {
        if (!name.isEmpty()) {
            const int at = int(out.parameters.indexOf(name));
            if (at >= 0) return at + 1;
        }
        out.parameters << name;
        return int(out.parameters.size());
    }

    // Called for every quoted name, but only the one right after update, insert into or delete
    // from is recorded.
    void tableName(const QString& name) {
        if (expectTable && out.writtenTable.isEmpty()) out.writtenTable = name;
        expectTable = false;
    }

    // The file engine lets a subquery in a from clause go without a name; the server does not.
    bool followedByAlias(int after) const {
        // Words that can follow a subquery without naming it. "as" is left out on purpose of the
        // test: "(…) as x" has its name already, while "(…) where" needs one.
        static const QStringList clauses{"where", "group", "order", "limit", "union", "join", "left", "inner",
                                         "cross", "on", "having", "except", "intersect", "natural", "full",
                                         "right", "outer", "offset", "using"};
        int j = after;
        while (j < int(in.size()) && in[j].isSpace()) ++j;
        if (j >= int(in.size())) return false;
        if (in[j] == QLatin1Char('[') || in[j] == QLatin1Char('"')) return true;
        if (!isWordStart(in[j])) return false;
        int k = j;
        while (k < int(in.size()) && isWordChar(in[k])) ++k;
        return !clauses.contains(in.mid(j, k - j).toLower());
    }

    void word(const QString& w) {
        const QString lower = w.toLower();
        lastToken = lower;
        const QString previous = words.isEmpty() ? QString() : words.last();
        words << lower;
        QString& t = out.text;
        // The written table's name is copied before any replacement is tried, so a keyword rule
        // cannot alter it.
        if (expectTable) {
            tableName(w);
            t += w;
            return;
        }
        const QString& first = words.first();
        // The position matters: "update" counts only as the first word, so the one in "on conflict
        // do update" does not start a table name.
        if ((words.size() == 1 && lower == QLatin1String("update")) ||
            (words.size() == 2 && lower == QLatin1String("into") && first == QLatin1String("insert")) ||
            (words.size() == 2 && lower == QLatin1String("from") && first == QLatin1String("delete")))
            expectTable = true;
        // Three words leave room for "create temporary table". From here on, bare words are
        // checked only against the type words.
        if (words.size() <= 3 && lower == QLatin1String("table") && words.first() == QLatin1String("create"))
            definesTable = true;
        if (definesTable) {
            const QString type = serverType(lower);
            t += type.isEmpty() ? w : type;
            return;
        }
        // The target of a cast: "cast(x as real)" becomes "cast(x as double precision)". Outside a
        // table definition, real and integer are replaced only after "as".
        if (previous == QLatin1String("as") && (lower == QLatin1String("real") || lower == QLatin1String("integer"))) {
            t += lower == QLatin1String("real") ? QStringLiteral("double precision") : QStringLiteral("bigint");
            return;
        }
        if (lower == QLatin1String("ifnull")) t += QStringLiteral("coalesce");
        else if (lower == QLatin1String("instr")) t += QStringLiteral("strpos");
        else if (lower == QLatin1String("like")) t += QStringLiteral("ilike");
        else t += w;
    }

    void run() {
        const int n = int(in.size());
        QString& t = out.text;
        // Each branch that reads ahead leaves i on the last character it used, because the loop
        // itself steps on by one.
        for (int i = 0; i < n; ++i) {
            const QChar c = in[i];
            // Copied unchanged, so the colon in '12:30' does not start a parameter. A doubled
            // quote is part of the text and does not end it.
            if (c == QLatin1Char('\'')) {
                int j = i + 1;
                while (j < n) {
                    if (in[j] == QLatin1Char('\'')) {
                        if (j + 1 < n && in[j + 1] == QLatin1Char('\'')) {
                            j += 2;
                            continue;
                        }
                        break;
                    }
                    ++j;
                }
                t += in.mid(i, j - i + 1);
                i = j;
            } else if (c == QLatin1Char('[') || c == QLatin1Char('"')) {
                const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : QLatin1Char('"');
                int j = i + 1;
                while (j < n && in[j] != close) ++j;
                const QString name = in.mid(i + 1, j - i - 1);
                tableName(name);
                // Otherwise a parenthesis after "from [名称]" would still see "from" as the token
                // before it and be taken for a subquery.
                lastToken.clear();
                t += quotedName(name);
                i = j;
            } else if (c == QLatin1Char('-') && i + 1 < n && in[i + 1] == QLatin1Char('-')) {
                while (i < n && in[i] != QLatin1Char('\n')) ++i;
                // The comment is dropped, but a line end stays in its place so that the words on
                // either side do not run together.
                t += QLatin1Char('\n');
            } else if ((c == QLatin1Char(':') || c == QLatin1Char('@') || c == QLatin1Char('$')) && i + 1 < n &&
                       isWordChar(in[i + 1])) {
                int j = i + 1;
                while (j < n && isWordChar(in[j])) ++j;
                // The server's own "x::text" cast cannot be written in a translated statement: the
                // second colon would start a parameter called "text".
                t += QLatin1Char('$') + QString::number(parameterNumber(in.mid(i + 1, j - i - 1)));
                i = j - 1;
            } else if (c == QLatin1Char('?')) {
                t += QLatin1Char('$') + QString::number(parameterNumber({}));
            } else if (c == QLatin1Char('(')) {
                // Every parenthesis is pushed, not just those of subqueries, so that each closing
                // one meets its own entry. In "from (select … in (1))" the stack holds true, then
                // false, and only the outer one may get a name.
                parens.push_back(lastToken == QLatin1String("from") || lastToken == QLatin1String("join"));
                lastToken = c;
                t += c;
            } else if (c == QLatin1Char(')')) {
                const bool subquery = !parens.empty() && parens.back();
                if (!parens.empty()) parens.pop_back();
                t += c;
                // Numbered, so that two unnamed subqueries in one statement get different names,
                // qh_sub1 and qh_sub2.
                if (subquery && !followedByAlias(i + 1)) t += QStringLiteral(" as qh_sub%1").arg(++subqueries);
                lastToken = c;
            } else if (isWordStart(c)) {
                int j = i + 1;
                while (j < n && isWordChar(in[j])) ++j;
                word(in.mid(i, j - i));
                i = j - 1;
            } else if (c.isDigit()) {
                // A number is taken with its letters, so the "e5" of 1e5 does not reach word().
                int j = i + 1;
                while (j < n && (in[j].isLetterOrNumber() || in[j] == QLatin1Char('.'))) ++j;
                t += in.mid(i, j - i);
                i = j - 1;
            } else {
                // Spaces do not count as a token, so "from  (" still finds "from" before the
                // parenthesis.
                if (!c.isSpace()) lastToken = c;
                t += c;
            }
        }
        out.definesTable = definesTable;
        if (definesTable) finishTable();
        // An insert with a returning clause of its own keeps it, and returnsRowid stays false, so
        // its rows remain the statement's result. Comments are gone by now, so the added clause
        // cannot end up inside one.
        if (!words.isEmpty() && words.first() == QLatin1String("insert") &&
            !words.contains(QStringLiteral("returning"))) {
            t = t.trimmed() + QStringLiteral(" returning rowid");
            out.returnsRowid = true;
        }
    }

    // A counter becomes the server's own counter, and the row address column is added.
    void finishTable() {
        QString& t = out.text;
        // Looks for bigint, not integer, because word() has already replaced the type; this must
        // therefore run after the pass.
        static const QRegularExpression counter(
            QStringLiteral(R"(("(?:[^"]|"")+")\s+bigint\s+primary\s+key\s+autoincrement)"),
            QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch m = counter.match(t);
        QString rowid = QStringLiteral(", rowid bigserial");
        if (m.hasMatch()) {
            // The counter itself serves as the row address: "编号" INTEGER PRIMARY KEY AUTOINCREMENT
            // becomes "编号" bigserial primary key, and rowid is generated from "编号", so the two
            // cannot differ.
            rowid = QStringLiteral(", rowid bigint generated always as (%1) stored").arg(m.captured(1));
            t.replace(m.capturedStart(), m.capturedLength(), m.captured(1) + QStringLiteral(" bigserial primary key"));
        }
        // Searched for only after the replacement above, which shifts positions. The last
        // parenthesis closes the column list, so rowid becomes the last column.
        const qsizetype close = t.lastIndexOf(QLatin1Char(')'));
        if (close > 0) t.insert(close, rowid);
    }
};

}  // namespace

Translation translate(const QString& sql) {
    const QStringList parts = statementsOf(sql);
    if (parts.size() <= 1) {
        Translator tr(parts.isEmpty() ? sql : parts.first());
        tr.run();
        return tr.out;
    }
    Translation all;
    QStringList texts;
    // Parameter numbers and word positions start afresh for each statement. The joined result
    // carries only the text, parameters and definesTable; writtenTable and returnsRowid keep their
    // defaults.
    for (const QString& part : parts) {
        Translator tr(part);
        tr.run();
        texts << tr.out.text;
        all.parameters << tr.out.parameters;
        all.definesTable = all.definesTable || tr.out.definesTable;
    }
    all.text = texts.join(QStringLiteral(";\n"));
    return all;
}

// Several server types fold into one word, so int2 and int8 both give INTEGER. The domains return
// their own name in capitals, and a type such as bytea gives an empty string.
QString declaredTypeOf(const QString& serverTypeName) {
    const QString t = serverTypeName.toLower();
    if (t == QLatin1String("text") || t == QLatin1String("varchar") || t == QLatin1String("name")) return QStringLiteral("TEXT");
    if (t == QLatin1String("int8") || t == QLatin1String("int4") || t == QLatin1String("int2")) return QStringLiteral("INTEGER");
    if (t == QLatin1String("float8") || t == QLatin1String("float4") || t == QLatin1String("numeric")) return QStringLiteral("REAL");
    if (t == QLatin1String("text_date") || t == QLatin1String("text_datetime") || t == QLatin1String("integer_bool") ||
        t == QLatin1String("real_money") || t == QLatin1String("real_price"))
        return t.toUpper();
    return {};
}

// The order inside counts: the joining functions come before the group_concat aggregates built on
// them, and the domains before typeof, which names them. Joining skips nulls and puts no separator
// before the first value, so 'a', null, 'b' gives 'a,b'. total starts from 0, so no rows give 0
// instead of null. julianday turns seconds since 1970 into days: 1970-01-02 gives 1 + 2440587.5 =
// 2440588.5, and unreadable text gives null.
QString serverSupportSql() {
    // Each piece is created only where it is missing, so a database that has them keeps them
    // and a role without the right to create is not asked to.
    return QStringLiteral(R"SQL(
do $qh$
begin
  if to_regtype('public.text_date') is null then
    create domain public.text_date as text collate "C";
  end if;
  if to_regtype('public.text_datetime') is null then
    create domain public.text_datetime as text collate "C";
  end if;
  if to_regtype('public.integer_bool') is null then
    create domain public.integer_bool as bigint;
  end if;
  if to_regtype('public.real_money') is null then
    create domain public.real_money as numeric(18,2);
  end if;
  if to_regtype('public.real_price') is null then
    create domain public.real_price as numeric(18,3);
  end if;
  if to_regprocedure('public.total(double precision)') is null then
    create aggregate public.total(double precision) (sfunc = float8pl, stype = float8, initcond = '0');
  end if;
  if to_regprocedure('public.qh_join(text,text,text)') is null then
    create function public.qh_join(a text, b text, sep text) returns text language sql immutable as
      'select case when b is null then a when a is null then b else a || sep || b end';
  end if;
  if to_regprocedure('public.qh_join2(text,text)') is null then
    create function public.qh_join2(a text, b text) returns text language sql immutable as
      'select public.qh_join(a, b, '','')';
  end if;
  if to_regprocedure('public.group_concat(text)') is null then
    create aggregate public.group_concat(text) (sfunc = public.qh_join2, stype = text);
  end if;
  if to_regprocedure('public.group_concat(text,text)') is null then
    create aggregate public.group_concat(text, text) (sfunc = public.qh_join, stype = text);
  end if;
  if to_regprocedure('public.round(double precision,integer)') is null then
    create function public.round(x double precision, digits integer) returns double precision
      language sql immutable as 'select round(x::numeric, digits)::double precision';
  end if;
  if to_regprocedure('public.julianday(text)') is null then
    create function public.julianday(t text) returns double precision language plpgsql immutable as
      'begin return extract(epoch from t::timestamp) / 86400.0 + 2440587.5;
       exception when others then return null; end';
  end if;
  if to_regprocedure('public.typeof(anyelement)') is null then
    create function public.typeof(v anyelement) returns text language sql immutable as
      'select case when v is null then ''null''
                   when pg_typeof(v) in (''bigint''::regtype, ''integer''::regtype, ''smallint''::regtype, ''integer_bool''::regtype) then ''integer''
                   when pg_typeof(v) in (''double precision''::regtype, ''real''::regtype, ''numeric''::regtype, ''real_money''::regtype, ''real_price''::regtype) then ''real''
                   when pg_typeof(v) = ''bytea''::regtype then ''blob'' else ''text'' end';
  end if;
  if to_regclass('public.sqlite_master') is null then
    create view public.sqlite_master as
      select case c.relkind when 'i' then 'index' else 'table' end::text collate "C" as type,
             c.relname::text collate "C" as name,
             coalesce(t.relname, c.relname)::text collate "C" as tbl_name,
             null::text as sql
        from pg_class c
        left join pg_index x on x.indexrelid = c.oid
        left join pg_class t on t.oid = x.indrelid
       where c.relnamespace = 'public'::regnamespace and c.relkind in ('r', 'i')
         and c.relname not like 'qh\_%';
  end if;
end
$qh$)SQL");
}

}  // namespace server_dialect
