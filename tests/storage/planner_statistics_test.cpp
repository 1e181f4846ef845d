// The planner statistics are taken when a file's schema is new (an upgrade) and again when the fee
// rows have moved a quarter away from what they were taken on; never on a handful of rows.
#include "storage/planner_statistics.h"
#include "storage/schema.h"
#include "storage/statement.h"
#include "support/test_db.h"

#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace {

class PlannerStatisticsTest : public ::testing::Test, protected TestConnection {
protected:
    void SetUp() override {
        if (conn.isServer()) GTEST_SKIP() << "the server keeps its own statistics";
    }
    // Fee rows numbered on from the last one (the counter's span is what is weighed).
    void addFeeRows(int n) {
        Statement(conn, QStringLiteral("with recursive r(i) as (select 1 union all select i+1 from r where i<%1) "
                                       "insert into [物业费明细] ([门牌号],[是否已缴],[本次日期]) "
                                       "select 'H'||(i%50),i%2,date('2017-01-31','+'||(i%120)||' months') from r")
                                .arg(n))
            .exec();
    }
    void keepFeeRowsUpTo(long long last) {
        Statement(conn, QStringLiteral("delete from [物业费明细] where [编号]>%1").arg(last)).exec();
    }
};

}  // namespace

TEST_F(PlannerStatisticsTest, AreTakenOnceTheFeeRowsMovedAQuarterFromThem) {
    struct Step {
        const char* what;
        int add;              // fee rows added
        long long keepUpTo;   // then those after this number deleted (0: none)
        bool taken;           // takeWhenStale() takes them
        long long rowsTaken;  // what the statistics say afterwards
    };
    const Step steps[] = {
        {"a young file: too few to weigh", 9000, 0, false, 0},
        {"enough rows and none taken yet", 3000, 0, true, 12000},
        {"grown by a sixth", 2000, 0, false, 12000},
        {"grown by a third since they were taken", 2000, 0, true, 16000},
        {"the last fifth and more deleted", 0, 12000, true, 12000},
        {"nothing changed", 0, 0, false, 12000},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        if (s.add > 0) addFeeRows(s.add);
        if (s.keepUpTo > 0) keepFeeRowsUpTo(s.keepUpTo);
        EXPECT_EQ(planner_statistics::takeWhenStale(conn), s.taken);
        EXPECT_EQ(planner_statistics::feeRowsTaken(conn), s.rowsTaken);
    }
}

TEST_F(PlannerStatisticsTest, AnUpgradedFileHasStatisticsOfItsNewIndexesUnlessItIsSmall) {
    for (int rows : {100, 12000}) {
        SCOPED_TRACE(rows);
        conn.exec(QStringLiteral("delete from [物业费明细]"));
        conn.exec(QStringLiteral("delete from sqlite_sequence where name='物业费明细'"));
        addFeeRows(rows);
        schema::setVersion(conn, schema::kVersion - 1);
        schema::upgrade(conn);
        EXPECT_EQ(planner_statistics::feeRowsTaken(conn), rows < planner_statistics::kFewestFeeRows ? 0 : rows);
        if (rows < planner_statistics::kFewestFeeRows) continue;
        // The index the last step built is among those weighed.
        Statement st(conn, QStringLiteral("select count(*) from sqlite_stat1 where [idx]='ix_物业费明细_期末收费率'"));
        EXPECT_EQ(st.scalar().toInt(), 1);
    }
}
