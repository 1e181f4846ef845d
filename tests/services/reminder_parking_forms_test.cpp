// The reminder and parking windows with their controls: the dialog's time row per kind, today's
// reminders with its blinking picture, the due-owner report's total, and a sale made in the
// parking window opened for a house.
#include "common/dates.h"
#include "estate/estate_datasets.h"
#include "services/services_datasets.h"
#include "services/services_reports.h"
#include "storage/sql_helpers.h"
#include "reports/report_form.h"
#include "services/add_space_dialog.h"
#include "services/parking_window.h"
#include "services/due_fees_window.h"
#include "services/todays_reminders_window.h"
#include "services/reminders_window.h"
#include "services/space_sale_dialog.h"
#include "services/reminder_dialog.h"
#include "storage/dataset.h"
#include "support/test_data.h"
#include "support/test_db.h"
#include "ui/message_box.h"
#include "ui/modal.h"
#include "ui/date_edit.h"
#include "ui/money_edit.h"
#include "ui/striped_grid.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimeEdit>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Drives the service windows without a person at the screen: handlers installed by the tests
// answer message boxes and modal dialogs, so nothing waits for a click. The message handler keeps
// each text in messages and returns answer, which a test sets to false to play Cancel. Where a
// window opens a dialog, the modal handler works its controls and returns the result. What came of
// it is read from a grid's dataset, the report or the database.
class ServiceFormsTest : public ::testing::Test {
protected:
    void SetUp() override {
        setTodayForTesting(QDate(2024, 5, 6));
        ui::setMessageHandler([this](MessageIcon, const QString& text, bool) {
            messages << text;
            return answer;
        });
    }
    // The message handler holds this fixture and the tests' modal handlers hold local variables by
    // reference. Both are replaced by empty ones so that a later test cannot call into objects
    // that are gone.
    void TearDown() override {
        ui::setMessageHandler({});
        ui::setModalHandler({});
        setTodayForTesting({});
    }
    TzavuriDMForm& dm() { return *db.dm; }

    TestDatabase db;
    QStringList messages;
    bool answer = true;
};

TEST_F(ServiceFormsTest, ReminderDialogShowsTheTimeControlsOfItsKindAndSaves) {
    TtxfwForm window(dm());
    window.prepare();
    TzjtxForm* d = window.dialog();
    d->setupAdd(reminder::Opener::Window);
    EXPECT_EQ(d->kindList()->currentText(), "当次提醒");
    // isHidden is asked instead of isVisible because the test never shows the dialog, and
    // isVisible is false for a control whose window is not on screen.
    EXPECT_FALSE(d->dateBox()->isHidden());
    EXPECT_TRUE(d->dayList()->isHidden());
    // The day and month lists are preset from the fixed day, 2024-05-06, even while the one-off
    // kind keeps the day list hidden.
    EXPECT_EQ(d->dayList()->currentText(), "06");
    EXPECT_EQ(d->monthList()->currentText(), "05");

    d->kindList()->setCurrentText("每年提醒");
    EXPECT_TRUE(d->dateBox()->isHidden());
    EXPECT_FALSE(d->dayList()->isHidden());
    EXPECT_FALSE(d->monthList()->isHidden());
    d->monthList()->setCurrentText("02");
    d->dayList()->setCurrentText("29");
    d->timeBox()->setTime(QTime(8, 30, 0));
    d->objectBox()->setText("张三");
    // The contact box is still empty, so this first confirm only adds a message and no row. The
    // same dialog is then completed and confirmed again.
    d->confirm();
    EXPECT_EQ(messages, QStringList{"请填写联系方式！"});
    EXPECT_EQ(window.grid()->dataset()->recordCount(), 0);

    d->contactBox()->setText("138");
    d->contentBox()->setPlainText("生日");
    d->confirm();
    ASSERT_EQ(window.grid()->dataset()->recordCount(), 1);
    EXPECT_EQ(window.grid()->dataset()->field("提醒时间").toString(), "02-29 08:30:00");

    // Delete asks first; Cancel keeps the row.
    answer = false;
    window.deleteReminder();
    EXPECT_EQ(messages.last(), "删除后将不能恢复！真的要删除？");
    EXPECT_EQ(window.grid()->dataset()->recordCount(), 1);
}

TEST_F(ServiceFormsTest, TodaysRemindersWindowRebuildsAndBlinks) {
    // The daily reminder is due on any day, the one-off one a day after the fixed today, so one
    // row is expected.
    runSql(db.conn(), "insert into [事件提醒] ([提醒对象],[联系方式],[提醒类型],[提醒时间],[提醒内容]) "
                      "values('乙','1','每天提醒','08:00:00','x'),('甲','1','当次提醒','2024-05-07 08:00:00','y')");
    TmrtxForm form(dm());
    bool blinking = false;
    int rows = -1;
    // Timer and row count are sampled here, while the dialog counts as open, because accept stops
    // the timer.
    ui::setModalHandler([&](QDialog&) {
        blinking = form.blinkTimer()->isActive();
        rows = form.grid()->dataset()->recordCount();
        return int(QDialog::Accepted);
    });
    form.prepare();
    // The window has to be shown, or the picture could not be visible in either half of the blink.
    form.show();
    ui::execModal(form);
    EXPECT_TRUE(blinking);
    EXPECT_EQ(form.blinkTimer()->interval(), 600);
    EXPECT_EQ(rows, 1);
    const bool before = form.picture()->isVisible();
    // Raising the timer's signal by hand makes one blink happen at once instead of after 600 ms.
    QMetaObject::invokeMethod(form.blinkTimer(), "timeout");
    EXPECT_NE(form.picture()->isVisible(), before);
    form.accept();
    EXPECT_FALSE(form.blinkTimer()->isActive());
}

TEST_F(ServiceFormsTest, DueOwnerReportTotalsTheListedFees) {
    TestData data(db.conn());
    data.house("01-101").owner("张三");
    // Counted from 2024-05-06, the first fee is overdue, the second is 4 days ahead and the third
    // 55 days. The preset 10 days therefore list two of them.
    for (const auto& [fee, deadline] : {std::pair{"0.10", "2024-05-01"}, std::pair{"0.20", "2024-05-10"},
                                       std::pair{"7.00", "2024-06-30"}})
        data.fee().house("01-101").amount(fee).deadline(deadline).paid(false);
    data.build();
    TdqyzForm form(dm());
    form.prepare();
    EXPECT_EQ(form.daysBox()->text(), "10");
    EXPECT_EQ(form.grid()->dataset()->recordCount(), 2);
    // An empty box is read as 0 days and shown as such, which leaves the overdue fee alone.
    form.daysBox()->clear();
    form.search();
    EXPECT_EQ(form.daysBox()->text(), "0");
    EXPECT_EQ(form.grid()->dataset()->recordCount(), 1);
    // The report renders the dataset as the last search left it, so the 10 days are restored to
    // get both rows back.
    form.daysBox()->setText("10");
    form.search();

    TdqyzreportForm report;
    report.setDataset(ADOQ_dqyz(dm()));
    const report::RenderedReport r = report.render();
    QStringList texts;
    for (const auto& item : r.pages.at(0)) texts << item.text;
    EXPECT_EQ(r.rowCount, 2);
    // Neither listed fee is 0.30, so this text stands for the sum of 0.10 and 0.20; the unlisted
    // 7.00 must not enter it.
    EXPECT_TRUE(texts.filter("0.30").size() > 0) << texts.join('|').toStdString();
}

TEST_F(ServiceFormsTest, SaleFromTheDashboardsWindowRecordsTheHouse) {
    TcwglForm window(dm());
    window.prepare();
    // Add a space through the add dialog; Cancel on the question closes it.
    answer = false;
    window.addDialog()->setup();
    window.addDialog()->numberBox()->setText("A-01");
    window.addDialog()->salePriceBox()->setText("1200.5");
    window.addDialog()->confirm();
    EXPECT_EQ(messages.last(), "已成功录入车位资料！继续录入吗？");
    ASSERT_EQ(window.grid()->dataset()->recordCount(), 1);

    window.prepareForHouse("01-101");
    TxsczcwForm* sale = window.saleDialog();
    ui::setModalHandler([&](QDialog& d) {
        // The handler is called for whatever dialog is run modally, so one other than the sale
        // dialog is turned away.
        if (&d != sale) return int(QDialog::Rejected);
        EXPECT_EQ(sale->userBox()->text(), "01-101");
        EXPECT_FALSE(sale->userBox()->isEnabled());
        EXPECT_EQ(sale->titleLine()->text(), "车位编号：A-01");
        EXPECT_EQ(sale->priceBox()->text(), "1200.50");
        EXPECT_EQ(sale->startBox()->text(), "2024-05-06");
        // 365 days on from 2024-05-06 is the same date a year later, as 29 February 2024 has
        // already passed.
        EXPECT_EQ(sale->endBox()->text(), "2025-05-06");
        sale->confirm();  // no plate yet
        sale->plateBox()->setText("浙A9");
        // Choosing the title in the list is enough here: the dialog itself updates the caption.
        sale->titleList()->setCurrentText("租赁");
        EXPECT_EQ(sale->priceCaption()->text(), "月租价格：");
        sale->confirm();
        // Hands back the result the second confirm left on the dialog, as running it for real
        // would.
        return sale->result();
    });
    // The handler above runs inside this call, so the sale is complete when it returns.
    window.sellOrLet();
    EXPECT_TRUE(messages.contains("请填写车牌号！"));
    EXPECT_EQ(readTexts(db.conn(), "select [使用人]||'/'||[当前状态]||'/'||[车牌号] from [车位管理]"),
              QStringList{"01-101/已租/浙A9"});
    Dataset* mine = ADOQ_cwglsyr(dm());
    ASSERT_TRUE(mine->isOpen());
    EXPECT_EQ(mine->recordCount(), 1);

    // A let space cannot be sold again.
    window.sellOrLet();
    EXPECT_EQ(messages.last(), "此车位已经出租或销售！");
}

}  // namespace
