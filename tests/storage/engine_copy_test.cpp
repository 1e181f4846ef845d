// The engine's copying means the backups and the compaction use: the online page copy, the bytes
// of a file read through the engine's handle, and the poll of a long statement.
#include "storage/connection.h"
#include "storage/engine_copy.h"
#include "storage/statement.h"

#include "support/qt_printers.h"
#include "support/test_server.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class EngineCopyTest : public ::testing::Test {
protected:
    void SetUp() override {
        SKIP_ON_SERVER("the file engine's own copying");
        ASSERT_TRUE(dir.isValid());
        source.open(dir.filePath(QStringLiteral("a.qhd")), key, Connection::Mode::CreateNew);
        source.exec(QStringLiteral("create table [行] ([编号] INTEGER PRIMARY KEY, [内容] TEXT)"));
        // Enough rows for several pages, so a copy takes more than one step.
        source.exec(QStringLiteral("with recursive n(i) as (select 1 union all select i+1 from n where i<2000) "
                                   "insert into [行] select i, printf('第%d行的内容，写得长一些', i) from n"));
    }
    static qint64 rows(Connection& conn) {
        return Statement(conn, QStringLiteral("select count(*) from [行]")).scalar().toLongLong();
    }

    // A statement that visits every row (a count alone is answered from the tree's pages).
    static void sumOfLengths(Connection& conn) {
        Statement(conn, QStringLiteral("select sum(length([内容])) from [行]")).scalar();
    }

    QTemporaryDir dir;
    QByteArray key = "copy-key";
    Connection source;
};

TEST_F(EngineCopyTest, PageCopyHoldsEveryRowAndReportsEachStep) {
    Connection copy;
    copy.open(dir.filePath(QStringLiteral("b.qhd")), key, Connection::Mode::CreateNew);
    std::vector<std::pair<int, int>> steps;
    copyDatabasePages(source, copy, 4, [&](int total, int left) { steps.emplace_back(total, left); });
    EXPECT_EQ(rows(copy), 2000);
    ASSERT_GT(steps.size(), 1u);
    EXPECT_GT(steps.front().second, 0);
    EXPECT_EQ(steps.back().second, 0);
    for (const auto& [total, left] : steps) EXPECT_LE(left, total);
}

TEST_F(EngineCopyTest, FileBytesAreTheFileOnDisk) {
    const EngineFileBytes bytes(source);
    QFile file(source.path());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray onDisk = file.readAll();
    ASSERT_EQ(bytes.size(), onDisk.size());
    // Read from the middle, not only from the start.
    const qint64 offset = onDisk.size() / 2, n = 100;
    QByteArray read(n, '\0');
    bytes.read(read.data(), n, offset);
    EXPECT_EQ(read, onDisk.mid(offset, n));
}

TEST_F(EngineCopyTest, ProgressIsPolledOnlyWhileThePollLives) {
    int polls = 0;
    {
        const EngineProgressPoll poll(source, 100, [&] { ++polls; });
        sumOfLengths(source);
    }
    EXPECT_GT(polls, 0);
    const int during = polls;
    sumOfLengths(source);
    EXPECT_EQ(polls, during);
}

}  // namespace
