// Every table of table_owners.h is named in SQL only by its owner: a string literal under src/
// that holds "[表名]" sits in the owner's files, in a listed dataset of the catalogue, or in a
// listed statement that another change is moving.
#include "estate/table_owners.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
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

// Every literal of one source that names a mapped table, with the catalogue dataset it defines
// when it is the statement of an entry {"ADOQ_x", ..., "select ..." "..."}.
std::vector<Naming> namingsIn(const QString& stem, const QString& source) {
    std::vector<Naming> out;
    const std::vector<Literal> lits = literalsOf(source);
    static const QRegularExpression continuation(QStringLiteral("^\\s*$"));
    static const QRegularExpression entryGap(QStringLiteral("^[\\s,&:()\\w]{0,80}$"));
    // The statement of each literal: adjacent literals ("select ..." " where ...") are one.
    std::vector<QString> statementOf(lits.size());
    for (size_t k = 0; k < lits.size();) {
        size_t end = k + 1;
        while (end < lits.size() && continuation.match(lits[end].gapBefore).hasMatch()) ++end;
        QString text;
        for (size_t j = k; j < end; ++j) text += lits[j].text;
        for (size_t j = k; j < end; ++j) statementOf[j] = text;
        k = end;
    }
    QString dataset;
    for (size_t k = 0; k < lits.size(); ++k) {
        const Literal& lit = lits[k];
        if (isDatasetName(lit.text)) {
            dataset = lit.text;
            continue;
        }
        // A statement continues the entry of the dataset name just before it, directly or
        // through more literals of the same statement; anything else ends the entry.
        const bool continues = continuation.match(lit.gapBefore).hasMatch();
        const bool opensEntry = k > 0 && isDatasetName(lits[k - 1].text) && entryGap.match(lit.gapBefore).hasMatch();
        if (!continues && !opensEntry) dataset.clear();
        for (const TableOwner& t : kOwners) {
            const QString name = ownedName(t);
            if (lit.text.contains(u'[' + name + u']')) out.push_back({stem, lit.line, name, dataset, statementOf[k]});
        }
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

QString sourceRoot() { return qEnvironmentVariable("QINGHE_TEST_SOURCE") + QStringLiteral("/src"); }

// Every naming under src/ that its owner map does not allow, as "file:line [table]" lines, and
// (through *used) the catalogue datasets and pending moves that were met.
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
            for (const PendingMove& m : kPendingMoves)
                if (stem == QString::fromUtf8(m.file) && n.table == QString::fromUtf8(m.table) &&
                    joinsOneOf(n.statement, m.joinedWith)) {
                    allowed = true;
                    usedMoves->insert(stem + u' ' + n.table);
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
    for (const PendingMove& m : kPendingMoves)
        EXPECT_TRUE(moves.contains(QString::fromUtf8(m.file) + u' ' + QString::fromUtf8(m.table))) << m.file;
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
        std::vector<QString> datasets;  // one per naming, "" outside a catalogue entry
    };
    const std::vector<Case> cases = {
        {"a plain statement", R"(run(QStringLiteral("select * from [费项信息] where x=1"));)", {""}},
        {"a comment names it", "// reads [费项信息]\n/* and [楼宇物业费] */ int x = 0;", {}},
        {"a quote in a comment does not open a literal", "// \"[费项信息]\n int y;", {}},
        {"a raw literal", "auto s = R\"(update [房屋物业费] set a=\"b\")\";", {""}},
        {"a character literal with a quote", "char q = '\"'; f(\"[费项信息]\");", {""}},
        {"digit separators before a statement", "int n = 10'000; f(\"[费项信息]\", 1'000);", {""}},
        {"a prefixed character literal", "auto a = u8'x'; QChar b = u'\"'; f(\"[费项信息]\");", {""}},
        {"an escaped quote stays inside", R"(f("a\"[费项信息]"); g("x");)", {""}},
        {"a catalogue entry over two lines",
         "{\"ADOQ_lywyflyfx\", &F::ADOQ_lywyflyfx,\n \"select * from [楼宇物业费]\"\n \" where [费项编号]=:fxbh\"},",
         {"ADOQ_lywyflyfx"}},
        {"a joined statement continuing its entry",
         "{\"ADODS_x\", &F::ADODS_x,\n \"select a \"\n \"from [费项信息],[房屋物业费]\"},", {"ADODS_x", "ADODS_x"}},
        {"a statement after the entry has ended",
         "{\"ADODS_x\", &F::ADODS_x, \"select 1\"};\nrun(\"delete from [费项信息]\");", {""}},
        {"an unmapped table", R"(run("select * from [收款单]");)", {}},
        {"a table name without brackets is a caption", R"(setTitle("费项信息");)", {}},
    };
    for (const Case& c : cases) {
        const std::vector<Naming> found = namingsIn(QStringLiteral("x/y"), QString::fromUtf8(c.source));
        ASSERT_EQ(found.size(), c.datasets.size()) << c.what;
        for (size_t k = 0; k < found.size(); ++k) EXPECT_EQ(found[k].dataset, c.datasets[k]) << c.what;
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
    plant(QStringLiteral("register/property_setup.cpp"),
          "f(\"select count(*) from [收款单] where [门牌号] in\"\n"
          "  \" (select [门牌号] from [房屋信息] where [楼宇编号]=:key)\");\n"
          "g(\"delete from [房屋信息] where [门牌号]=:mph\");\n");
    QSet<QString> datasets, moves;
    const QStringList stray = strayNamings(dir.path(), &datasets, &moves);
    EXPECT_EQ(stray, (QStringList{QStringLiteral("billing/planted:2 [费项信息]"),
                                  QStringLiteral("register/property_setup:3 [房屋信息]"),
                                  QStringLiteral("storage/zavuriDM:4 [房屋物业费]")}));
    EXPECT_EQ(datasets, QSet<QString>{QStringLiteral("ADODS_fxxx")});
}

}  // namespace
