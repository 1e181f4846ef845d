// Reminders: which reminders fall due on a day, the layout of their time text, the rebuild of
// today's list, the dialog's checks and writes, the list's filters and the due-fee owners.
#include "common/dates.h"
#include "estate/estate_datasets.h"
#include "services/services_datasets.h"
#include "storage/sql_helpers.h"
#include "services/reminders.h"
#include "storage/dataset.h"
#include "support/test_data.h"
#include "support/test_db.h"

#include <QAbstractItemModelTester>
#include <gtest/gtest.h>

#include "ui/dataset_model.h"

using namespace reminder;

namespace {

// Checks the reminder rules in two layers: isDue, composeTime and splitTime with literal values,
// then the rebuild, the editor and the lists on a test database. The stored time text links them.
// composeTime writes it in a layout that depends on the kind, splitTime takes it apart for an
// edit, and isDue decides from it whether a day is meant. The database tests start on 2024-04-30,
// a month's last day, so that a reminder for the 31st is not due at first.
struct DueCase {
    const char* kind;
    const char* time;
    QDate day;
    bool due;
};

TEST(ReminderDue, EachKindOnItsDaysOnly) {
    // The time of day plays no part: 00:00:00 and 23:59:59 are both due on 2024-05-06. The last
    // three rows hold an unknown kind, an empty text and one that is no date, and these simply
    // count as not due.
    const DueCase cases[] = {
        {"当次提醒", "2024-05-06 00:00:00", {2024, 5, 6}, true},
        {"当次提醒", "2024-05-06 23:59:59", {2024, 5, 6}, true},
        {"当次提醒", "2024-05-06 12:30:00", {2024, 5, 5}, false},
        {"当次提醒", "2024-05-06 12:30:00", {2024, 5, 7}, false},
        {"每天提醒", "08:00:00", {2024, 5, 6}, true},
        {"每天提醒", "23:59:59", {2023, 2, 28}, true},
        {"每月提醒", "06 09:00:00", {2024, 5, 6}, true},
        {"每月提醒", "06 09:00:00", {2024, 6, 6}, true},
        {"每月提醒", "06 09:00:00", {2024, 5, 7}, false},
        {"每月提醒", "31 09:00:00", {2024, 5, 31}, true},
        {"每月提醒", "31 09:00:00", {2024, 4, 30}, false},  // April has no 31st
        {"每月提醒", "31 09:00:00", {2024, 5, 1}, false},   // ... and it is not carried over
        {"每月提醒", "30 09:00:00", {2024, 2, 29}, false},
        {"每年提醒", "05-01 10:00:00", {2024, 5, 1}, true},
        {"每年提醒", "05-01 10:00:00", {2031, 5, 1}, true},
        {"每年提醒", "05-01 10:00:00", {2024, 5, 2}, false},
        {"每年提醒", "05-01 10:00:00", {2024, 1, 5}, false},  // day and month not swapped
        {"每年提醒", "02-29 10:00:00", {2024, 2, 29}, true},
        {"每年提醒", "02-29 10:00:00", {2023, 2, 28}, false},
        {"每年提醒", "02-29 10:00:00", {2023, 3, 1}, false},
        {"每周提醒", "08:00:00", {2024, 5, 6}, false},
        {"每月提醒", "", {2024, 5, 6}, false},
        {"每年提醒", "xx", {2024, 5, 6}, false},
    };
    for (const DueCase& c : cases)
        EXPECT_EQ(isDue(QString::fromUtf8(c.kind), QString::fromUtf8(c.time), c.day), c.due)
            << c.kind << " " << c.time << " on " << c.day.toString(Qt::ISODate).toStdString();
}

TEST(ReminderTime, ComposedAndSplitBackPerKind) {
    // The order is date, time, day, month, so the yearly text "03-07" is the 7th of March. Day and
    // month are given with one digit to show that they are padded to two.
    const TimeParts parts{"2024-05-06", "09:05:07", "7", "3"};
    EXPECT_EQ(composeTime(kOnce, parts), "2024-05-06 09:05:07");
    EXPECT_EQ(composeTime(kDaily, parts), "09:05:07");
    EXPECT_EQ(composeTime(kMonthly, parts), "07 09:05:07");
    EXPECT_EQ(composeTime(kYearly, parts), "03-07 09:05:07");
    // An unknown kind has no layout and gives an empty text.
    EXPECT_EQ(composeTime("其它", parts), "");

    // Parts that a kind's text does not contain are taken from these defaults. A daily text holds
    // the time alone, so date, day and month stay 2000-01-01, 01 and 01.
    const TimeParts defaults{"2000-01-01", "00:00:00", "01", "01"};
    EXPECT_EQ(splitTime(kOnce, "2024-05-06 09:05:07", defaults),
              (TimeParts{"2024-05-06", "09:05:07", "01", "01"}));
    EXPECT_EQ(splitTime(kDaily, "09:05:07", defaults), (TimeParts{"2000-01-01", "09:05:07", "01", "01"}));
    EXPECT_EQ(splitTime(kMonthly, "31 09:05:07", defaults), (TimeParts{"2000-01-01", "09:05:07", "31", "01"}));
    EXPECT_EQ(splitTime(kYearly, "12-25 18:00:00", defaults), (TimeParts{"2000-01-01", "18:00:00", "25", "12"}));
}

class RemindersTest : public ::testing::Test {
protected:
    void SetUp() override { setTodayForTesting(QDate(2024, 4, 30)); }
    void TearDown() override { setTodayForTesting({}); }

    TzavuriDMForm& dm() { return *db.dm; }
    // Inserts the row directly, past the editor and its checks, so a list that is already open has
    // to be reopened to show it. The fixed contact 138 and content 回访 are what the test of the
    // copied columns expects.
    void addReminder(const QString& who, const QString& kind, const QString& time) {
        runSql(db.conn(),
               "insert into [事件提醒] ([提醒对象],[联系方式],[提醒类型],[提醒时间],[提醒内容]) "
               "values(:a,'138',:b,:c,'回访')",
               {{"a", who}, {"b", kind}, {"c", time}});
    }
    // Sorted by object, which is why the rebuild test gives its names a leading letter: the
    // expected order is then plain.
    QStringList todaysList() {
        return readTexts(db.conn(), "select [提醒对象] from [每日提醒] order by [提醒对象]");
    }

    TestDatabase db;
};

TEST_F(RemindersTest, RebuildLeavesExactlyTodaysReminders) {
    // A leftover from an earlier day, which the rebuild has to remove.
    runSql(db.conn(), "insert into [每日提醒] ([提醒对象]) values('昨天的')");
    addReminder("A当次", kOnce, "2024-04-30 18:00:00");
    addReminder("B昨天", kOnce, "2024-04-29 18:00:00");
    addReminder("C每天", kDaily, "07:00:00");
    addReminder("D每月30", kMonthly, "30 07:00:00");
    addReminder("E每月31", kMonthly, "31 07:00:00");
    addReminder("F每年", kYearly, "04-30 07:00:00");
    addReminder("G每年", kYearly, "05-01 07:00:00");

    // The count returned is that of the due rows. On 2024-04-30 A, C, D and F are due; B was
    // yesterday, E waits for a 31st and G for 1 May.
    EXPECT_EQ(rebuildTodaysReminders(dm()), 4);
    const QStringList expected{"A当次", "C每天", "D每月30", "F每年"};
    EXPECT_EQ(todaysList(), expected);
    // The copies carry all five columns.
    EXPECT_EQ(readTexts(db.conn(), "select [联系方式]||'/'||[提醒类型]||'/'||[提醒时间]||'/'||[提醒内容] "
                                   "from [每日提醒] where [提醒对象]='F每年'"),
              QStringList{"138/每年提醒/04-30 07:00:00/回访"});
    // The window's list is open over the rebuilt rows, ordered by 提醒对象.
    ASSERT_TRUE(ADODS_mrtx(dm())->isOpen());
    EXPECT_EQ(ADODS_mrtx(dm())->recordCount(), 4);
    EXPECT_EQ(ADODS_mrtx(dm())->value(0, "提醒对象").toString(), "A当次");
    ui::DatasetModel model;
    model.setDataset(ADODS_mrtx(dm()));
    // Model and tester live until the test ends, so the rebuilds below run with a model attached
    // to the list.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);

    // Twice on the same day: the same list; after a deletion the reminder is gone.
    rebuildTodaysReminders(dm());
    EXPECT_EQ(todaysList(), expected);
    runSql(db.conn(), "delete from [事件提醒] where [提醒对象]='C每天'");
    rebuildTodaysReminders(dm());
    EXPECT_EQ(todaysList(), (QStringList{"A当次", "D每月30", "F每年"}));

    // Next day: the 31st monthly one and the yearly 05-01 one.
    setTodayForTesting(QDate(2024, 5, 31));
    addReminder("H每年", kYearly, "05-31 07:00:00");
    // On 2024-05-31 the monthly 31 and the new yearly 05-31 match. A, D, F and G belong to other
    // days, and C was deleted above.
    rebuildTodaysReminders(dm());
    EXPECT_EQ(todaysList(), (QStringList{"E每月31", "H每年"}));
}

TEST_F(RemindersTest, RebuildWithNothingDueEmptiesTheList) {
    runSql(db.conn(), "insert into [每日提醒] ([提醒对象]) values('旧')");
    addReminder("X", kOnce, "2024-05-01 08:00:00");
    // X falls due a day later. Even with nothing to copy, the old row must go and the list must be
    // open, so that a window can show it empty.
    EXPECT_EQ(rebuildTodaysReminders(dm()), 0);
    EXPECT_TRUE(todaysList().isEmpty());
    EXPECT_TRUE(ADODS_mrtx(dm())->isOpen());
}

TEST_F(RemindersTest, DialogChecksItsTextsAndWritesTheComposedTime) {
    ReminderList list(dm());
    list.openWindow();
    ReminderEditor ed(dm());
    // Starting an add presets the kind to the one-off one and the date, day and month from today,
    // which gives 2024-04-30, 30 and 04.
    ed.startAdd(Opener::Window);
    EXPECT_EQ(ed.values().kind, kOnce);
    EXPECT_EQ(ed.values().parts.date, "2024-04-30");
    EXPECT_EQ(ed.values().parts.day, "30");
    EXPECT_EQ(ed.values().parts.month, "04");

    struct Check {
        QString object, contact, content, message;
        Field focus;
    };
    const Check checks[] = {
        {"  ", "1", "x", "请填写提醒对象！", ReminderField::Object},
        {"张", " ", "x", "请填写联系方式！", ReminderField::Contact},
        {"张", "1", "\n ", "请填写提醒内容！", ReminderField::Content},
    };
    // values() gives access to the editor's own values, so each case overwrites the three texts of
    // the one before. Blanks and line breaks alone count as empty, and a refused save leaves the
    // table without a row.
    for (const Check& c : checks) {
        ed.values().object = c.object;
        ed.values().contact = c.contact;
        ed.values().content = c.content;
        const Outcome o = ed.save();
        EXPECT_FALSE(o.ok);
        EXPECT_EQ(o.icon, MessageIcon::Warning);
        EXPECT_EQ(o.message, c.message);
        EXPECT_EQ(o.focus, c.focus);
    }
    EXPECT_EQ(list.list()->recordCount(), 0);

    // The yearly kind uses day "1" and month "5" for "05-01 08:00:00" and ignores the date
    // 2024-04-30. The three texts are stored without their outer blanks.
    ed.values() = {" 张三 ", " 138 ", kYearly, {"2024-04-30", "08:00:00", "1", "5"}, " 生日 "};
    ASSERT_TRUE(ed.save().ok);
    // The test does not reopen the list here, so the save itself has to bring the new row into it.
    ASSERT_EQ(list.list()->recordCount(), 1);
    EXPECT_EQ(list.list()->field("提醒对象").toString(), "张三");
    EXPECT_EQ(list.list()->field("联系方式").toString(), "138");
    EXPECT_EQ(list.list()->field("提醒时间").toString(), "05-01 08:00:00");
    EXPECT_EQ(list.list()->field("提醒内容").toString(), "生日");

    // Edit: the row's time is split back, and the update touches that row only.
    addReminder("李四", kDaily, "07:00:00");
    // The row for 李四 went in by direct SQL, so the list is reopened. startEdit then reads the
    // current row, which is that of 张三.
    list.reopen();
    ASSERT_TRUE(ed.startEdit(Opener::Window, list.list()));
    EXPECT_TRUE(ed.isEditing());
    EXPECT_EQ(ed.values().kind, kYearly);
    EXPECT_EQ(ed.values().parts.month, "05");
    EXPECT_EQ(ed.values().parts.day, "01");
    EXPECT_EQ(ed.values().parts.time, "08:00:00");
    // With the monthly kind the month 05 is dropped and the text becomes "31 08:00:00".
    ed.values().kind = kMonthly;
    ed.values().parts.day = "31";
    ASSERT_TRUE(ed.save().ok);
    EXPECT_EQ(readTexts(db.conn(), "select [提醒对象]||'/'||[提醒类型]||'/'||[提醒时间] from [事件提醒] order by [编号]"),
              (QStringList{"张三/每月提醒/31 08:00:00", "李四/每天提醒/07:00:00"}));
}

TEST_F(RemindersTest, DialogFromTheDashboardReopensTheOwnersList) {
    addReminder("王五", kDaily, "07:00:00");
    addReminder("别人", kDaily, "07:00:00");
    ReminderEditor ed(dm());
    // The name passed in fills the object, which the test never sets, so the save gets past the
    // check for an empty one.
    ed.startAdd(Opener::Dashboard, "王五");
    ed.values().contact = "139";
    ed.values().content = "收费";
    ASSERT_TRUE(ed.save().ok);
    Dataset* mine = ADOQ_sjtxtxdx(dm());
    ASSERT_TRUE(mine->isOpen());
    // The row inserted at the start and the one just saved are listed; the one for 别人 is not.
    EXPECT_EQ(mine->recordCount(), 2);
    for (int r = 0; r < mine->recordCount(); ++r) EXPECT_EQ(mine->value(r, "提醒对象").toString(), "王五");
}

TEST_F(RemindersTest, ListFiltersByKindAndLiteralObjectText) {
    addReminder("张三", kDaily, "07:00:00");
    addReminder("张三丰", kMonthly, "01 07:00:00");
    addReminder("李%四", kDaily, "07:00:00");
    ReminderList list(dm());
    list.openWindow();
    EXPECT_EQ(list.list()->recordCount(), 3);
    list.filterByKind(kDaily);
    EXPECT_EQ(list.list()->recordCount(), 2);
    // Kind and text both apply: 张三丰 contains the text but is monthly, so one row is left.
    list.search(kDaily, " 张三 ");
    ASSERT_EQ(list.list()->recordCount(), 1);
    EXPECT_EQ(list.list()->field("提醒对象").toString(), "张三");
    // As a wildcard "%" would match all three names; taken literally it finds the one that
    // contains it.
    list.search(kAllKinds, "%");
    ASSERT_EQ(list.list()->recordCount(), 1);
    EXPECT_EQ(list.list()->field("提醒对象").toString(), "李%四");
    // An empty text sets no condition.
    list.search(kAllKinds, "");
    EXPECT_EQ(list.list()->recordCount(), 3);

    const Outcome ask = list.prepareDelete();
    EXPECT_EQ(ask.icon, MessageIcon::Question);
    EXPECT_EQ(ask.message, "删除后将不能恢复！真的要删除？");
    list.deleteCurrent();
    EXPECT_EQ(readTexts(db.conn(), "select count(*) from [事件提醒]"), QStringList{"2"});
    list.closeWindow();
    EXPECT_FALSE(list.list()->isOpen());
    // A closed list has no current row, so the request stops with no question and no text.
    EXPECT_FALSE(list.prepareDelete().ok);
    EXPECT_TRUE(list.prepareDelete().message.isEmpty());
}

TEST_F(RemindersTest, DueOwnersWithinTheDays) {
    TestData data(db.conn());
    data.house("01-101").owner("张三").mobile("1390");
    // These lie around today, 2024-04-30. With 0 days the first two count, today's included; with
    // 10 days the limit is 2024-05-10, which adds two more and leaves out 2024-05-11.
    const char* deadlines[] = {"2024-04-20", "2024-04-30", "2024-05-01", "2024-05-10", "2024-05-11"};
    int fen = 1001;
    for (const char* d : deadlines)
        data.fee("01-101", "物业费").in("青禾", "1号楼").owner("张三").amount(Money::fromFen(fen++)).deadline(d).paid(false);
    // Overdue but paid, so it must not appear in any of the counts below.
    data.fee().house("01-101").amount("5").deadline("2024-04-01").paid(true);
    data.build();

    openDueOwners(dm(), 0);
    // This pointer is fetched once: later calls of openDueOwners refill the same dataset.
    Dataset* ds = ADOQ_dqyz(dm());
    EXPECT_EQ(ds->recordCount(), 2);
    EXPECT_EQ(ds->value(0, "联系电话").toString(), "1390");
    openDueOwners(dm(), 10);
    EXPECT_EQ(ds->recordCount(), 4);
    // An empty text means 0 days, so the list shrinks back to two rows. Text that is no number
    // gives 0 as well, and blanks around a number are ignored.
    openDueOwners(dm(), dueDaysFromText(""));
    EXPECT_EQ(ds->recordCount(), 2);
    EXPECT_EQ(dueDaysFromText(" 12 "), 12);
    EXPECT_EQ(dueDaysFromText("abc"), 0);
}

}  // namespace
