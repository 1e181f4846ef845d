// 催缴短信记录: every reminder attempt listed by period, house and result, printed and counted.
#include "common/current_operator.h"
#include "common/dates.h"
#include "maintenance/sms_reminder_log_window.h"
#include "reports/pavo_preview.h"
#include "storage/dataset.h"
#include "storage/sql_helpers.h"
#include "storage/zavuriDM.h"
#include "support/test_db.h"
#include "ui/date_edit.h"
#include "ui/modal.h"
#include "ui/striped_grid.h"

#include <QAbstractItemModelTester>
#include <QLabel>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace {

// Pins the day and the operator, then fills the log with four attempts placed at the edges of days
// and months, so that a period cut off at the wrong moment loses or gains a row.
class SmsReminderLogTest : public ::testing::Test {
protected:
    void SetUp() override {
        setTodayForTesting(QDate(2024, 3, 15));
        setCurrentOperator(QStringLiteral("王会计"));
        // The last second of February and the first second of March, for the same house: only the
        // date decides which period each belongs to.
        add("2024-02-29 23:59:59", "01-101", 120.00, "发送成功");
        add("2024-03-01 00:00:00", "01-101", 120.00, "发送失败：余额不足");
        add("2024-03-10 09:30:00", "02-201", 30.05, "发送成功");
        // The last second of the pinned day. A period whose end was taken as midnight at the start
        // of 15 March would miss this row.
        add("2024-03-15 23:59:59", "01-102", 8.80, "发送成功");
    }
    void TearDown() override {
        // Both settings outlive the fixture, so they are reset here to keep the pinned day and
        // operator out of later tests.
        setTodayForTesting({});
        setCurrentOperator({});
    }
    void add(const char* time, const char* house, double owed, const char* result) {
        runSql(db.conn(),
               QStringLiteral("insert into [催缴短信记录] ([发送时间],[操作人员],[门牌号],[业主姓名],[手机],[欠费金额],[短信内容],[发送结果]) "
                              "values(:t,'王会计',:h,'业主','13900000000',:q,'请尽快交费',:r)"),
               {{"t", QString::fromUtf8(time)}, {"h", QString::fromUtf8(house)}, {"q", owed}, {"r", QString::fromUtf8(result)}});
    }
    // Returns the houses in the order of the dataset with repeats kept, so the comparisons check
    // order and duplicates as well as membership.
    static QStringList houses(const Dataset* ds) {
        QStringList out;
        for (int r = 0; r < ds->recordCount(); ++r) out << ds->value(r, QStringLiteral("门牌号")).toString();
        return out;
    }

    TestDatabase db;
};

TEST_F(SmsReminderLogTest, ThePeriodHouseAndResultNarrowTheList) {
    SmsReminderLog log(*db.dm);
    struct Case {
        QDate from, to;
        const char* house;
        const char* result;
        QStringList expected;
    };
    // The house and the result match on part of the text, and blanks around the house are dropped:
    // " 01-10 " finds 01-101 twice and 01-102, and "失败" finds "发送失败：余额不足". An empty text does not
    // filter.
    const std::vector<Case> cases{
        {QDate(2024, 3, 1), QDate(2024, 3, 15), "", "", {"01-101", "02-201", "01-102"}},  // both ends whole days
        {QDate(2024, 2, 1), QDate(2024, 2, 29), "", "", {"01-101"}},
        {QDate(2024, 2, 1), QDate(2024, 3, 15), " 01-10 ", "", {"01-101", "01-101", "01-102"}},
        {QDate(2024, 2, 1), QDate(2024, 3, 15), "", "失败", {"01-101"}},
        {QDate(2024, 2, 1), QDate(2024, 3, 15), "02-", "成功", {"02-201"}},
        {QDate(2024, 3, 16), QDate(2024, 3, 31), "", "", {}},
    };
    // One log object serves all the cases, so each query must replace the conditions of the one
    // before it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.house + std::string("/") + c.result);
        log.query(c.from, c.to, QString::fromUtf8(c.house), QString::fromUtf8(c.result));
        EXPECT_EQ(houses(log.list()), c.expected);
    }
    log.close();
}

TEST_F(SmsReminderLogTest, TheWindowOpensOnThisMonthAndPrintsWhatItShows) {
    TcjdxjlForm form(*db.dm);
    ASSERT_TRUE(form.prepare());
    QAbstractItemModelTester tester(form.grid()->model(), QAbstractItemModelTester::FailureReportingMode::Warning);
    EXPECT_EQ(form.fromBox()->date(), QDate(2024, 3, 1));
    // The period starts on the first of the pinned month, so the February attempt is left out and
    // three of the four rows remain.
    EXPECT_EQ(form.grid()->model()->rowCount(), 3);
    EXPECT_EQ(form.countLabel()->text(), QStringLiteral("记录数：3"));
    form.resultBox()->setText(QStringLiteral("成功"));
    // The typed result takes effect with the query: two of the three March attempts were
    // successful.
    form.query();
    EXPECT_EQ(form.grid()->model()->rowCount(), 2);

    report::RenderedReport printed;
    // The handler answers in place of the user and copies the rendered report while the preview
    // still exists. It refers to a local variable, so it is taken out again right after printing.
    ui::setModalHandler([&](QDialog& dialog) {
        if (auto* preview = dynamic_cast<TPavoPreview*>(&dialog)) printed = preview->rendered();
        return int(QDialog::Accepted);
    });
    form.printReport();
    ui::setModalHandler({});
    EXPECT_EQ(printed.rowCount, 2);
    QStringList texts;
    for (const auto& page : printed.pages)
        for (const report::DrawItem& item : page)
            if (item.kind == report::DrawItem::Kind::Text) texts << item.text;
    // The separator keeps neighbouring texts apart, so a match such as 38.85 must come from one
    // printed item and cannot arise from two that happen to adjoin.
    const QString all = texts.join('|');
    EXPECT_TRUE(all.contains(QStringLiteral("查询日期：2024-03-01 至 2024-03-15"))) << all.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("38.85"))) << all.toStdString();  // 30.05 + 8.80
    form.reject();
}

}  // namespace
