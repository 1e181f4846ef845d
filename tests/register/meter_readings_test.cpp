// Starting readings of the houses' own meters: one at a time in "初始化表读数" and all of a
// house at once after a move-in.
#include "register/house_readings.h"
#include "register/reading_init.h"

#include "common/money.h"
#include "property_fixture.h"
#include "storage/errors.h"
#include "support/refused_write.h"
#include "support/test_server.h"

namespace {

// Checks the two ways of setting the readings a house has in 费项当前读数. ReadingInit works from a
// window: a tree node picks the house, the current row of the work table picks the item, startInit
// fills a target from it, and applyReading asks, checks and replaces that one row. HouseReadings
// takes the whole house: prepare opens a work table, the test edits its rows, and save swaps all
// stored rows of the house for the listed ones, or cancel drops the edits. After each path the
// tests compare the database through stored() and the work table through listed().
class MeterReadingsTest : public PropertyRegisterTest {
protected:
    void SetUp() override {
        seedRegister();
        // Three items are charged by use and 03 by area, so a list of all metered items has 3
        // rows, not 4.
        addItem(QStringLiteral("01"), QStringLiteral("水费"), QStringLiteral("按使用量"));
        addItem(QStringLiteral("02"), QStringLiteral("电费"), QStringLiteral("按使用量"));
        addItem(QStringLiteral("03"), QStringLiteral("物业管理费"), QStringLiteral("按房屋面积"));
        addItem(QStringLiteral("04"), QStringLiteral("燃气费"), QStringLiteral("按使用量"));
        // 01-101: building B1 pays 04 (metered) and 03 (not); the house pays 02 and, like its
        // building, 04.
        TestData(conn())
            .buildingItem("E1", "B1", "04")
            .buildingItem("E1", "B1", "03")
            .houseItem("01-101", "B1", "E1", "02")
            .houseItem("01-101", "B1", "E1", "04")
            .build();
        // Three decimals tell the stored value from the shown one: the table keeps 12.345 while
        // the lists show 12.35. A rounded value written back by mistake would be noticed.
        exec(QStringLiteral("insert into [费项当前读数] values('01-101','04',12.345)"));
        exec(QStringLiteral("insert into [费项当前读数] values('01-101','01',77)"));  // no longer paid
        // A reading of another house, to show that writes for 01-101 stay within that house.
        exec(QStringLiteral("insert into [费项当前读数] values('02-101','01',55)"));
    }
    // Agrees to the confirmation, so that a refusal can only come from the reading itself.
    static bool yes(const QString&) { return true; }
    HouseTreeNode houseNode(const char* mph = "01-101") {
        HouseTreeNode n;
        n.level = 2;
        n.estateCode = QStringLiteral("E1");
        n.buildingCode = QStringLiteral("B1");
        n.buildingName = QStringLiteral("1号楼");
        n.houseNumber = QString::fromUtf8(mph);
        return n;
    }
    // Gives the rows in the order of the dataset, with readings rounded as the user sees them:
    // 12.345 becomes "04=12.35".
    QStringList listed(Dataset* ds) {
        QStringList out;
        for (int r = 0; r < ds->recordCount(); ++r)
            out << ds->value(r, QStringLiteral("费项编号")).toString() + QLatin1Char('=') +
                       formatMoney(ds->value(r, QStringLiteral("当前表读数")).toDouble());
        return out;
    }
    // Reads the table directly instead of through a dataset, so it sees what was really written,
    // without rounding to two decimals. Sorting by code keeps the comparison independent of the
    // order of the inserts.
    QStringList stored(const char* mph) {
        QStringList out;
        Statement st(conn(), QStringLiteral("select [费项编号],[当前表读数] from [费项当前读数] where [门牌号]=:mph "
                                            "order by [费项编号]"));
        st.bind(QStringLiteral("mph"), QString::fromUtf8(mph));
        // A reading kept as a text instead of a number shows in quotes.
        while (st.step()) {
            const QVariant v = st.value(1);
            out << st.value(0).toString() + QLatin1Char('=') +
                       (v.typeId() == QMetaType::QString ? QLatin1Char('\'') + v.toString() + QLatin1Char('\'')
                                                         : QString::number(v.toDouble()));
        }
        return out;
    }
};

TEST_F(MeterReadingsTest, HouseListsItsMeteredItemsOnceBuildingsFirst) {
    ReadingInit init(dm());
    init.openWindow();
    EXPECT_EQ(init.caption(), cshds_messages::kCaption);
    EXPECT_FALSE(init.showsHouse());
    EXPECT_EQ(init.gridDataset()->recordCount(), 3) << "all metered items";

    init.selectNode(houseNode());
    ASSERT_TRUE(init.showsHouse());
    EXPECT_EQ(init.houseNumber(), QStringLiteral("01-101"));
    // 04 comes from both the building and the house but is listed once. 02 has no stored row and
    // starts at 0.00, 01 has a reading but is no longer paid, and 03 is not metered.
    EXPECT_EQ(listed(init.workTable()), (QStringList{"02=0.00", "04=12.35"}));
    // The work table is ordered by code; the list of items keeps the building's first.
    const std::vector<MeteredItem> items = meteredItemsOfHouse(dm(), QStringLiteral("01-101"), QStringLiteral("B1"));
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].code, QStringLiteral("04"));
    EXPECT_EQ(items[1].code, QStringLiteral("02"));
    // The caption follows the current row: row 0 is 02 (电费), and moving to row 1 gives 04 (燃气费).
    EXPECT_EQ(init.caption(), QStringLiteral("初始化房屋 01-101 电费表读数"));
    init.workTable()->moveTo(1);
    EXPECT_EQ(init.caption(), QStringLiteral("初始化房屋 01-101 燃气费表读数"));

    // A building node shows all metered items again and forgets the house.
    HouseTreeNode b = houseNode();
    // The copied node still carries 01-101 as its house number. Only the level changes, so it is
    // the level that decides whether a house is shown.
    b.level = 1;
    init.selectNode(b);
    EXPECT_FALSE(init.showsHouse());
    EXPECT_TRUE(init.houseNumber().isEmpty());
    EXPECT_EQ(init.caption(), cshds_messages::kCaption);
    ReadingTarget target;
    const Outcome o = init.startInit(&target);
    EXPECT_EQ(o.message, cshds_messages::kChooseHouse);
    EXPECT_EQ(o.icon, MessageIcon::Warning);
}

TEST_F(MeterReadingsTest, SettingOneReadingReplacesExactlyOneRow) {
    ReadingInit init(dm());
    init.openWindow();
    init.selectNode(houseNode());
    init.workTable()->moveTo(1);
    ReadingTarget target;
    ASSERT_TRUE(init.startInit(&target).ok);
    EXPECT_EQ(target.itemCode, QStringLiteral("04"));
    // The target takes the rounded text of the list, not the stored 12.345.
    EXPECT_EQ(target.reading, QStringLiteral("12.35"));
    EXPECT_EQ(target.dialogCaption(), QStringLiteral("初始化燃气费表走量"));

    QString asked;
    // A declined question ends the call before anything is written; the lambda keeps the text that
    // was asked.
    EXPECT_FALSE(init.applyReading(target,
                 QStringLiteral("99"), [&](const QString& q) { asked = q; return false; }).ok);
    EXPECT_EQ(asked, cshds_messages::kConfirm);
    const Outcome bad = init.applyReading(target, QStringLiteral("."), yes);
    EXPECT_EQ(bad.message, cshds_messages::kReadingInvalid);
    EXPECT_EQ(bad.focus, ReadingField::Reading);
    // Neither the declined nor the invalid reading touched the row: it still has its third
    // decimal.
    EXPECT_EQ(stored("01-101"), (QStringList{"01=77", "04=12.345"}));

    ASSERT_TRUE(init.applyReading(target, QStringLiteral("150.5"), yes).ok);
    // Only the row of 04 is replaced. The reading of 01 survives although the house no longer pays
    // it, unlike with HouseReadings::save.
    EXPECT_EQ(stored("01-101"), (QStringList{"01=77", "04=150.5"}));
    EXPECT_EQ(listed(init.workTable()), (QStringList{"02=0.00", "04=150.50"}));
    // The work table shows the new value and is still on the same item, so the user does not lose
    // the place.
    EXPECT_EQ(init.workTable()->currentIndex(), 1);

    // 02 has no stored row yet, so here applyReading has to add one rather than replace it.
    init.workTable()->moveTo(0);
    ASSERT_TRUE(init.startInit(&target).ok);
    ASSERT_TRUE(init.applyReading(target, QStringLiteral(""), yes).ok) << "empty is 0";
    EXPECT_EQ(stored("01-101"), (QStringList{"01=77", "02=0", "04=150.5"}));
    EXPECT_EQ(stored("02-101"), QStringList{"01=55"});
}

TEST_F(MeterReadingsTest, MoveInReadingsStoreOneRowPerListedItem) {
    HouseReadings readings(dm());
    readings.prepare(QStringLiteral("01-101"));
    Dataset* ds = readings.workTable();
    ASSERT_TRUE(ds->isOpen());
    EXPECT_EQ(listed(ds), (QStringList{"02=0.00", "04=12.35"})) << "04 is paid both ways and listed once";
    EXPECT_EQ(ds->currentIndex(), 0);

    ds->setValue(0, ds->fieldIndex(QStringLiteral("当前表读数")), QStringLiteral("8.5"));
    ds->setValue(1, ds->fieldIndex(QStringLiteral("当前表读数")), QStringLiteral(""));  // posted as "0.00"
    ASSERT_TRUE(readings.save().ok);
    // save writes the rows of the work table as the complete set for the house, so a stored item
    // that is not listed disappears. Both texts arrive as numbers, the empty one as 0.
    EXPECT_EQ(stored("01-101"), (QStringList{"02=8.5", "04=0"})) << "the reading of 01 is gone";
    EXPECT_FALSE(ds->isOpen());
    EXPECT_EQ(stored("02-101"), QStringList{"01=55"});
}

TEST_F(MeterReadingsTest, MoveInReadingsRefuseATextThatIsNotANumber) {
    SKIP_ON_SERVER("on the server a text that is not a number is refused as it is typed (GridTest, FeeWindowsTest)");
    HouseReadings readings(dm());
    readings.prepare(QStringLiteral("01-101"));
    Dataset* ds = readings.workTable();
    // Only the second row is bad. The first is valid, yet it must not be stored on its own.
    ds->setValue(1, ds->fieldIndex(QStringLiteral("当前表读数")), QStringLiteral("."));
    const Outcome o = readings.save();
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(o.icon, MessageIcon::Error);
    EXPECT_EQ(o.message, QStringLiteral("“%1”的当前表读数必须是数字！").arg(QStringLiteral("燃气费")));
    EXPECT_TRUE(ds->isOpen()) << "the dialog stays open";
    // The old rows, that of 01 included, are all still there, so the refusal left no half-replaced
    // set.
    EXPECT_EQ(stored("01-101"), (QStringList{"01=77", "04=12.345"}));

    readings.cancel();
    EXPECT_FALSE(ds->isOpen());
    EXPECT_EQ(stored("01-101"), (QStringList{"01=77", "04=12.345"}));

    // A house without metered items gets an empty list; saving clears its readings.
    readings.prepare(QStringLiteral("02-101"));
    EXPECT_EQ(ds->recordCount(), 0);
    ASSERT_TRUE(readings.save().ok);
    EXPECT_TRUE(stored("02-101").isEmpty());
}

TEST_F(MeterReadingsTest, FailingReadingWritesLeaveTheStoredReadings) {
    // Only the insert for 04 is refused, the one for 02 would pass. The old readings can therefore
    // survive only if everything done for the house is undone together.
    refuseWrites(conn(), QStringLiteral("fail_i"), QStringLiteral("insert"), QStringLiteral("费项当前读数"), QStringLiteral("new.[费项编号]='04'"));
    HouseReadings readings(dm());
    readings.prepare(QStringLiteral("01-101"));
    EXPECT_THROW(readings.save(), DbError);
    EXPECT_EQ(stored("01-101"), (QStringList{"01=77", "04=12.345"}));

    ReadingInit init(dm());
    init.openWindow();
    init.selectNode(houseNode());
    init.workTable()->moveTo(1);
    ReadingTarget target;
    ASSERT_TRUE(init.startInit(&target).ok);
    // Replacing one reading has the same duty: when the new row fails, the old 12.345 must come
    // back.
    EXPECT_THROW(init.applyReading(target, QStringLiteral("3"), yes), DbError);
    EXPECT_EQ(stored("01-101"), (QStringList{"01=77", "04=12.345"}));
    EXPECT_EQ(listed(init.workTable()), (QStringList{"02=0.00", "04=12.35"}));
    // A transaction left open after the exception would swallow the next writes on this
    // connection.
    EXPECT_FALSE(conn().inTransaction());
}

}  // namespace
