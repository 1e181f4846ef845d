// A month of the office from end to end on a demonstration register: fees generated for every
// owned house, one house pays in cash, the day's receipts add up, and a reversal puts it back.
#include "billing/billing_datasets.h"
#include "billing/fee_batch.h"
#include "collection/collected_queries.h"
#include "collection/fee_collection.h"
#include "common/current_operator.h"
#include "common/dates.h"
#include "register/demo_register.h"
#include "storage/statement.h"
#include "storage/zavuriDM.h"
#include "support/qt_printers.h"
#include "support/test_db.h"

#include <gtest/gtest.h>

namespace {

class MonthFlowTest : public ::testing::Test {
protected:
    void SetUp() override {
        setTodayForTesting(QDate(2026, 12, 5));
        setCurrentOperator(QStringLiteral("超级用户"));
        fillDemoRegister(db.conn(), 60);
    }
    void TearDown() override {
        setTodayForTesting(QDate());
        setCurrentOperator(QString());
    }
    QVariant scalar(const QString& sql) { return Statement(db.conn(), sql).scalar(); }
    QVariant scalarFor(const QString& sql, const QString& house) {
        Statement st(db.conn(), sql);
        st.bind(QStringLiteral("mph"), house);
        return st.scalar();
    }

    TestDatabase db;
};

}  // namespace

TEST_F(MonthFlowTest, GenerateCollectReportAndReverse) {
    // 物业管理费 by floor area, 1.20 a square metre, for every owned house of the register.
    FeeBatch batch(*db.dm);
    batch.prepare();
    batch.selectItem(scwyf_text::kFeeRoot, QStringLiteral("物业管理费"));
    const FeePeriod period{QStringLiteral("2026-12-01"), QStringLiteral("2026-12-31"), QStringLiteral("2027-01-31")};
    batch.generateFixed(period);
    const int owned = scalar(QStringLiteral("select count(*) from [房屋信息] where [业主名称]<>''")).toInt();
    ASSERT_EQ(ADODS_tmpwyfwb(*db.dm)->recordCount(), owned);
    ASSERT_TRUE(batch.save(QStringLiteral("物业管理费wb261205"), QString()).ok);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from [物业费明细] where [是否已缴]=0")).toInt(), owned);
    // Each amount is the house's area × 1.20 rounded to the fen.
    EXPECT_EQ(scalar(QStringLiteral(
                  "select count(*) from [物业费明细] f, [房屋信息] h where f.[门牌号]=h.[门牌号] "
                  "and abs(f.[应交费用] - round(h.[房屋面积]*1.2, 2)) > 0.0001")).toInt(), 0);

    // The first house pays everything it owes, in cash.
    const QString house = scalar(QStringLiteral("select [门牌号] from [物业费明细] order by [门牌号] limit 1")).toString();
    const double owed = scalarFor(QStringLiteral("select [应交费用] from [物业费明细] where [门牌号]=:mph"), house).toDouble();
    FeeCollection collection(*db.dm);
    collection.prepare();
    collection.loadHouse(house);
    collection.selectAll();
    collection.setMethod(QStringLiteral("现金"));
    collection.setAmount(collection.figures().due);
    ASSERT_TRUE(collection.checkPayment().ok) << collection.checkPayment().message.toStdString();
    const PaymentResult paid = collection.pay(QStringLiteral("青禾物业服务有限公司"));
    EXPECT_EQ(paid.receiptNumber, QStringLiteral("SF2612050001"));
    EXPECT_EQ(scalarFor(QStringLiteral("select [单据编号] from [物业费明细] where [门牌号]=:mph"), house).toString(),
              paid.receiptNumber);

    // The day's receipts: one, for exactly what the house owed.
    ReceiptQuery receipts(*db.dm);
    receipts.query(QDate(2026, 12, 5), QDate(2026, 12, 5), ReceiptQuery::allOperators(), ReceiptQuery::allMethods(), QString());
    const ReceiptTotals totals = receiptTotals(*receipts.receipts());
    EXPECT_EQ(totals.count, 1);
    EXPECT_EQ(totals.paid, Money::fromDouble(owed));
    EXPECT_EQ(totals.discounts, Money());

    // Reversed from the query: the row is unpaid again and no receipt is left.
    ASSERT_EQ(receipts.currentNumber(), paid.receiptNumber);
    receipts.reverseCurrent(QStringLiteral("收错"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from [收款单]")).toInt(), 0);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from [物业费明细] where [是否已缴]=0")).toInt(), owned);
}
