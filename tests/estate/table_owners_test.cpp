// Every table of table_owners.h is named in SQL only by its owner: a statement under src/ that
// holds "[表名]" (or the bare name after from, into, update, join or table) sits in the owner's
// files, in a listed dataset of the catalogue, in a file listed for good, or in a listed
// statement that another change is moving. (A table name put together at run time is not seen.)
#include "estate/table_owners.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace table_owners;

struct Literal {
    QString text;
    int line = 0;
    QString gapBefore;  // the code between the previous literal and this one
};

// The quote at `at` stands inside a number (10'000), not after a prefix (u8'a', L'a').
bool inNumber(const QString& src, qsizetype at) {
    qsizetype start = at;
    while (start > 0 && (src[start - 1].isLetterOrNumber() || src[start - 1] == u'_' || src[start - 1] == u'\'')) --start;
    return start < at && src[start].isDigit();
}

// The string literals of a C++ source (plain, prefixed and raw), skipping comments and
// character literals.
std::vector<Literal> literalsOf(const QString& src) {
    std::vector<Literal> out;
    int line = 1;
    qsizetype gapStart = 0;
    const qsizetype n = src.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = src[i];
        if (c == u'\n') {
            ++line;
            ++i;
        } else if (c == u'/' && i + 1 < n && src[i + 1] == u'/') {
            while (i < n && src[i] != u'\n') ++i;
        } else if (c == u'/' && i + 1 < n && src[i + 1] == u'*') {
            const qsizetype end = src.indexOf(QStringLiteral("*/"), i + 2);
            const qsizetype stop = end < 0 ? n : end + 2;
            line += int(QStringView(src).mid(i, stop - i).count(u'\n'));
            i = stop;
        } else if (c == u'\'' && inNumber(src, i)) {
            ++i;  // a digit separator (1'000)
        } else if (c == u'\'') {
            // A character literal.
            ++i;
            while (i < n && src[i] != u'\'' && src[i] != u'\n') i += src[i] == u'\\' ? 2 : 1;
            if (i < n && src[i] == u'\'') ++i;
        } else if (c == u'"') {
            const bool raw = i > 0 && src[i - 1] == u'R';
            Literal lit;
            lit.line = line;
            lit.gapBefore = src.mid(gapStart, i - gapStart);
            if (raw) {
                const qsizetype open = src.indexOf(u'(', i);
                const QString close = u')' + src.mid(i + 1, open - i - 1) + u'"';
                const qsizetype end = src.indexOf(close, open);
                lit.text = src.mid(open + 1, end - open - 1);
                line += int(lit.text.count(u'\n'));
                i = end + close.size();
            } else {
                ++i;
                while (i < n && src[i] != u'"') {
                    if (src[i] == u'\\') lit.text += src[i++];
                    lit.text += src[i++];
                }
                ++i;
            }
            gapStart = i;
            out.push_back(lit);
        } else {
            ++i;
        }
    }
    return out;
}

// What a row of the map guards: the table's name, or the column's.
QString ownedName(const TableOwner& t) { return QString::fromUtf8(t.column ? t.column : t.table); }

struct Naming {
    QString file;  // stem under src/, "register/fee_setup"
    int line;
    QString table;  // the guarded name (a table's or a column's)
    QString dataset;  // the catalogue dataset whose statement this is, or empty
    QString statement;  // the whole statement: the run of adjacent literals it is part of
};

// A literal that is the name of a named dataset ("ADOQ_fxxxbh").
bool isDatasetName(const QString& text) {
    static const QRegularExpression name(QStringLiteral("^ADO(Q|DS)_[A-Za-z0-9_]+$"));
    return name.match(text).hasMatch();
}

// The statement names the row's table or column: "[名称]", or for a whole table also the bare
// name after a keyword that takes one ("delete from 预收款"). Returns where, or -1.
qsizetype whereNamed(const QString& statement, const TableOwner& t) {
    const QString name = ownedName(t);
    const qsizetype bracketed = statement.indexOf(u'[' + name + u']');
    if (bracketed >= 0 || t.column) return bracketed;
    static QHash<QString, QRegularExpression> bareOf;
    auto found = bareOf.find(name);
    if (found == bareOf.end())
        found = bareOf.insert(
            name, QRegularExpression(QStringLiteral("\\b(from|into|update|join|table)\\s+%1(?![\\p{Han}\\w])")
                                         .arg(QRegularExpression::escape(name)),
                                     QRegularExpression::CaseInsensitiveOption |
                                         QRegularExpression::UseUnicodePropertiesOption));
    const QRegularExpressionMatch m = found->match(statement);
    return m.hasMatch() ? m.capturedStart(0) : -1;
}

// Every statement of one source that names a mapped table, once per table, at the line of the
// literal where the name begins, with the catalogue dataset it defines when it is the statement
// of an entry {"ADOQ_x", ..., "select ..." "..."}.
std::vector<Naming> namingsIn(const QString& stem, const QString& source) {
    std::vector<Naming> out;
    const std::vector<Literal> lits = literalsOf(source);
    static const QRegularExpression continuation(QStringLiteral("^\\s*$"));
    static const QRegularExpression entryGap(QStringLiteral("^[\\s,&:()\\w]{0,80}$"));
    QString dataset;
    for (size_t k = 0; k < lits.size();) {
        if (isDatasetName(lits[k].text)) {
            dataset = lits[k].text;
            ++k;
            continue;
        }
        // A statement continues the entry of the dataset name just before it; anything else
        // ends the entry.
        const bool opensEntry = k > 0 && isDatasetName(lits[k - 1].text) && entryGap.match(lits[k].gapBefore).hasMatch();
        if (!opensEntry) dataset.clear();
        // Adjacent literals ("select ..." " where ...") are one statement, as the compiler joins them.
        size_t end = k + 1;
        while (end < lits.size() && continuation.match(lits[end].gapBefore).hasMatch() && !isDatasetName(lits[end].text))
            ++end;
        QString statement;
        std::vector<qsizetype> startOf;
        for (size_t j = k; j < end; ++j) {
            startOf.push_back(statement.size());
            statement += lits[j].text;
        }
        for (const TableOwner& t : kOwners) {
            const qsizetype at = whereNamed(statement, t);
            if (at < 0) continue;
            size_t j = 0;
            while (j + 1 < startOf.size() && startOf[j + 1] <= at) ++j;
            out.push_back({stem, lits[k + j].line, ownedName(t), dataset, statement});
        }
        k = end;
    }
    return out;
}

// The statement names one of the tables (any statement when none are given).
bool joinsOneOf(const QString& statement, const std::vector<const char*>& tables) {
    if (tables.empty()) return true;
    for (const char* t : tables)
        if (statement.contains(u'[' + QString::fromUtf8(t) + u']')) return true;
    return false;
}

// The listed naming lets this naming through: its file or folder, its table or any, its join.
bool covers(const ListedNaming& m, const QString& stem, const Naming& n) {
    const QString file = QString::fromUtf8(m.file);
    const bool inFile = file.endsWith(u'/') ? stem.startsWith(file) : stem == file;
    const bool ofTable = qstrcmp(m.table, "*") == 0 || n.table == QString::fromUtf8(m.table);
    return inFile && ofTable && joinsOneOf(n.statement, m.joinedWith);
}

QString listedKey(const ListedNaming& m) { return QString::fromUtf8(m.file) + u' ' + QString::fromUtf8(m.table); }

QString sourceRoot() { return qEnvironmentVariable("QINGHE_TEST_SOURCE") + QStringLiteral("/src"); }

// Every naming under src/ that its owner map does not allow, as "file:line [table]" lines, and
// (through *used) the catalogue datasets and listed namings that were met.
QStringList strayNamings(const QString& root, QSet<QString>* usedDatasets, QSet<QString>* usedMoves) {
    QStringList stray;
    QDirIterator it(root, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) {
            stray << path + QStringLiteral(": not readable");
            continue;
        }
        QString stem = QDir(root).relativeFilePath(path);
        stem.chop(stem.size() - stem.lastIndexOf(u'.'));
        for (const Naming& n : namingsIn(stem, QString::fromUtf8(f.readAll()))) {
            const TableOwner* owner = nullptr;
            for (const TableOwner& t : kOwners)
                if (n.table == ownedName(t)) owner = &t;
            bool allowed = false;
            for (const char* o : owner->owners) allowed = allowed || stem == QString::fromUtf8(o);
            for (const char* d : kCatalogueDatasets)
                if (!n.dataset.isEmpty() && n.dataset == QString::fromUtf8(d)) {
                    allowed = true;
                    usedDatasets->insert(n.dataset);
                }
            for (const auto* list : {&kStanding, &kPendingMoves})
                for (const ListedNaming& m : *list)
                    if (covers(m, stem, n)) {
                        allowed = true;
                        usedMoves->insert(listedKey(m));
                    }
            if (!allowed) stray << QStringLiteral("%1:%2 [%3]").arg(stem).arg(n.line).arg(n.table);
        }
    }
    stray.sort();
    return stray;
}

TEST(TableOwners, NoTableIsNamedInSqlOutsideItsOwner) {
    QSet<QString> datasets, moves;
    const QStringList stray = strayNamings(sourceRoot(), &datasets, &moves);
    EXPECT_TRUE(stray.isEmpty()) << "named outside the owner:\n" << stray.join(u'\n').toStdString();
}

// A listed exception that no longer names its table is struck from the list, so the list only
// ever shrinks to what is still there.
TEST(TableOwners, EveryListedExceptionStillNamesItsTable) {
    QSet<QString> datasets, moves;
    strayNamings(sourceRoot(), &datasets, &moves);
    for (const char* d : kCatalogueDatasets) EXPECT_TRUE(datasets.contains(QString::fromUtf8(d))) << d;
    for (const auto* list : {&kStanding, &kPendingMoves})
        for (const ListedNaming& m : *list) EXPECT_TRUE(moves.contains(listedKey(m))) << m.file << ' ' << m.table;
}

// A guarded column is named by no other table, so its name in brackets is that column.
TEST(TableOwners, AGuardedColumnBelongsToOneTable) {
    QFile schema(sourceRoot() + QStringLiteral("/storage/schema.cpp"));
    ASSERT_TRUE(schema.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(schema.readAll());
    for (const TableOwner& t : kOwners) {
        if (!t.column) continue;
        EXPECT_EQ(text.count(u'"' + QString::fromUtf8(t.column) + u'"'), 1) << t.column;
    }
}

TEST(TableOwners, EveryOwnerFileExists) {
    for (const TableOwner& t : kOwners)
        for (const char* o : t.owners) {
            const QString stem = sourceRoot() + u'/' + QString::fromUtf8(o);
            EXPECT_TRUE(QFile::exists(stem + QStringLiteral(".cpp")) || QFile::exists(stem + QStringLiteral(".h"))) << o;
        }
}

// The reader of the sources: what counts as a statement naming a table, and which dataset an
// entry of the catalogue defines.
TEST(TableOwners, LiteralsAreFoundInCodeAndNotInComments) {
    struct Case {
        const char* what;
        const char* source;
        QStringList found;  // "line [table]", and the dataset after it inside a catalogue entry
    };
    const std::vector<Case> cases = {
        {"a plain statement", R"(run(QStringLiteral("select * from [费项信息] where x=1"));)", {"1 [费项信息]"}},
        {"a comment names it", "// reads [费项信息]\n/* and [楼宇物业费] */ int x = 0;", {}},
        {"a block comment over lines", "/* delete from [预收款]\n */ int y;", {}},
        {"a quote in a comment does not open a literal", "// \"[费项信息]\n int y;", {}},
        {"a raw literal", "auto s = R\"(update [房屋物业费] set a=\"b\")\";", {"1 [房屋物业费]"}},
        {"a raw literal with a delimiter", "auto s = R\"x(insert into [收款其它单号] values(1))x\";", {"1 [收款其它单号]"}},
        {"a character literal with a quote", "char q = '\"'; f(\"[费项信息]\");", {"1 [费项信息]"}},
        {"digit separators before a statement", "int n = 10'000; f(\"[费项信息]\", 1'000);", {"1 [费项信息]"}},
        {"a prefixed character literal", "auto a = u8'x'; QChar b = u'\"'; f(\"[费项信息]\");", {"1 [费项信息]"}},
        {"an escaped quote stays inside", R"(f("a\"[费项信息]"); g("x");)", {"1 [费项信息]"}},
        {"escaped quotes round the name", "int big = 1'000; auto s = \"\\\"[收款单]\\\"\";", {"1 [收款单]"}},
        {"a bare name after from, any case", "runSql(conn, \"delete FROM 预收款 where x=1\");", {"1 [预收款]"}},
        {"a bare name after update", "auto s = \"update 其它收费单 set a=1\";", {"1 [其它收费单]"}},
        {"a bare name is not a longer table's start", "QStringLiteral(\"from 收款单号 where\")", {"1 [收款单号]"}},
        {"a longer table in brackets is not the shorter", "QStringLiteral(\"select * from [作废收款单明细]\")",
         {"1 [作废收款单明细]"}},
        {"a name split over two joined literals",
         "const char* q =\n  \"select max([凭证号]) from [作废\"\n  \"预收款]\";", {"2 [作废预收款]"}},
        {"a message naming a table without a keyword", "QStringLiteral(\"收款单 %1（门牌号 %2）实收 %3 元\")", {}},
        {"a catalogue entry over two lines",
         "{\"ADOQ_lywyflyfx\", &F::ADOQ_lywyflyfx,\n \"select * from [楼宇物业费]\"\n \" where [费项编号]=:fxbh\"},",
         {"2 [楼宇物业费] ADOQ_lywyflyfx"}},
        {"a joined statement continuing its entry",
         "{\"ADODS_x\", &F::ADODS_x,\n \"select a \"\n \"from [费项信息],[房屋物业费]\"},",
         {"3 [费项信息] ADODS_x", "3 [房屋物业费] ADODS_x"}},
        {"a statement after the entry has ended",
         "{\"ADODS_x\", &F::ADODS_x, \"select 1\"};\nrun(\"delete from [费项信息]\");", {"2 [费项信息]"}},
        {"a table named twice in one statement is one naming",
         "f(\"select [房屋物业费].[门牌号] from [房屋物业费]\");", {"1 [房屋物业费]"}},
        {"an unmapped table", R"(run("select * from [事件提醒]");)", {}},
        {"a table name without brackets is a caption", R"(setTitle("费项信息");)", {}},
    };
    for (const Case& c : cases) {
        QStringList found;
        for (const Naming& n : namingsIn(QStringLiteral("x/y"), QString::fromUtf8(c.source)))
            found << QStringLiteral("%1 [%2]%3").arg(n.line).arg(n.table, n.dataset.isEmpty() ? QString() : u' ' + n.dataset);
        EXPECT_EQ(found, c.found) << c.what;
    }
}

// A statement planted outside the owner is caught with its place, and is allowed in the owner.
TEST(TableOwners, APlantedStatementOutsideTheOwnerIsCaught) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    auto plant = [&](const QString& rel, const QByteArray& text) {
        QDir(dir.path()).mkpath(QFileInfo(rel).path());
        QFile f(dir.path() + u'/' + rel);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    };
    plant(QStringLiteral("billing/planted.cpp"),
          "void f() {\n  run(QStringLiteral(\"select [单位价格] from [费项信息]\"));\n}\n");
    plant(QStringLiteral("estate/fee_items.cpp"), "void g() { run(\"delete from [楼宇物业费]\"); }\n");
    plant(QStringLiteral("storage/zavuriDM.cpp"),
          "{\"ADODS_fxxx\", &F::ADODS_fxxx,\n \"select * from [费项信息]\"},\n"
          "{\"ADODS_other\", &F::ADODS_other,\n \"select * from [房屋物业费]\"},\n");
    // A listed join is allowed where it joins; the same file naming the table alone is not.
    plant(QStringLiteral("books/fee_rows.cpp"),
          "f(\"select count(*) from [物业费明细] where [门牌号] in\"\n"
          "  \" (select [门牌号] from [房屋信息] where [楼宇编号]=:key)\");\n"
          "g(\"delete from [房屋信息] where [门牌号]=:mph\");\n");
    // A listed join lets the houses through, not a table of another owner beside them.
    plant(QStringLiteral("books/receipt_records.cpp"),
          "f(\"select count(*) from [收款单],[预收款] where [门牌号] in\"\n"
          "  \" (select [门牌号] from [房屋信息] where [楼宇编号]=:key)\");\n");
    // The books' tables: bare or bracketed outside their owner, a listed dataset, the folder and
    // the "any table" of the standing list.
    plant(QStringLiteral("collection/planted.cpp"),
          "void h() {\n  run(\"delete from 预收款 where 1\");\n  run(\"select * from [其它费项名称]\");\n"
          "  run(\"update [物业费明细] set [是否已缴]=1\");\n  run(\"delete from 物业费明细 where 1\");\n}\n");
    plant(QStringLiteral("books/other_charges.cpp"), "void k() { run(\"select * from [其它费项名称]\"); }\n");
    plant(QStringLiteral("storage/zavuriDM.h"),
          "{\"ADOQ_yskmx2\", &F::ADOQ_yskmx2,\n \"select * from [其它收费单] where [凭证号]=:pzh\"},\n"
          "void m() { run(\"delete from [其它收费单] where [凭证号]=:pzh\"); }\n");
    plant(QStringLiteral("storage/audit_chain.cpp"), "void c() { run(\"select * from [操作日志]\"); }\n");
    plant(QStringLiteral("storage/schema.cpp"), "void s() { run(\"alter table 收款单 add x\"); run(\"[房屋信息]\"); }\n");
    QSet<QString> datasets, moves;
    const QStringList stray = strayNamings(dir.path(), &datasets, &moves);
    const QStringList expected = {QStringLiteral("billing/planted:2 [费项信息]"),
                                  QStringLiteral("books/fee_rows:3 [房屋信息]"),
                                  QStringLiteral("books/receipt_records:1 [预收款]"),
                                  QStringLiteral("collection/planted:2 [预收款]"),
                                  QStringLiteral("collection/planted:3 [其它费项名称]"),
                                  QStringLiteral("collection/planted:4 [物业费明细]"),
                                  QStringLiteral("collection/planted:5 [物业费明细]"),
                                  QStringLiteral("storage/zavuriDM:3 [其它收费单]"),
                                  QStringLiteral("storage/zavuriDM:4 [房屋物业费]")};
    EXPECT_EQ(stray.join(u'\n').toStdString(), expected.join(u'\n').toStdString());
    EXPECT_EQ(datasets, (QSet<QString>{QStringLiteral("ADODS_fxxx"), QStringLiteral("ADOQ_yskmx2")}));
}

}  // namespace
