// A fee row with a negative amount is never taken as money: a reading lower than the last is
// refused until the reading is mended, and a payment whose amount due is negative (credits
// alone) is refused for cash and for the prepaid balance alike. Nothing is written.
#include "collection/fee_collection.h"

#include "common/current_operator.h"
#include "common/dates.h"
#include "storage/dataset.h"
#include "storage/errors.h"
#include "storage/sql_helpers.h"
#include "storage/statement.h"
#include "storage/zavuriDM.h"
#include "support/test_data.h"
#include "support/test_db.h"

#include <gtest/gtest.h>

namespace {

const QString kHouse = QStringLiteral("01-101");

class NegativeFeeTest : public ::testing::Test {
protected:
    void SetUp() override {
        setTodayForTesting(QDate(2024, 3, 15));
        setCurrentOperator(QStringLiteral("王会计"));
        TestData data(conn());
        data.house(kHouse).in("E1", "B1").owner("张三").balance(Money());
        data.build();
        logic.prepare();
    }
    void TearDown() override { setTodayForTesting(QDate()); }

    Connection& conn() { return db.conn(); }
    void addFee(const char* item, double usage, double amount, const char* to) {
        TestData data(conn());
        data.fee(kHouse, item)
            .owner("张三")
            .cycle(1)
            .price(2.8)
            .usage(usage)
            .amount(Money::fromDouble(amount))
            .period("2024-02-01", to)
            .deadline(to)
            .ledger("档案")
            .recordedBy("录入")
            .paid(false)
            .receipt("");
        data.build();
    }
    QVariant scalar(const char* sql) { return Statement(conn(), QString::fromUtf8(sql)).scalar(); }

    TestDatabase db;
    FeeCollection logic{*db.dm};
};

struct Case {
    const char* name;
    const char* method;
    bool withPositiveRow;  // a 物业费 row of 30.00 ticked beside the negative one
    bool creditRow;        // the negative row is a credit (positive usage), not a lower reading
    const char* refusal;   // empty: the payment goes on
};

TEST_F(NegativeFeeTest, ANegativeRowIsRefusedUnlessItIsACreditAgainstMore) {
    const Case cases[] = {
        {"lower reading, cash", "现金", false, false, "水费（2024-02-29）的应交费用 -7.00 元为负数，请先更正读数！"},
        {"lower reading, prepaid", "预收款", false, false, "水费（2024-02-29）的应交费用 -7.00 元为负数，请先更正读数！"},
        {"lower reading beside a fee", "现金", true, false, "水费（2024-02-29）的应交费用 -7.00 元为负数，请先更正读数！"},
        {"credit alone, cash", "现金", false, true, "应收金额 -7.00 元为负数，不能收款！请先更正为负数的费用。"},
        {"credit alone, prepaid", "预收款", false, true, "应收金额 -7.00 元为负数，不能收款！请先更正为负数的费用。"},
        {"credit beside a fee", "现金", true, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        runSql(conn(), QStringLiteral("delete from [物业费明细]"));
        addFee("水费", c.creditRow ? 2.5 : -2.5, -7.00, "2024-02-29");
        if (c.withPositiveRow) addFee("物业费", 1, 30.00, "2024-02-29");
        logic.loadHouse(kHouse);
        logic.setMethod(QString::fromUtf8(c.method));
        logic.setAmount(Money::fromFen(3000));
        const Outcome checked = logic.checkPayment();
        const QString refusal = QString::fromUtf8(c.refusal);
        if (refusal.isEmpty()) {
            EXPECT_TRUE(checked.ok) << checked.message.toStdString();
            continue;
        }
        EXPECT_FALSE(checked.ok);
        EXPECT_EQ(checked.icon, MessageIcon::Error);
        EXPECT_EQ(checked.message, refusal);
        // The payment itself refuses it too, and writes nothing.
        EXPECT_THROW(logic.pay(QStringLiteral("青禾物业")), AppError);
        EXPECT_EQ(scalar("select count(*) from [收款单]").toInt(), 0);
        EXPECT_EQ(scalar("select count(*) from [物业费明细] where [是否已缴]=1").toInt(), 0);
        EXPECT_DOUBLE_EQ(scalar("select [帐户余额] from [房屋信息]").toDouble(), 0);
    }
}

TEST_F(NegativeFeeTest, TheFeeBesideALowerReadingIsPaidOnceTheReadingIsUnticked) {
    addFee("水费", -2.5, -7.00, "2024-02-29");
    addFee("物业费", 1, 30.00, "2024-02-29");
    logic.loadHouse(kHouse);
    Dataset* list = logic.workList();
    for (int r = 0; r < list->recordCount(); ++r)
        if (list->value(r, QStringLiteral("费项名称")).toString() == QStringLiteral("水费")) logic.toggle(r);
    logic.setMethod(QStringLiteral("现金"));
    logic.setAmount(Money::fromFen(3000));
    ASSERT_TRUE(logic.checkPayment().ok);
    logic.pay(QStringLiteral("青禾物业"));
    EXPECT_DOUBLE_EQ(scalar("select [实收金额] from [收款单]").toDouble(), 30.00);
    EXPECT_EQ(scalar("select count(*) from [物业费明细] where [是否已缴]=0").toInt(), 1);
}

}  // namespace
