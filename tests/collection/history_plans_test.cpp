// The statements that read ten years of fee rows find their rows through an index, on a file
// shaped like a large estate's (many months of every house, few of them unpaid).
#include "collection/collection_rate.h"
#include "collection/fee_statements.h"
#include "storage/dataset.h"
#include "storage/statement.h"
#include "storage/transaction.h"
#include "support/test_db.h"

#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace {

// Without planner statistics (as the program leaves a file) and with them (a file someone ran
// ANALYZE on): the plans must not hang on either.
class HistoryPlansTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        if (db.conn().isServer()) GTEST_SKIP() << "the server plans its statements itself";
        Transaction tx(db.conn());
        Statement(db.conn(), QStringLiteral(
            "with recursive h(i) as (select 0 union all select i+1 from h where i<59),"
            " m(j) as (select 0 union all select j+1 from m where j<119) "
            "insert into [物业费明细] ([所属小区],[所属楼宇],[门牌号],[业主姓名],[费项名称],[应交费用],[上次日期],"
            "[本次日期],[交费限期],[是否已缴],[交费日期],[单据编号]) "
            "select '青禾花园','一号楼','1-'||h.i,'业主','物业管理费',100,date('2017-01-01','+'||m.j||' months'),"
            "date('2017-01-01','+'||(m.j+1)||' months','-1 day'),date('2017-01-01','+'||(m.j+1)||' months','+9 days'),"
            "case when (h.i+m.j)%30=0 then 0 else 1 end,date('2017-01-01','+'||(m.j+1)||' months')||' 10:00:00','' "
            "from m, h")).exec();
        tx.commit();
        if (GetParam()) db.conn().exec(QStringLiteral("ANALYZE"));
    }
    QString plan(const QString& sql) {
        Statement st(db.conn(), QStringLiteral("EXPLAIN QUERY PLAN ") + sql);
        QStringList lines;
        while (st.step()) lines << st.value(3).toString();
        return lines.join(QLatin1Char('\n'));
    }

    TestDatabase db;
};

}  // namespace

namespace {

const QString kPeriodEnd = QStringLiteral("ix_物业费明细_本次日期_是否已缴_应交费用");

}  // namespace

TEST_P(HistoryPlansTest, TheChartsReadTheirIndexesAlone) {
    const QStringList texts = collection_rate::chartStatementTexts();
    ASSERT_EQ(texts.size(), 2);
    EXPECT_TRUE(plan(texts[0]).contains(QStringLiteral("USING COVERING INDEX ") + kPeriodEnd)) << plan(texts[0]).toStdString();
    EXPECT_TRUE(plan(texts[1]).contains(QStringLiteral("USING COVERING INDEX ix_物业费明细_欠费账龄"))) << plan(texts[1]).toStdString();
}

TEST_P(HistoryPlansTest, TheAgeingReadsTheIndexOfTheUnpaidRowsAlone) {
    const QStringList texts = collection_rate::statementTexts();
    ASSERT_EQ(texts.size(), 3);
    EXPECT_TRUE(plan(texts[2]).contains(QStringLiteral("USING COVERING INDEX ix_物业费明细_欠费账龄"))) << plan(texts[2]).toStdString();
}

TEST_P(HistoryPlansTest, TheDiscountsAreReadFromTheDiscountedReceiptsAlone) {
    const QString sql = collection_rate::statementTexts().value(1);
    EXPECT_TRUE(plan(sql).contains(QStringLiteral("USING COVERING INDEX ix_收款单_优惠"))) << plan(sql).toStdString();
}

TEST_P(HistoryPlansTest, ThePeriodEndIndexNeverStandsInForAScanOfTheWholeHistory) {
    // The amounts of a period bounded only in the past: every row read once beats the index.
    for (const QString& sql : collection_rate::statementTexts()) EXPECT_FALSE(plan(sql).contains(kPeriodEnd)) << plan(sql).toStdString();
}

// Paid rows by the day they were paid, unpaid ones by their paid state and the period's start; the
// item is never the way in (it would read the item's rows of every year).
TEST_P(HistoryPlansTest, FeeSummariesFindTheirPeriodsRowsThroughAnIndex) {
    using M = FeeSummary::Method;
    using S = FeeSummary::Status;
    for (M m : {M::Rows, M::PerHouse, M::PerBuilding, M::PerEstate}) {
        SCOPED_TRACE(int(m));
        for (bool byItem : {false, true}) {
            SCOPED_TRACE(byItem ? "one item" : "every item");
            const QString paid = plan(FeeSummary::statementFor(m, S::Paid, byItem));
            EXPECT_TRUE(paid.startsWith(QStringLiteral("SEARCH TABLE 物业费明细 USING INDEX ix_物业费明细_交费日期"))) << paid.toStdString();
            const QString unpaid = plan(FeeSummary::statementFor(m, S::Unpaid, byItem));
            const QString first = unpaid.section(QLatin1Char('\n'), 0, 0);
            EXPECT_TRUE(first.startsWith(QStringLiteral("SEARCH TABLE 物业费明细 USING "))
                        && first.endsWith(QStringLiteral("(是否已缴=? AND 上次日期>?)")))
                << unpaid.toStdString();
        }
    }
}

TEST_P(HistoryPlansTest, AHousesFeeRowsAreFoundByItsHouseNumber) {
    const QString sql = db.dm->ADOQ_grfymx->sql();
    EXPECT_TRUE(plan(sql).contains(QStringLiteral("USING INDEX ix_物业费明细_门牌号_是否已缴"))) << plan(sql).toStdString();
}

TEST_P(HistoryPlansTest, AShortRangesAmountsGoByThePeriodEndAndTheReversedPeriods) {
    const QString sql = collection_rate::amountRowTexts().value(1);
    const QString p = plan(sql);
    EXPECT_TRUE(p.contains(QStringLiteral("USING INDEX ") + kPeriodEnd + QStringLiteral(" (本次日期>? AND 本次日期<?)")))
        << p.toStdString();
    EXPECT_TRUE(p.contains(QStringLiteral("USING INDEX ix_物业费明细_倒置期间 (上次日期>?)"))) << p.toStdString();
}

TEST_P(HistoryPlansTest, ALongRangesAmountsReadEveryRowOnce) {
    const QString p = plan(collection_rate::amountRowTexts().value(0));
    EXPECT_EQ(p, QStringLiteral("SCAN TABLE 物业费明细")) << p.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Statistics, HistoryPlansTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& i) { return i.param ? "Analyzed" : "Bare"; });
