// The build's layering check (cmake/check_layering.cmake) run on a small tree of one source file:
// it must refuse what it is there to refuse, and let the rest through.
#include "support/qt_printers.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct CheckRun {
    bool passed = false;
    QString output;
};

// Runs the check on a tree holding just src/<file> with `text` in it.
CheckRun checkTree(const QString& file, const QString& text) {
    QTemporaryDir dir;
    EXPECT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("src/") + file);
    QDir().mkpath(QFileInfo(path).path());
    QFile out(path);
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(text.toUtf8());
    out.close();
    const QString cmake = QStandardPaths::findExecutable(QStringLiteral("cmake"));
    EXPECT_FALSE(cmake.isEmpty());
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(cmake, {QStringLiteral("-DSOURCE_DIR=") + dir.path(), QStringLiteral("-P"),
                    qEnvironmentVariable("QINGHE_TEST_SOURCE") + QStringLiteral("/cmake/check_layering.cmake")});
    EXPECT_TRUE(p.waitForFinished(60000));
    return {p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0, QString::fromUtf8(p.readAll())};
}

struct Case {
    const char* file;
    const char* text;
    const char* refusal;  // a piece of the check's report; null: the file passes
};

TEST(LayeringCheck, RefusesEngineCallsOutsideStorageAndSqlInCommonAndApp) {
    const Case cases[] = {
        // The engines are storage's.
        {"common/copy.cpp", "int f(sqlite3* db) { return sqlite3_changes(db); }", "only storage/ speaks to the database engines"},
        {"maintenance/poll.cpp", "#include <sqlcipher/sqlite3.h>\n", "only storage/ speaks to the database engines"},
        {"common/dump.cpp", "QString f(Connection& c) { return PQdb(c.serverHandle()); }", "only storage/ speaks to the database engines"},
        {"app/x.h", "#include <libpq-fe.h>\n", "only storage/ speaks to the database engines"},
        {"storage/copy.cpp", "int f(sqlite3* db) { return sqlite3_changes(db); }", nullptr},
        {"common/note.h", "// a libpq connection string\n", nullptr},
        // common/ and app/ hold no SQL, in either case, on a continued line too.
        {"common/names.cpp", "auto q = QStringLiteral(\"select [名称] from [表]\");", "SQL in common/: auto q = QStringLiteral(\"select [名称] from [表]\");"},
        {"app/card.cpp", "Statement st(c, QStringLiteral(\"UPDATE [房屋信息] set [a]=1\"));", "SQL in app/"},
        {"app/due.cpp", "        \"and [pid]<>0 where [x]=1\"", "SQL in app/"},
        {"common/log.cpp", "QStringLiteral(\"insert into [操作日志] ([a]) values(:a)\");", "SQL in common/"},
        {"common/doc.h", "// \"select max([单据编号]) from [收款单号]\"; params are bound by name.\n", nullptr},
        {"app/msg.cpp", "auto m = QStringLiteral(\"请首先选择房间！\");", nullptr},
        {"estate/houses.cpp", "auto q = QStringLiteral(\"select [门牌号] from [房屋信息]\");", nullptr},
        // The include fence.
        {"billing/x.cpp", "#include \"../collection/y.h\"\n", "climbs out of its folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        SCOPED_TRACE(c.text);
        const CheckRun run = checkTree(QString::fromUtf8(c.file), QString::fromUtf8(c.text));
        if (c.refusal) {
            EXPECT_FALSE(run.passed);
            EXPECT_TRUE(run.output.contains(QString::fromUtf8(c.refusal))) << run.output.toStdString();
        } else {
            EXPECT_TRUE(run.passed) << run.output.toStdString();
        }
    }
}

}  // namespace
