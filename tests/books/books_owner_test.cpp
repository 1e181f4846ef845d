// The books' tables are named in SQL by books/ alone: every other folder asks books/ for what it
// needs. A string literal of src/ outside books/ that names one of them in SQL ("[收款单]", or
// "from 收款单" without brackets) fails this test, unless its file or the statement itself is
// listed below with the reason. (A table name put together at run time is not seen.)
#include <QByteArrayView>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Each table and the folder of src/ that owns it.
struct OwnedTable {
    const char* table;
    const char* owner;
};
const OwnedTable kOwnedTables[] = {
    {"收款单", "books"},   {"收款单号", "books"},   {"收款其它单号", "books"},   {"其它收费单", "books"},
    {"预收款", "books"},   {"作废预收款", "books"}, {"作废收款单", "books"},     {"作废收款单明细", "books"},
    {"其它费项名称", "books"}, {"操作日志", "books"},
};

// Files (or folders, ending in "/") that still name some of those tables, and why ("*": any).
struct ExceptedFile {
    const char* file;
    QStringList tables;
    const char* why;
};
const std::vector<ExceptedFile>& exceptedFiles() {
    static const std::vector<ExceptedFile> list = {
        {"src/storage/schema.cpp", {"*"}, "the schema declares every table, its indexes and its upgrade steps"},
        {"src/storage/", {"操作日志"}, "the chain of the money record, checked and extended beneath every folder"},
        {"src/maintenance/database_files.cpp", {"*"},
         "clearing the database lists every table of the office and its clearing statement in one place"},
        {"src/collection/collection_rate.cpp", {"收款单"},
         "one statement joins the discounted receipts with the fee rows they paid, on the rate figures' path"},
        {"src/collection/late_fee_totals.cpp", {"操作日志"},
         "the late fees waived within a scope of the rate figures, read beside the fee rows of that scope"},
    };
    return list;
}

// Statements allowed wherever they are (white space aside): the named datasets of the catalogue
// over the books' tables, as the windows that use them name them.
const char* const kExceptedStatements[] = {
    "select * from [收款单] where [收费日期]>=:time1 and [收费日期]<=:time2 order by [收费日期]",
    "select * from [其它收费单] where [凭证号]=:pzh",
    "select * from [预收款] where [门牌号]=:mph order by [收款日期]",
    "select * from [预收款] where [收款日期]>=:time1 and [收款日期]<=:time2 order by [收款日期]",
    "select [凭证号] from [预收款] where [收款日期]=:skrq order by [凭证号] DESC",
    "select * from [其它收费单] where [收款日期]>=:time1 and [收款日期]<=:time2 order by [收款日期] DESC",
    "select * from [其它费项名称]",
};

struct Literal {
    int line = 0;
    QString text;
};

// The string literals of a C++ source, comments left out; literals that follow one another with
// only white space between are joined, as the compiler joins them.
std::vector<Literal> stringLiterals(const QString& src) {
    std::vector<Literal> out;
    const qsizetype n = src.size();
    int line = 1;
    bool joinable = false;  // only white space since the last literal
    auto isIdent = [](QChar c) { return c.isLetterOrNumber() || c == u'_'; };
    for (qsizetype i = 0; i < n;) {
        const QChar c = src[i];
        if (c == u'\n') {
            ++line;
            ++i;
            continue;
        }
        if (c.isSpace()) {
            ++i;
            continue;
        }
        if (c == u'/' && i + 1 < n && src[i + 1] == u'/') {
            while (i < n && src[i] != u'\n') ++i;
            continue;
        }
        if (c == u'/' && i + 1 < n && src[i + 1] == u'*') {
            const qsizetype end = src.indexOf(QStringLiteral("*/"), i + 2);
            const qsizetype stop = end < 0 ? n : end + 2;
            line += int(QStringView(src).mid(i, stop - i).count(u'\n'));
            i = stop;
            continue;
        }
        QString text;
        const int start = line;
        if (c == u'R' && i + 1 < n && src[i + 1] == u'"') {
            const qsizetype open = src.indexOf(u'(', i + 2);
            if (open < 0) break;
            const QString close = u')' + src.mid(i + 2, open - i - 2) + u'"';
            const qsizetype end = src.indexOf(close, open + 1);
            const qsizetype stop = end < 0 ? n : end;
            text = src.mid(open + 1, stop - open - 1);
            line += int(text.count(u'\n'));
            i = stop + close.size();
        } else if (c == u'"') {
            qsizetype j = i + 1;
            while (j < n && src[j] != u'"' && src[j] != u'\n') {
                if (src[j] == u'\\' && j + 1 < n) ++j;
                text += src[j];
                ++j;
            }
            i = j + 1;
        } else if (c == u'\'' && !(i > 0 && src[i - 1].isDigit())) {
            // A character literal: stepped over, so that '"' does not open a string.
            qsizetype j = i + 1;
            while (j < n && src[j] != u'\'' && src[j] != u'\n') j += src[j] == u'\\' ? 2 : 1;
            i = j + 1;
            joinable = false;
            continue;
        } else {
            while (i < n && isIdent(src[i]) && !(src[i] == u'R' && i + 1 < n && src[i + 1] == u'"')) ++i;
            if (i < n && !isIdent(src[i]) && src[i] != u'"') ++i;
            joinable = false;
            continue;
        }
        if (joinable && !out.empty())
            out.back().text += text;
        else
            out.push_back({start, text});
        joinable = true;
    }
    return out;
}

// The statement text names the table: "[table]", or the bare name after a keyword that takes one.
bool namesTable(const QString& sql, const QString& table) {
    if (sql.contains(u'[' + table + u']')) return true;
    const QRegularExpression bare(QStringLiteral("\\b(from|into|update|join|table)\\s+%1(?![\\p{Han}\\w])")
                                      .arg(QRegularExpression::escape(table)),
                                  QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    return bare.match(sql).hasMatch();
}

bool exceptedFile(const QString& file, const QString& table) {
    for (const ExceptedFile& e : exceptedFiles())
        if ((file == QLatin1String(e.file) || (QByteArrayView(e.file).endsWith('/') && file.startsWith(QLatin1String(e.file)))) &&
            (e.tables.contains(table) || e.tables.contains(QStringLiteral("*"))))
            return true;
    return false;
}

bool exceptedStatement(const QString& text) {
    const QString statement = text.simplified();
    for (const char* allowed : kExceptedStatements)
        if (statement == QString::fromUtf8(allowed)) return true;
    return false;
}

// "file:line: [table]" for every literal of src/ that names an owned table outside its owner.
QStringList strayStatements(const QDir& top) {
    QStringList found;
    QDirIterator it(top.filePath(QStringLiteral("src")), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString rel = top.relativeFilePath(path);
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) {
            found << rel + QStringLiteral(": cannot be read");
            continue;
        }
        const std::vector<Literal> literals = stringLiterals(QString::fromUtf8(f.readAll()));
        for (const OwnedTable& owned : kOwnedTables) {
            const QString table = QString::fromUtf8(owned.table);
            if (rel.startsWith(QStringLiteral("src/%1/").arg(QLatin1String(owned.owner))) || exceptedFile(rel, table))
                continue;
            for (const Literal& l : literals)
                if (namesTable(l.text, table) && !exceptedStatement(l.text)) found << QStringLiteral("%1:%2: [%3]").arg(rel).arg(l.line).arg(table);
        }
    }
    found.sort();
    return found;
}

TEST(BooksOwnerScan, FindsTheTableInStatementsAndNotInCommentsMessagesOrOtherTables) {
    struct Case {
        const char* source;
        const char* table;
        int line;  // the line of the literal that names it; 0: not named
    };
    const Case cases[] = {
        {"Statement st(conn, QStringLiteral(\"select * from [收款单] where [单据编号]=:djbh\"));", "收款单", 1},
        {"runSql(conn, \"delete FROM 预收款 where x=1\");", "预收款", 1},
        {"auto s = \"update 其它收费单 set a=1\";", "其它收费单", 1},
        {"const char* q =\n  \"select max([凭证号]) from [作废\"\n  \"预收款]\";", "作废预收款", 2},
        {"auto s = R\"x(insert into [收款其它单号] values(1))x\";", "收款其它单号", 1},
        {"// select * from [收款单]\nint x = 0;", "收款单", 0},
        {"/* delete from [预收款]\n */ int y;", "预收款", 0},
        {"QStringLiteral(\"收款单 %1（门牌号 %2）实收 %3 元\")", "收款单", 0},
        {"QStringLiteral(\"select [单据编号] from [收款单号]\")", "收款单", 0},
        {"QStringLiteral(\"select * from [作废收款单明细]\")", "作废收款单", 0},
        {"QStringLiteral(\"from 收款单号 where\")", "收款单", 0},
        {"char q = '\"'; auto s = \"[预收款]\";", "预收款", 1},
        {"int big = 1'000; auto s = \"\\\"[收款单]\\\"\";", "收款单", 1},
    };
    for (const Case& c : cases) {
        int line = 0;
        for (const Literal& l : stringLiterals(QString::fromUtf8(c.source)))
            if (namesTable(l.text, QString::fromUtf8(c.table))) line = l.line;
        EXPECT_EQ(line, c.line) << c.source;
    }
    // A listed statement is let through however it is wrapped, and only that statement.
    EXPECT_TRUE(exceptedStatement(QStringLiteral("select * from [其它收费单]\n     where [凭证号]=:pzh")));
    EXPECT_FALSE(exceptedStatement(QStringLiteral("select * from [其它收费单] where [凭证号]=:djbh")));
    EXPECT_FALSE(exceptedStatement(QStringLiteral("delete from [其它收费单] where [凭证号]=:pzh")));
}

TEST(BooksOwner, OnlyBooksNamesItsTablesInStatements) {
    const QDir top(qEnvironmentVariable("QINGHE_TEST_SOURCE"));
    ASSERT_TRUE(top.exists(QStringLiteral("src/books"))) << top.path().toStdString();
    const QStringList stray = strayStatements(top);
    EXPECT_TRUE(stray.isEmpty()) << "statements naming a table of the books outside books/:\n"
                                 << stray.join(u'\n').toStdString();
}

}  // namespace
