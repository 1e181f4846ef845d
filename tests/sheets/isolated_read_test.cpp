// Reading in a child process: what the child reads comes back whole; a child that crashes, hangs,
// swallows memory or is cancelled costs only itself.
#include "sheets/isolated_read.h"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <vector>

namespace {

// The atomic counter keeps the loop real: C++ lets a compiler assume that a loop without side
// effects ends, and it could then remove this one. Relaxed order is enough, as nobody reads the
// count.
void spinForever() {
    static std::atomic<long> spins{0};
    for (;;) spins.fetch_add(1, std::memory_order_relaxed);
}

// The rows have four, no and three cells, so an empty row and an empty cell between full ones must
// survive the way back. 85.125 is exact in binary, which lets the test compare it without a
// tolerance.
XlsReadResult sheetOfEveryKind() {
    XlsReadResult r;
    r.ok = true;
    r.sheet.name = QStringLiteral("sheet1");
    auto cell = [](XlsCell::Kind kind, QVariant value) {
        XlsCell c;
        c.kind = kind;
        c.value = std::move(value);
        return c;
    };
    r.sheet.rows << QList<XlsCell>{cell(XlsCell::Kind::Text, QStringLiteral("门牌号")), XlsCell{},
                                   cell(XlsCell::Kind::Integer, qlonglong(-42)),
                                   cell(XlsCell::Kind::Number, 85.125)};
    r.sheet.rows << QList<XlsCell>{};
    r.sheet.rows << QList<XlsCell>{cell(XlsCell::Kind::Date, QStringLiteral("2024-03-01")),
                                   cell(XlsCell::Kind::DateTime, QStringLiteral("2024-03-01 10:00:00")),
                                   cell(XlsCell::Kind::Time, QStringLiteral("10:00:00"))};
    return r;
}

TEST(IsolatedRead, TheChildsSheetComesBackWhole) {
    const XlsReadResult expected = sheetOfEveryKind();
    const XlsReadResult got = readIsolated([&] { return expected; }, QStringLiteral("a.xls"));
    ASSERT_TRUE(got.ok) << got.error.toStdString();
    EXPECT_EQ(got.sheet.name, expected.sheet.name);
    // The sizes are asserted before the loops, which index both sheets with the expected counts.
    ASSERT_EQ(got.sheet.rowCount(), expected.sheet.rowCount());
    for (int r = 0; r < expected.sheet.rowCount(); ++r) {
        ASSERT_EQ(got.sheet.rows[r].size(), expected.sheet.rows[r].size());
        for (int c = 0; c < expected.sheet.rows[r].size(); ++c) {
            // The kind is compared on its own because two QVariants of different numeric types can
            // still be equal.
            EXPECT_EQ(got.sheet.rows[r][c].kind, expected.sheet.rows[r][c].kind);
            EXPECT_EQ(got.sheet.rows[r][c].value, expected.sheet.rows[r][c].value);
        }
    }
    // A refusal by the reader itself is a normal result: its message must come back word for word,
    // without the wording used for a child that failed.
    XlsReadResult refused;
    refused.error = QStringLiteral("此Excel文件中没有工作表：a.xls");
    const XlsReadResult back = readIsolated([&] { return refused; }, QStringLiteral("a.xls"));
    EXPECT_FALSE(back.ok);
    EXPECT_EQ(back.error, refused.error);
}

TEST(IsolatedRead, AFailingChildIsReportedAsAnUnreadableFile) {
    // Tight limits keep the test short: the endless loop is stopped after half a second, and
    // blocks of 64 MiB reach 256 MiB with the fourth at the latest.
    IsolationLimits quick;
    quick.timeLimitMs = 500;
    quick.memoryBytes = 256LL * 1024 * 1024;
    struct Case {
        const char* what;
        std::function<XlsReadResult()> read;
        const char* says;
    };
    // The exception is an int, so a handler for std::exception alone would miss it. The memory
    // case is left out under the address sanitizer, which reserves far more address space than the
    // limit allows.
    const std::vector<Case> cases{
        {"crash", [] { std::raise(SIGSEGV); return XlsReadResult{}; }, "出错"},
        {"abort", []() -> XlsReadResult { std::abort(); }, "出错"},
        {"exception", []() -> XlsReadResult { throw 42; }, "出错"},
        {"endless loop", [] { spinForever(); return XlsReadResult{}; }, "超时"},
#ifndef __SANITIZE_ADDRESS__
        {"memory", [] {
             std::vector<std::vector<char>> hog;
             // Filling each block with 'x' writes to its pages, so the memory is really used and
             // not just reserved. The return below is never reached; it gives the lambda its
             // result type.
             for (;;) hog.emplace_back(64 * 1024 * 1024, 'x');
             return XlsReadResult{};
         }, "大小"},
#endif
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The path is used just for the message; no such file is needed, as the read functions
        // ignore it.
        const XlsReadResult r = readIsolated(c.read, QStringLiteral("/tmp/坏.xls"), quick);
        EXPECT_FALSE(r.ok);
        EXPECT_FALSE(r.cancelled);
        EXPECT_TRUE(r.error.startsWith("无法读取此Excel文件")) << r.error.toStdString();
        EXPECT_TRUE(r.error.contains(QString::fromUtf8(c.says))) << r.error.toStdString();
        EXPECT_TRUE(r.error.endsWith("/tmp/坏.xls"));
    }
}

TEST(IsolatedRead, CancellingStopsTheChild) {
    int asked = 0;
    // The callback answers whether to go on: true on the first and second call, false on the
    // third. The child never ends by itself, so the stop has to come from that answer, and a count
    // of exactly 3 shows that it is not asked again afterwards.
    const XlsReadResult r = readIsolated([] { spinForever(); return XlsReadResult{}; },
                                         QStringLiteral("a.xlsx"), {}, [&] { return ++asked < 3; });
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.cancelled);
    EXPECT_EQ(asked, 3);
}

}  // namespace
