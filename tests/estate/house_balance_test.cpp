// A house's balance as money to the fen and its moves.
#include "estate/house_account.h"
#include "storage/errors.h"
#include "storage/zavuriDM.h"
#include "support/qt_printers.h"
#include "support/test_data.h"
#include "support/test_db.h"

#include <gtest/gtest.h>

namespace {

// Googletest builds a new fixture for each test, so both tests start from 12.50 for 01-101 and an
// empty balance for 01-102, whatever the other one moved.
class HouseBalanceTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestData data(db.conn());
        data.house("01-101").owner("张三").balance("12.50");
        data.house("01-102").owner("李四");  // no balance written: an empty balance
        data.build();
    }
    Money balance(const char* house) { return houseBalance(db.conn(), QString::fromUtf8(house)); }
    static Money yuan(const char* text) { return TestData::yuan(text); }

    TestDatabase db;
};

TEST_F(HouseBalanceTest, MovesAddToTheFenAndAnEmptyBalanceIsZero) {
    EXPECT_EQ(balance("01-102"), Money());
    struct Case {
        const char* house;
        const char* by;
        const char* before;
        const char* after;
    };
    // The rows run in order on one database, and each starts where the last move of that house
    // ended: 12.50, 12.60, 12.80, then -7.20.
    const Case cases[] = {
        {"01-101", "0.10", "12.50", "12.60"},
        {"01-101", "0.20", "12.60", "12.80"},   // 0.1 + 0.2 as doubles would drift
        {"01-101", "-20.00", "12.80", "-7.20"},  // a balance may go below zero
        {"01-102", "-0.01", "0.00", "-0.01"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.house) + " " + c.by);
        // The move reports the balance before and after; reading it again below shows that the
        // reported amount was also stored.
        const BalanceMove m = moveHouseBalance(db.conn(), QString::fromUtf8(c.house), yuan(c.by));
        EXPECT_EQ(m.before, yuan(c.before));
        EXPECT_EQ(m.after, yuan(c.after));
        EXPECT_EQ(balance(c.house), yuan(c.after));
    }
}

TEST_F(HouseBalanceTest, AMoveOfAHouseThatIsGoneThrowsBeforeItWritesAnything) {
    // The change counter of the house table is taken first. An unchanged balance alone would not
    // reveal a write that put back the same values; an unchanged counter does.
    const std::uint64_t changes = db.conn().changeCount(QStringLiteral("房屋信息"));
    try {
        moveHouseBalance(db.conn(), QStringLiteral("09-999"), yuan("5.00"));
        ADD_FAILURE() << "a balance was moved for a house that is not there";
    } catch (const AppError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("此房屋已不存在！"));
    }
    EXPECT_EQ(db.conn().changeCount(QStringLiteral("房屋信息")), changes);
    EXPECT_EQ(balance("01-101"), yuan("12.50"));
}

}  // namespace
