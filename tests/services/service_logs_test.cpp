// The four service logs: daily numbers, the period and filters of the lists, the mandatory
// fields, the repair costs, modify and delete, printing, and the owner dashboard's dialogs.
#include "services/repair_log_window.h"
#include "services/patrol_log_window.h"
#include "services/cleaning_log_window.h"
#include "services/suggestion_log_window.h"

#include "common/dates.h"
#include "common/money.h"
#include "reports/report_form.h"
#include "services/services_datasets.h"
#include "services/services_reports.h"
#include "storage/dataset.h"
#include "storage/statement.h"
#include "storage/transaction.h"
#include "support/test_data.h"
#include "support/test_db.h"
#include "ui/date_edit.h"
#include "ui/dataset_model.h"
#include "ui/message_box.h"
#include "ui/modal.h"
#include "ui/striped_grid.h"
#include "support/test_server.h"

#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimeEdit>
#include <gtest/gtest.h>

namespace {

using K = ServiceLogKind;

// Fixture for tests that work at three levels on one test database: the record editor that saves,
// the list that queries, and the windows and dialogs on top of them. Dialogs run through a modal
// handler that each test installs, so the handler plays the user and its return value ends the
// dialog.
class ServiceLogTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The pinned day goes into the service numbers, as 240315, and ends the default list
        // period, which runs from 2024-03-01 to 2024-03-15.
        setTodayForTesting(QDate(2024, 3, 15));
        // Stands in for the message box: text and icon are kept for the test to inspect, and a
        // question gets the current value of answer. The lambda captures this, so it must not
        // outlive the fixture.
        ui::setMessageHandler([this](MessageIcon icon, const QString& text, bool) {
            messages << text;
            icons.push_back(icon);
            return answer;
        });
        // The second owner's name holds an apostrophe, which would end an SQL literal early if it
        // were pasted into a statement unescaped.
        TestData data(db.conn());
        data.house("01-101").owner("张三").phone("0571-1").mobile("139");
        data.house("02-101").owner("李'四").phone("0571-2").mobile("138");
        data.build();
    }
    // The day and both handlers are set through free functions and outlast the fixture. The
    // handlers capture the fixture or locals of a test, so leaving one installed would give the
    // next test dangling references.
    void TearDown() override {
        setTodayForTesting({});
        ui::setMessageHandler({});
        ui::setModalHandler({});
    }

    TzavuriDMForm& dm() { return *db.dm; }
    void exec(const QString& sql) { Statement(db.conn(), sql).exec(); }
    QVariant scalar(const QString& sql) { return Statement(db.conn(), sql).scalar(); }
    // The table name is spliced into the text because SQL takes no bound parameter in place of a
    // table name.
    qlonglong rows(const ServiceLogDef& d) {
        return scalar(QStringLiteral("select count(*) from [%1]").arg(d.table)).toLongLong();
    }

    // A new record that passes every check of its log.
    static ServiceRecord complete(ServiceRecordEditor& ed) {
        ServiceRecord r = ed.startAdd();
        // Goes by the log's own definition, so a field that becomes mandatory later is filled here
        // without a change. What startAdd() proposed for the other fields stays as it is.
        for (const MandatoryField& m : ed.def().mandatory) r[m.column] = QStringLiteral("填写");
        return r;
    }
    // Saves one record through the editor and returns the number it was really stored under.
    // save() writes that number back into the record it is given, so r is read after the call.
    // Without a date the record keeps the one proposed by startAdd().
    QString addRecord(K kind, const QString& date = {}) {
        ServiceRecordEditor ed(dm(), kind);
        ServiceRecord r = complete(ed);
        const ServiceLogDef& d = serviceLog(kind);
        // A log whose date column also holds a time gets a full value: "2024-03-01" becomes
        // "2024-03-01 08:00:00". The other logs take the bare date.
        if (!date.isEmpty()) r[d.dateColumn] = d.dateTime ? date + QStringLiteral(" 08:00:00") : date;
        const Outcome o = ed.save(r);
        // EXPECT rather than ASSERT, because a fatal assertion returns without a value and does
        // not compile in a method that returns a QString.
        EXPECT_TRUE(o.ok) << o.message.toStdString();
        return r.value(d.numberColumn);
    }

    // GoogleTest builds a new fixture object for each test, so each one starts on its own
    // TestDatabase and can expect its first number of the day to end in 0001.
    TestDatabase db;
    QStringList messages;
    std::vector<MessageIcon> icons;
    // The reply to a yes/no question. A test sets it to false before an action to play a user who
    // declines.
    bool answer = true;
};

// A number is the log's prefix, the day as yymmdd and a four-digit counter: BX + 240315 + 0001.
// The counter moves only because each addRecord() stores a row.
TEST_F(ServiceLogTest, NumbersRunPerLogAndRestartEveryDay) {
    EXPECT_EQ(addRecord(K::Repairs), QStringLiteral("BX2403150001"));
    EXPECT_EQ(addRecord(K::Repairs), QStringLiteral("BX2403150002"));
    // Each log has its own series.
    EXPECT_EQ(addRecord(K::Suggestions), QStringLiteral("JY2403150001"));
    EXPECT_EQ(addRecord(K::Patrol), QStringLiteral("XC2403150001"));
    EXPECT_EQ(addRecord(K::Cleaning), QStringLiteral("BJ2403150001"));
    EXPECT_EQ(addRecord(K::Cleaning), QStringLiteral("BJ2403150002"));

    // With a new day the date part changes and the counter starts over: cleaning had reached 0002
    // on the 15th and gets 0001 on the 16th.
    setTodayForTesting(QDate(2024, 3, 16));
    for (K k : kServiceLogs) EXPECT_EQ(addRecord(k), serviceLog(k).prefix + QStringLiteral("2403160001"));
}

TEST_F(ServiceLogTest, ARecordDatedAnotherDayStillCountsForTodaysSeries) {
    // The number takes today's date whatever the record's date; the next number of the day
    // must not give it again.
    for (K k : kServiceLogs) {
        const QString prefix = serviceLog(k).prefix + QStringLiteral("240315");
        // The record is dated 1 March but numbered 240315 0001. Counting the records dated the
        // 15th would find none and hand out 0001 a second time.
        EXPECT_EQ(addRecord(k, QStringLiteral("2024-03-01")), prefix + QStringLiteral("0001"));
        // Asking for the next number reserves nothing: the add that follows still receives 0002.
        EXPECT_EQ(nextServiceNumber(dm(), k), prefix + QStringLiteral("0002"));
        EXPECT_EQ(addRecord(k), prefix + QStringLiteral("0002"));
    }
}

TEST_F(ServiceLogTest, TheNumberIsMadeAgainWhenAnAddIsSaved) {
    // Two editors with an add under way at the same time, as when two people fill in a repair
    // before either has saved.
    ServiceRecordEditor first(dm(), K::Repairs), second(dm(), K::Repairs);
    ServiceRecord a = complete(first);
    ServiceRecord b = complete(second);
    EXPECT_EQ(a.value("报修单号"), b.value("报修单号"));  // both forecast 0001
    ASSERT_TRUE(first.save(a).ok);
    // By now 0001 is taken, so the second save has to replace its forecast with 0002 instead of
    // storing a duplicate. Both records are checked after saving because save() updates them in
    // place.
    ASSERT_TRUE(second.save(b).ok);
    EXPECT_EQ(a.value("报修单号"), QStringLiteral("BX2403150001"));
    EXPECT_EQ(b.value("报修单号"), QStringLiteral("BX2403150002"));
}

TEST_F(ServiceLogTest, OnTheServerARecordIsSavedWhileAnotherWorkstationHoldsItsOwnRows) {
    // On the file engine the open transaction below would keep the second writer out altogether,
    // so the case can only be shown on the server.
    if (!testsOnServer()) GTEST_SKIP() << "one writer at a time on the file";
    TzavuriDMForm other;
    db.openAnother(other);
    // Waiting for the other workstation would end in a refusal.
    other.mainADOC.setBusyTimeout(1000);
    for (const K k : {K::Repairs, K::Suggestions, K::Patrol, K::Cleaning}) {
        const ServiceLogDef& d = serviceLog(k);
        SCOPED_TRACE(d.table.toStdString());
        const qlonglong before = rows(d);
        {
            // A payment-like transaction of workstation A: it holds the rows it wrote, uncommitted.
            Transaction held(db.conn(), Transaction::Lock::Rows);
            // exec() uses the same connection as the held transaction, so this changed house row
            // stays locked until the commit. Saving a service record must not need it.
            exec(QStringLiteral("update [房屋信息] set [帐户余额]=1 where [门牌号]='01-101'"));
            ServiceRecordEditor ed(other, k);
            ServiceRecord r = complete(ed);
            Outcome saved;
            // A wait that runs out arrives as an exception. Catching it turns it into a test
            // failure and still lets the commit below run, so that the remaining logs are tried
            // too.
            try {
                saved = ed.save(r);
            } catch (const std::exception& e) {
                ADD_FAILURE() << "waited for the other workstation: " << e.what();
            }
            EXPECT_TRUE(saved.ok) << saved.message.toStdString();
            held.commit();
        }
        // Compared with the count taken before the save, so the check doesn't depend on what the
        // table held earlier.
        EXPECT_EQ(rows(d), before + 1);
    }
    other.closeDatabase();
}

TEST_F(ServiceLogTest, MandatoryFieldsInTheirOrderWithWarningAndFocus) {
    for (K k : kServiceLogs) {
        const ServiceLogDef& d = serviceLog(k);
        ServiceRecordEditor ed(dm(), k);
        ServiceRecord r = ed.startAdd();
        // Fill the mandatory fields one after another (first with blanks only): each save
        // stops at the first one still empty and writes nothing.
        for (int i = 0; i < d.mandatory.size(); ++i) {
            // Blanks alone must count as empty. At i = 1 field 0 already holds text and field 1
            // only blanks, so the refusal has to name field 1; this is how the loop proves the
            // order of the checks.
            r[d.mandatory[i].column] = QStringLiteral("   ");
            // The attempt is made on a copy because save() may write into its argument, and r has
            // to carry only what this loop puts in it.
            ServiceRecord tried = r;
            const Outcome o = ed.save(tried);
            EXPECT_FALSE(o.ok) << d.table.toStdString();
            EXPECT_EQ(o.message, d.mandatory[i].message);
            EXPECT_EQ(o.icon, MessageIcon::Warning);
            EXPECT_EQ(o.focus, Field::column(d.mandatory[i].column));
            EXPECT_EQ(rows(d), 0);
            // The blanks around the text are there for the last check, which expects the stored
            // value without them.
            r[d.mandatory[i].column] = QStringLiteral(" 有 ");
        }
        ASSERT_TRUE(ed.save(r).ok) << d.table.toStdString();
        EXPECT_EQ(rows(d), 1);
        // Texts are stored trimmed.
        EXPECT_EQ(scalar(QStringLiteral("select [%1] from [%2]").arg(d.mandatory[0].column, d.table)).toString(),
                  QStringLiteral("有"));
    }
}

TEST_F(ServiceLogTest, RepairTotalIsTheSumOfTheCostsToTheFen) {
    struct Case {
        const char* material;
        const char* service;
        const char* total;
    };
    // The third case fixes the order of rounding: 1.005 becomes 1.01 and 2.675 becomes 2.68, which
    // adds up to 3.69, while rounding the raw sum 3.680 would give 3.68. An empty cost counts as
    // zero.
    const Case cases[] = {{"0.1", "0.2", "0.30"}, {"19.99", "0.01", "20.00"}, {"1.005", "2.675", "3.69"},
                          {"", "5", "5.00"},      {"0", "0", "0.00"}};
    for (const Case& c : cases) {
        // Leaves the table with just the row of this case, since the select below reads only the
        // first row it gets.
        exec(QStringLiteral("delete from [报修管理]"));
        ServiceRecordEditor ed(dm(), K::Repairs);
        ServiceRecord r = complete(ed);
        r[kMaterialCost] = QString::fromUtf8(c.material);
        r[kServiceCost] = QString::fromUtf8(c.service);
        ASSERT_TRUE(ed.save(r).ok);
        EXPECT_EQ(r.value(kTotalCost), QString::fromUtf8(c.total)) << c.material << " + " << c.service;
        Statement q(db.conn(), QStringLiteral("select [物资费用],[服务费用],[费用总和] from [报修管理]"));
        ASSERT_TRUE(q.step());
        // Compared as Money because the columns are read as doubles, where 0.1 + 0.2 is not
        // exactly 0.3.
        EXPECT_EQ(Money::fromDouble(q.value(0).toDouble()) + Money::fromDouble(q.value(1).toDouble()),
                  Money::fromDouble(q.value(2).toDouble()));
        EXPECT_EQ(Money::fromDouble(q.value(2).toDouble()).toString(), QString::fromUtf8(c.total));
    }

    ServiceRecordEditor ed(dm(), K::Repairs);
    ServiceRecord r = complete(ed);
    // Text that is not a number is refused rather than taken as zero, and the outcome points the
    // focus at the field to correct.
    r[kMaterialCost] = QStringLiteral("1.2.3");
    const Outcome bad = ed.save(r);
    EXPECT_FALSE(bad.ok);
    EXPECT_EQ(bad.focus, Field::column(kMaterialCost));
}

TEST_F(ServiceLogTest, ModifyKeepsTheNumberAndRecomputesTheTotal) {
    // The check below selects plain columns next to count(*) without a group by. Servers commonly
    // reject that; here it works because the table holds a single row.
    SKIP_ON_SERVER("the file engine's bare columns beside an aggregate");
    const QString number = addRecord(K::Repairs);
    const qlonglong id = scalar(QStringLiteral("select [编号] from [报修管理]")).toLongLong();
    ServiceRecordEditor ed(dm(), K::Repairs);
    // The result is empty when no record has the id, as the last line of the test shows with id +
    // 100.
    std::optional<ServiceRecord> r = ed.startModify(id);
    ASSERT_TRUE(r);
    EXPECT_EQ(ed.mode(), RecordMode::Modify);
    EXPECT_EQ(r->value("报修单号"), number);
    EXPECT_EQ(r->value("报修日期"), QStringLiteral("2024-03-15"));
    EXPECT_EQ(r->value(kMaterialCost), QStringLiteral("0.00"));
    (*r)["状态"] = QStringLiteral("已修");
    (*r)[kMaterialCost] = QStringLiteral("12.30");
    (*r)[kServiceCost] = QStringLiteral("7.70");
    (*r)["报修日期"] = QStringLiteral("2024-03-02");
    // The total must come from the new costs, 12.30 + 7.70 = 20.00. The number keeps its 240315
    // although the record moves to 2 March, and the count of 1 shows that the row was updated, not
    // added again.
    ASSERT_TRUE(ed.save(*r).ok);
    Statement q(db.conn(), QStringLiteral("select [报修单号],[状态],[费用总和],[报修日期],count(*) from [报修管理]"));
    ASSERT_TRUE(q.step());
    EXPECT_EQ(q.value(0).toString(), number);
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("已修"));
    EXPECT_DOUBLE_EQ(q.value(2).toDouble(), 20.0);
    EXPECT_EQ(q.value(3).toString(), QStringLiteral("2024-03-02"));
    EXPECT_EQ(q.value(4).toLongLong(), 1);
    EXPECT_FALSE(ed.startModify(id + 100));
}

TEST_F(ServiceLogTest, PeriodIncludesTheLastDayOfADateTimeColumn) {
    // Two rows sit just inside the period and two just outside it, one second beyond each end.
    exec(QStringLiteral("insert into [保安巡查] ([档案编号],[事件类型],[发生时间]) values "
                        "('XC1','物品丢失','2024-02-29 23:59:59'),('XC2','物品丢失','2024-03-01 00:00:00'),"
                        "('XC3','打架斗殴','2024-03-15 23:59:59'),('XC4','其它事件','2024-03-16 00:00:00')"));
    ServiceLogList list(dm(), K::Patrol);
    // Sets the default period, from the first of the current month to today, and opens the list
    // with it.
    list.prepare();
    EXPECT_EQ(list.from(), QDate(2024, 3, 1));
    EXPECT_EQ(list.to(), QDate(2024, 3, 15));
    EXPECT_EQ(list.fromParam(), QStringLiteral("2024-03-01 00:00:00"));
    // The end is stretched to the last second of the day. A bare 2024-03-15 would leave out an
    // event at 23:59:59 on that day.
    EXPECT_EQ(list.toParam(), QStringLiteral("2024-03-15 23:59:59"));
    EXPECT_EQ(list.choice(), QStringLiteral("所有类型"));
    ASSERT_EQ(list.list()->recordCount(), 2);
    EXPECT_EQ(list.list()->value(0, "档案编号").toString(), QStringLiteral("XC2"));
    EXPECT_EQ(list.list()->value(1, "档案编号").toString(), QStringLiteral("XC3"));

    // Narrows the period already loaded to one type; the entry for all types takes the restriction
    // away again.
    list.setChoice(QStringLiteral("打架斗殴"));
    ASSERT_EQ(list.list()->recordCount(), 1);
    EXPECT_EQ(list.list()->value(0, "档案编号").toString(), QStringLiteral("XC3"));
    list.setChoice(QStringLiteral("所有类型"));
    EXPECT_EQ(list.list()->recordCount(), 2);
}

TEST_F(ServiceLogTest, RepairListFiltersOnStateAndALiteralHouseText) {
    // BX0 and BX3 lie one day outside the default period. The doubled apostrophe is SQL escaping,
    // so the house text of BX4 is a'%1.
    exec(QStringLiteral("insert into [报修管理] ([状态],[报修单号],[业主门牌],[报修日期]) values "
                        "('待修','BX1','01-101','2024-03-01'),('已修','BX2','02-101','2024-03-15'),"
                        "('待修','BX3','02-101','2024-03-16'),('待修','BX4','a''%1','2024-03-10'),"
                        "('已修','BX0','01-101','2024-02-29')"));
    ServiceLogList list(dm(), K::Repairs);
    list.prepare();
    EXPECT_EQ(list.fromParam(), QStringLiteral("2024-03-01"));
    EXPECT_EQ(list.toParam(), QStringLiteral("2024-03-15"));
    EXPECT_EQ(list.list()->recordCount(), 3);  // BX1, BX2, BX4: both ends inclusive

    // The house text is trimmed and matched as part of the number. BX2 and BX3 both belong to
    // 02-101, but only BX3 is still open.
    list.query(QDate(2024, 3, 1), QDate(2024, 3, 16), QStringLiteral("待修"), QStringLiteral(" 02 "));
    ASSERT_EQ(list.list()->recordCount(), 1);
    EXPECT_EQ(list.list()->value(0, "报修单号").toString(), QStringLiteral("BX3"));
    // The state list narrows again without reopening, keeping the house text.
    list.setChoice(QStringLiteral("所有"));
    // BX2 joins BX3 once the state no longer matters. BX1 and BX4 stay out, which shows that the
    // house text is still applied.
    EXPECT_EQ(list.list()->recordCount(), 2);
    // Quotes and percent signs are plain characters.
    list.query(QDate(2024, 3, 1), QDate(2024, 3, 16), QStringLiteral("所有"), QStringLiteral("'%"));
    ASSERT_EQ(list.list()->recordCount(), 1);
    EXPECT_EQ(list.list()->value(0, "报修单号").toString(), QStringLiteral("BX4"));
    // The captions for the report follow the last query, not the default period.
    EXPECT_EQ(list.reportCaptions().to, QStringLiteral("2024-03-16"));
}

TEST_F(ServiceLogTest, DeleteAsksAndRemovesOnlyTheCurrentRecord) {
    addRecord(K::Cleaning);
    addRecord(K::Cleaning);
    TbjlhForm window(dm());
    window.prepare();
    ASSERT_EQ(window.logic().list()->recordCount(), 2);
    // Moves to the second row, so the test can tell deleting the current record from deleting the
    // first one.
    window.logic().list()->moveTo(1);

    answer = false;
    window.deleteRecord();
    // Declining must leave both rows in place, and the question must have been asked exactly once.
    EXPECT_EQ(messages, QStringList{kDeleteQuestion});
    EXPECT_EQ(rows(serviceLog(K::Cleaning)), 2);

    answer = true;
    window.deleteRecord();
    EXPECT_EQ(rows(serviceLog(K::Cleaning)), 1);
    // The survivor is 0001, so the row removed was the current one, 0002.
    EXPECT_EQ(scalar(QStringLiteral("select [档案号] from [保洁绿化]")).toString(), QStringLiteral("BJ2403150001"));
    EXPECT_EQ(window.logic().list()->recordCount(), 1);

    // An empty list: nothing asked, nothing deleted.
    window.logic().query(QDate(2024, 1, 1), QDate(2024, 1, 31), QStringLiteral("所有类型"));
    // Both earlier calls recorded the question. Clearing it lets the check below see only what
    // happens on the empty list.
    messages.clear();
    window.deleteRecord();
    window.modifyRecord();
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(rows(serviceLog(K::Cleaning)), 1);
}

TEST_F(ServiceLogTest, RepairDialogFillsTheOwnerFromTheHouseAndTheListFollowsASave) {
    TbxglForm window(dm());
    window.prepare();
    // Watches the grid's model while the list is reloaded by the add and the modify below. In this
    // mode a broken model rule is logged as a warning and does not fail the test.
    QAbstractItemModelTester tester(window.grid()->datasetModel(),
                                    QAbstractItemModelTester::FailureReportingMode::Warning);
    EXPECT_EQ(window.fromBox()->dateText(), QStringLiteral("2024-03-01"));
    EXPECT_EQ(window.toBox()->dateText(), QStringLiteral("2024-03-15"));
    EXPECT_TRUE(window.grid()->isColumnHiddenByName(QStringLiteral("编号")));
    EXPECT_EQ(window.grid()->layoutWidthByName(QStringLiteral("报修内容")), 150);

    // The window uses this one dialog for adding and for modifying, so the pointer serves both
    // handlers below.
    ServiceRecordDialog* dialog = window.recordDialog();
    int shown = 0;
    ui::setModalHandler([&](QDialog& d) {
        if (&d != dialog) return int(QDialog::Rejected);
        ++shown;
        EXPECT_EQ(dialog->lineEdit("报修单号")->text(), QStringLiteral("BX2403150001"));
        EXPECT_TRUE(dialog->lineEdit("报修单号")->isReadOnly());
        EXPECT_EQ(dialog->choiceBox("状态")->currentText(), QStringLiteral("待修"));
        EXPECT_EQ(dialog->lineEdit(kMaterialCost)->text(), QStringLiteral("0.00"));
        QLineEdit* house = dialog->lineEdit("业主门牌");
        EXPECT_TRUE(house->isEnabled());
        house->setText(QStringLiteral(" 01-101 "));
        // QLineEdit emits editingFinished on Return or loss of focus, not on setText(), so the
        // signal is sent by hand to start the owner lookup.
        emit house->editingFinished();
        EXPECT_EQ(dialog->lineEdit("业主姓名")->text(), QStringLiteral("张三"));
        // The contact field joins the owner's phone and mobile with a space: 0571-1 and 139.
        EXPECT_EQ(dialog->lineEdit("联系方式")->text(), QStringLiteral("0571-1 139"));
        // This click is refused with a message and the dialog can still be filled in; only the
        // second click ends it.
        dialog->okButton()->click();  // no repairer yet
        EXPECT_EQ(messages.value(0), QStringLiteral("请填写维修员工！"));
        dialog->lineEdit("维修员工")->setText(QStringLiteral("王五"));
        dialog->lineEdit(kMaterialCost)->setText(QStringLiteral("3.5"));
        dialog->okButton()->click();
        return dialog->result();
    });
    window.addRecord();
    EXPECT_EQ(shown, 1);
    // The record is dated today and so falls into the period on show; the list has to reload
    // itself to contain it.
    ASSERT_EQ(window.logic().list()->recordCount(), 1);
    EXPECT_EQ(window.logic().list()->field("业主门牌").toString(), QStringLiteral("01-101"));
    // The service cost was left at its proposed zero, so the total equals the material cost of
    // 3.5.
    EXPECT_DOUBLE_EQ(window.logic().list()->field(kTotalCost).toDouble(), 3.5);

    // Modify: filled from the record, the house locked.
    ui::setModalHandler([&](QDialog& d) {
        EXPECT_EQ(&d, dialog);
        EXPECT_FALSE(dialog->lineEdit("业主门牌")->isEnabled());
        EXPECT_EQ(dialog->lineEdit("维修员工")->text(), QStringLiteral("王五"));
        EXPECT_EQ(dialog->lineEdit(kMaterialCost)->text(), QStringLiteral("3.50"));
        dialog->choiceBox("状态")->setCurrentIndex(1);
        dialog->okButton()->click();
        return dialog->result();
    });
    window.modifyRecord();
    EXPECT_EQ(window.logic().list()->field("状态").toString(), QStringLiteral("已修"));
}

TEST_F(ServiceLogTest, PatrolDialogJoinsDateAndTime) {
    TbaxlForm window(dm());
    window.prepare();
    ServiceRecordDialog* dialog = window.recordDialog();
    ui::setModalHandler([&](QDialog&) {
        // One date-time column is edited through two controls, a date and a time, and both are
        // found under the column's name. Saving joins them into one value.
        dialog->dateEdit("发生时间")->setDateText(QStringLiteral("2024-03-15"));
        dialog->timeEdit("发生时间")->setTime(QTime(23, 59, 59));
        dialog->lineEdit("当事人")->setText(QStringLiteral("甲"));
        dialog->lineEdit("处理人")->setText(QStringLiteral("乙"));
        static_cast<QPlainTextEdit*>(dialog->control("事件简要"))->setPlainText(QStringLiteral("经过"));
        dialog->okButton()->click();
        return dialog->result();
    });
    window.addRecord();
    EXPECT_EQ(scalar(QStringLiteral("select [发生时间] from [保安巡查]")).toString(),
              QStringLiteral("2024-03-15 23:59:59"));
    // 23:59:59 today is the last second the default period covers, so the new record must still be
    // listed.
    ASSERT_EQ(window.logic().list()->recordCount(), 1);

    const qlonglong id = scalar(QStringLiteral("select [编号] from [保安巡查]")).toLongLong();
    // Fills the dialog without showing it, to check that the stored value is split back into the
    // same date and time.
    ASSERT_TRUE(dialog->startModify(id));
    EXPECT_EQ(dialog->dateEdit("发生时间")->dateText(), QStringLiteral("2024-03-15"));
    EXPECT_EQ(dialog->timeEdit("发生时间")->time(), QTime(23, 59, 59));
}

TEST_F(ServiceLogTest, DashboardAddFillsTheHouseAndRefreshesTheTab) {
    // The dashboard's repair tab over the shown house.
    Dataset& tab = *ADOQ_bxglyzmp(dm());
    tab.setParam(QStringLiteral("yzmp"), QStringLiteral("01-101"));
    tab.open();
    ASSERT_EQ(tab.recordCount(), 0);
    int refreshed = 0;
    // Stands in for the dashboard's own reload: closing and opening runs the query again with the
    // house parameter still set. The counter shows how often the dialog calls it.
    auto refresh = [&] {
        ++refreshed;
        tab.close();
        tab.open();
    };

    TyzbxForm dialog(dm());
    ui::setModalHandler([&](QDialog&) {
        EXPECT_EQ(dialog.lineEdit("业主门牌")->text(), QStringLiteral("01-101"));
        EXPECT_FALSE(dialog.lineEdit("业主门牌")->isEnabled());
        EXPECT_EQ(dialog.lineEdit("业主姓名")->text(), QStringLiteral("张三"));
        EXPECT_EQ(dialog.lineEdit("联系方式")->text(), QStringLiteral("0571-1 139"));
        EXPECT_EQ(dialog.lineEdit("报修单号")->text(), QStringLiteral("BX2403150001"));
        EXPECT_EQ(dialog.dateEdit("报修日期")->dateText(), QStringLiteral("2024-03-15"));
        dialog.lineEdit("维修员工")->setText(QStringLiteral("王五"));
        dialog.okButton()->click();
        return dialog.result();
    });
    // House, owner and contact come from the caller, so the handler finds them filled in without
    // any lookup.
    dialog.addFromDashboard(QStringLiteral("01-101"), QStringLiteral("张三"), QStringLiteral("0571-1 139"), refresh);
    EXPECT_EQ(refreshed, 1);
    ASSERT_EQ(tab.recordCount(), 1);
    EXPECT_EQ(tab.field("住户名称").toString(), QStringLiteral("张三"));

    // Modify from the tab's current row; cancel refreshes nothing.
    ui::setModalHandler([&](QDialog&) {
        EXPECT_EQ(dialog.lineEdit("维修员工")->text(), QStringLiteral("王五"));
        return int(QDialog::Rejected);
    });
    // The dialog takes the record from the tab's current row. The handler cancels, so the count
    // must stay at 1.
    dialog.modifyFromDashboard(tab, refresh);
    EXPECT_EQ(refreshed, 1);

    // Suggestions from the dashboard: the house locked, both dates today.
    TjyyjsForm suggestion(dm());
    ui::setModalHandler([&](QDialog&) {
        EXPECT_EQ(suggestion.lineEdit("业主门牌")->text(), QStringLiteral("01-101"));
        EXPECT_FALSE(suggestion.lineEdit("业主门牌")->isEnabled());
        EXPECT_EQ(suggestion.lineEdit("单据编号")->text(), QStringLiteral("JY2403150001"));
        EXPECT_EQ(suggestion.dateEdit("受理时间")->dateText(), QStringLiteral("2024-03-15"));
        EXPECT_EQ(suggestion.choiceBox("受理状态")->currentText(), QStringLiteral("待受理"));
        suggestion.okButton()->click();  // no staff
        // The repair part above was accepted without a message, so this refusal is the first one
        // recorded.
        EXPECT_EQ(messages.value(0), QStringLiteral("请填写接待员工！"));
        return int(QDialog::Rejected);
    });
    suggestion.addFromDashboard(QStringLiteral("01-101"), QStringLiteral("张三"), {}, [&] { ++refreshed; });
    EXPECT_EQ(refreshed, 1);
    // The refused OK must not have left a half-filled record behind.
    EXPECT_EQ(rows(serviceLog(K::Suggestions)), 0);
}

TEST_F(ServiceLogTest, PrintedListCarriesItsCaptionsAndCostSums) {
    ServiceRecordEditor ed(dm(), K::Repairs);
    // The material costs add up to 10.30 and the service costs to 2.00, so the sum of the totals
    // is 12.30. The first and the last of these are looked for on the page.
    for (const char* cost : {"10.10", "0.20"}) {
        ServiceRecord r = complete(ed);
        r[kMaterialCost] = QString::fromUtf8(cost);
        r[kServiceCost] = QStringLiteral("1.00");
        ASSERT_TRUE(ed.save(r).ok);
    }
    ServiceLogList list(dm(), K::Repairs);
    list.prepare();
    // New repairs start in this state, so both records stay in the list while the choice shows up
    // in the caption.
    list.setChoice(QStringLiteral("待修"));
    TbxglreportForm form;
    fillServiceReport(form, K::Repairs, *list.list(), list.reportCaptions());
    EXPECT_EQ(form.captionText(QStringLiteral("起始日期：")), QStringLiteral("起始日期：2024-03-01"));
    EXPECT_EQ(form.captionText(QStringLiteral("终止日期：")), QStringLiteral("终止日期：2024-03-15"));
    EXPECT_EQ(form.captionText(QStringLiteral("维修状态：")), QStringLiteral("维修状态：待修"));
    EXPECT_EQ(form.captionText(QStringLiteral("打印日期：")), QStringLiteral("打印日期：2024-03-15"));
    EXPECT_EQ(form.captionText(report::kRecordCountKey), QStringLiteral("记录数：2"));
    QStringList texts;
    const report::RenderedReport rendered = form.render();
    // Gathers the drawn texts of the first page, so the sums are checked as printed and not as
    // calculated.
    for (const report::DrawItem& item : rendered.pages.at(0))
        if (item.kind == report::DrawItem::Kind::Text) texts << item.text;
    EXPECT_TRUE(texts.contains(QStringLiteral("10.30"))) << texts.join('|').toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("12.30"))) << texts.join('|').toStdString();

    // From the dashboard: no dates, every state.
    ADOQ_jyyjyzmp(dm())->setParam(QStringLiteral("yzmp"), kEmptyKey);
    ADOQ_jyyjyzmp(dm())->open();
    TjyyjreportForm suggestions;
    fillServiceReport(suggestions, K::Suggestions, *ADOQ_jyyjyzmp(dm()), dashboardServiceCaptions(K::Suggestions));
    EXPECT_EQ(suggestions.captionText(QStringLiteral("起始日期：")), QStringLiteral("起始日期："));
    EXPECT_EQ(suggestions.captionText(QStringLiteral("受理状态：")), QStringLiteral("受理状态：所有"));
}

}  // namespace
