// A key change killed at spread moments never leaves the database without a key that opens it.
#include "fault_support.h"

#include "support/qt_printers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

constexpr int kHouses = 20000;
// Unlike the random kills elsewhere, these moments are spread evenly, so no long stretch of the
// key change goes untried.
constexpr int kMoments = 20;

}  // namespace

TEST(RekeyKilled, TheStoredOrTheWaitingKeyOpensTheFileAtEveryMoment) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString db = dir.filePath(QStringLiteral("data/home.qhd"));
    const QProcessEnvironment env = fault::environment(dir.filePath(QStringLiteral("bak")));
    const QString admin = fault::program(QStringLiteral("qinghe-admin"));
    ASSERT_EQ(fault::run(admin, {QStringLiteral("init"), db}, env).code, 0);
    const fault::Run demo =
        fault::run(admin, {QStringLiteral("--db"), db, QStringLiteral("demo"), QStringLiteral("--houses"), QString::number(kHouses)}, env);
    ASSERT_EQ(demo.code, 0) << demo.err.toStdString();

    const QStringList rekey = {QStringLiteral("--db"), db, QStringLiteral("rekey"), QStringLiteral("--random")};
    // A complete key change, so the kills below begin with a key that rekey itself has set.
    const int whole = fault::timeRun(admin, rekey, env);
    int killed = 0;
    for (int i = 0; i < kMoments; ++i) {
        // Takes the middle of each of 20 equal slices: a whole run of 2000 ms gives 50, 150 and so
        // on up to 1950. Multiplying before dividing keeps the fraction from being lost.
        const int delay = whole * (2 * i + 1) / (2 * kMoments);
        SCOPED_TRACE(QStringLiteral("killed after %1 of %2 ms").arg(delay).arg(whole).toStdString());
        if (fault::runAndKill(admin, rekey, env, delay)) ++killed;
        const fault::FileState state = fault::inspect(db);
        // Fatal, because the next round would start from a database that no longer opens.
        ASSERT_TRUE(state.opens) << state.error.toStdString();
        EXPECT_EQ(state.integrity, QStringLiteral("ok"));
        EXPECT_EQ(state.houses, kHouses);
        // inspect resolves the key first, which settles a change that was cut off, so the waiting
        // key's file must be gone before the next round.
        EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("data/home.key.new"))));
    }
    EXPECT_GE(killed, kMoments / 2) << "most kills must land while the key change runs";
    // After all that the tool still changes the key.
    const fault::Run last = fault::run(admin, rekey, env);
    EXPECT_EQ(last.code, 0) << last.err.toStdString();
    EXPECT_EQ(fault::inspect(db).houses, kHouses);
}
