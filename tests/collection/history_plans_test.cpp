// The statements that read ten years of fee rows find their rows through an index, on a file
// shaped like a large estate's (many months of every house, few of them unpaid).
#include "billing/billing_datasets.h"
#include "collection/collection_datasets.h"
#include "collection/collection_rate.h"
#include "collection/fee_statements.h"
#include "estate/estate_datasets.h"
#include "storage/dataset.h"
#include "storage/statement.h"
#include "storage/transaction.h"
#include "support/test_db.h"

#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace {

// A file shaped like ten years of a large estate, in small: 60 houses in 3 estates of 2 buildings,
// one fee row per house and month for 120 months, the item turning with house and month among
// four; about 2 in 100 rows unpaid, scattered over the years, and the whole last month; a receipt
// of its own for every paid row, one in twenty discounted; the houses on record. Without planner
// statistics and with them (ANALYZE of this file): the plans must not hang on either.
class HistoryPlansTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        if (db.conn().isServer()) GTEST_SKIP() << "the server plans its statements itself";
        Transaction tx(db.conn());
        Statement(db.conn(), QStringLiteral(
            "with recursive h(i) as (select 0 union all select i+1 from h where i<59) "
            "insert into [房屋信息] ([门牌号],[小区编号],[楼宇编号],[业主名称],[手机]) "
            "select 'H'||i,'X'||(i/20),'L'||(i/10),'业主'||i,'1390000'||i from h")).exec();
        Statement(db.conn(), QStringLiteral(
            "with recursive h(i) as (select 0 union all select i+1 from h where i<59),"
            " m(j) as (select 0 union all select j+1 from m where j<119) "
            "insert into [物业费明细] ([所属小区],[所属楼宇],[门牌号],[业主姓名],[费项名称],[应交费用],[上次日期],"
            "[本次日期],[交费限期],[是否已缴],[交费日期],[单据编号]) "
            "select '小区'||(i/20),'楼'||(i/10),'H'||i,'业主'||i,"
            "case (i+j)%4 when 0 then '物业管理费' when 1 then '卫生费' when 2 then '水费' else '电费' end,"
            "100+i%7,date('2017-01-01','+'||j||' months'),"
            "date('2017-01-01','+'||(j+1)||' months','-1 day'),date('2017-01-01','+'||(j+1)||' months','+9 days'),"
            "p,case when p then date('2017-01-01','+'||(j+1)||' months','+'||(i%20)||' days')||' 10:00:00' end,"
            "case when p then 'SF'||j||'-'||i else '' end "
            "from (select i,j,case when j=119 or (i*7919+j*104729)%100<2 then 0 else 1 end as p from m, h)")).exec();
        Statement(db.conn(), QStringLiteral(
            "insert into [收款单] ([收费日期],[单据编号],[门牌号],[业主姓名],[费用金额],[实收金额],[优惠金额]) "
            "select [交费日期],[单据编号],[门牌号],[业主姓名],[应交费用],[应交费用],"
            "case when [编号]%20=0 then 5 else 0 end from [物业费明细] where [是否已缴]=1")).exec();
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

const QString kPeriodEnd = QStringLiteral("ix_物业费明细_期末收费率");

}  // namespace

TEST_P(HistoryPlansTest, TheChartsReadTheirIndexesAlone) {
    const QStringList texts = collection_rate::chartStatementTexts();
    ASSERT_EQ(texts.size(), 2);
    EXPECT_TRUE(plan(texts[0]).contains(QStringLiteral("USING COVERING INDEX ") + kPeriodEnd)) << plan(texts[0]).toStdString();
    EXPECT_TRUE(plan(texts[1]).contains(QStringLiteral("USING COVERING INDEX ix_物业费明细_欠费账龄"))) << plan(texts[1]).toStdString();
}

TEST_P(HistoryPlansTest, TheAgeingReadsTheUnpaidRowsOfTheRangeFromTheirIndexAlone) {
    const QStringList texts = collection_rate::statementTexts();
    ASSERT_EQ(texts.size(), 3);
    const QString p = plan(texts[2]);
    // Bounded on both sides by the period's start, not every unpaid row from the first day on.
    EXPECT_TRUE(p.contains(QStringLiteral("USING COVERING INDEX ix_物业费明细_欠费账龄 (是否已缴=? AND 上次日期>? AND 上次日期<?)")))
        << p.toStdString();
    EXPECT_TRUE(p.contains(QStringLiteral("USING INDEX ix_物业费明细_倒置期间 (上次日期>?)"))) << p.toStdString();
    EXPECT_FALSE(p.contains(QStringLiteral("SCAN TABLE 物业费明细"))) << p.toStdString();
}

TEST_P(HistoryPlansTest, AShortRangesDiscountsLookItsReceiptsUpAmongTheDiscountedOnes) {
    const QString p = plan(collection_rate::fileDiscountTexts().value(1));
    EXPECT_TRUE(p.contains(QStringLiteral("USING COVERING INDEX ") + kPeriodEnd + QStringLiteral(" (本次日期>? AND 本次日期<?)")))
        << p.toStdString();
    EXPECT_TRUE(p.contains(QStringLiteral("USING INDEX ix_物业费明细_倒置期间 (上次日期>?)"))) << p.toStdString();
    EXPECT_TRUE(p.contains(QStringLiteral("USING COVERING INDEX ix_收款单_优惠 (单据编号=?)"))) << p.toStdString();
    EXPECT_TRUE(p.contains(QStringLiteral("SEARCH TABLE 物业费明细 AS f USING INDEX ix_物业费明细_单据编号 (单据编号=?)")))
        << p.toStdString();
    EXPECT_FALSE(p.contains(QStringLiteral("SCAN TABLE"))) << p.toStdString();
}

TEST_P(HistoryPlansTest, ALongRangesDiscountsAreReadFromTheDiscountedReceiptsAlone) {
    const QString p = plan(collection_rate::fileDiscountTexts().value(0));
    EXPECT_TRUE(p.startsWith(QStringLiteral("SCAN TABLE 收款单 USING COVERING INDEX ix_收款单_优惠"))) << p.toStdString();
    EXPECT_TRUE(p.contains(QStringLiteral("SEARCH TABLE 物业费明细 AS f USING INDEX ix_物业费明细_单据编号 (单据编号=?)")))
        << p.toStdString();
    EXPECT_FALSE(p.contains(QStringLiteral("SCAN TABLE 物业费明细"))) << p.toStdString();
}

TEST_P(HistoryPlansTest, TheReportsRowsAreNeverLookedUpInTheTableRowByRow) {
    // A period bounded only in the past: through an index that lacks a column, every row would be
    // looked up in the table one by one, slower than reading the table once.
    for (const QString& sql : collection_rate::statementTexts()) {
        const QString p = plan(sql);
        EXPECT_FALSE(p.contains(QStringLiteral("USING INDEX ") + kPeriodEnd)) << p.toStdString();
    }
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

// The payment notices' list of every unpaid row and the list of the rows falling due (which the
// login's due-fee check asks only whether it has a row) read the unpaid rows by their paid state,
// never the paid history.
TEST_P(HistoryPlansTest, TheNoticesAndTheDueRowsReadOnlyTheUnpaidRows) {
    const QString notices = plan(ADODS_jftz(*db.dm)->sql());
    EXPECT_TRUE(notices.startsWith(QStringLiteral("SEARCH TABLE 物业费明细 USING INDEX ")) && notices.contains(QStringLiteral("(是否已缴=?)")))
        << notices.toStdString();
    const QString due = plan(ADOQ_dqyz(*db.dm)->sql());
    EXPECT_TRUE(due.contains(QStringLiteral("SEARCH TABLE 物业费明细 USING INDEX ix_物业费明细_是否已缴_交费限期 (是否已缴=? AND 交费限期<?)")))
        << due.toStdString();
    EXPECT_TRUE(due.contains(QStringLiteral("SEARCH TABLE 房屋信息 USING INDEX ix_房屋信息_门牌号 (门牌号=?)"))) << due.toStdString();
}

TEST_P(HistoryPlansTest, AHousesFeeRowsAreFoundByItsHouseNumber) {
    const QString sql = ADOQ_grfymx(*db.dm)->sql();
    EXPECT_TRUE(plan(sql).contains(QStringLiteral("USING INDEX ix_物业费明细_门牌号_是否已缴"))) << plan(sql).toStdString();
}

TEST_P(HistoryPlansTest, TheAmountsOfAnyRangeReadThePeriodEndIndexAloneAndTheReversedPeriodsApart) {
    // One statement for a day and for ten years: the index holds every column it reads.
    const QString p = plan(collection_rate::amountRowsText());
    EXPECT_TRUE(p.contains(QStringLiteral("USING COVERING INDEX ") + kPeriodEnd + QStringLiteral(" (本次日期>? AND 本次日期<?)")))
        << p.toStdString();
    EXPECT_TRUE(p.contains(QStringLiteral("USING INDEX ix_物业费明细_倒置期间 (上次日期>?)"))) << p.toStdString();
    EXPECT_FALSE(p.contains(QStringLiteral("SCAN TABLE"))) << p.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Statistics, HistoryPlansTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& i) { return i.param ? "Analyzed" : "Bare"; });
