// The payment notices: unpaid rows only, the tree, month, item, house and owner narrowing, the
// month check and the printed notice.
#include "billing/billing_reports.h"
#include "billing/payment_notice_window.h"
#include "billing/payment_notice.h"
#include "billing_fixture.h"
#include "reports/report_form.h"
#include "storage/dataset.h"
#include "ui/message_box.h"

#include <QAbstractItemModelTester>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTreeWidget>

#include "ui/dataset_model.h"
#include "ui/striped_grid.h"

namespace {

// Stores five fee rows, four of them unpaid, and checks which rows PaymentNotices lists and what
// the printed notice says about them. openWindow() loads the list; treeClicked() and search() then
// narrow it, and fillReport() turns the current list and its conditions into captions and rows.
// The last test goes through the window itself, whose logic() gives access to the same kind of
// list.
class NoticeTest : public BillingTest {
protected:
    void SetUp() override {
        BillingTest::SetUp();
        struct Fee {
            const char *house, *building, *owner, *item, *amount, *date;
            bool paid;
        };
        // The dates sit on month edges: 02-29 is the last day of a leap February and 03-01 the day
        // after. The paid row's owner ends in %, which a search must not treat as a wildcard.
        const Fee fees[] = {{"01-101", "1号楼", "张三", "物业管理费", "120.10", "2024-02-01", false},
                            {"01-101", "1号楼", "张三", "水费", "33.35", "2024-02-29", false},
                            {"01-103", "1号楼", "王五", "物业管理费", "0.10", "2024-03-01", false},
                            {"11-1", "2号楼", "李四", "水费", "0.20", "2024-01-31", false},
                            {"02-101", "2号楼", "李四%", "物业管理费", "80", "2024-02-10", true}};
        TestData data(conn());
        for (const Fee& f : fees)
            data.fee(f.house, f.item)
                .in("东苑", f.building)
                .owner(f.owner)
                .price(1)
                .cycle(1)
                .amount(f.amount)
                .to(f.date)
                .deadline(f.date)
                .recordedBy("王会计")
                .paid(f.paid)
                .ledger("L1");
        // An estate without any fee, for a tree node that must list nothing.
        data.estate("E2", "西苑");
        data.build();
    }
    // Returns house/item pairs in list order, so comparing with it checks the order of the rows
    // too.
    QStringList houses() {
        QStringList out;
        Dataset* ds = notices.list();
        for (int i = 0; i < ds->recordCount(); ++i)
            out << ds->value(i, QStringLiteral("门牌号")).toString() + "/" + ds->value(i, QStringLiteral("费项名称")).toString();
        return out;
    }

    PaymentNotices notices{dm()};
};

TEST_F(NoticeTest, ListsOnlyUnpaidRowsWithTheirDisplayNames) {
    notices.openWindow();
    EXPECT_EQ(notices.lastNode(), "所有小区");
    EXPECT_EQ(houses(), QStringList({"01-101/物业管理费", "01-101/水费", "01-103/物业管理费", "11-1/水费"}));
    // 起收日期 holds the row's 本次日期.
    EXPECT_EQ(notices.list()->value(1, QStringLiteral("起收日期")).toString().left(10), "2024-02-29");
    // Paying a row takes it off the next opening.
    exec("update [物业费明细] set [是否已缴]=1 where [门牌号]='11-1'");
    notices.openWindow();
    EXPECT_EQ(notices.list()->recordCount(), 3);
}

TEST_F(NoticeTest, SearchConditionsNarrowTheRows) {
    notices.openWindow();
    // The leading flag switches the month on: with false, 2024-01 is ignored and the fee of
    // 2024-02-29 is still listed. 所有费项 or a blank field sets no condition, and blanks around an
    // item name are trimmed. House and owner match anywhere in the text, so 1-1 finds both 01-101
    // and 11-1, while _ finds nothing because it is taken literally.
    struct Case {
        NoticeConditions c;
        QStringList expected;
    } cases[] = {
        {{true, "2024-02", "所有费项", "", ""}, {"01-101/物业管理费", "01-101/水费"}},  // 02-29 in, 03-01 out
        {{true, "2024-01", "所有费项", "", ""}, {"11-1/水费"}},
        {{false, "2024-01", "水费", "", ""}, {"01-101/水费", "11-1/水费"}},
        {{false, "", " 水费 ", "", ""}, {"01-101/水费", "11-1/水费"}},
        {{false, "", "所有费项", "1-1", ""}, {"01-101/物业管理费", "01-101/水费", "01-103/物业管理费", "11-1/水费"}},
        {{false, "", "所有费项", "11-", ""}, {"11-1/水费"}},
        {{false, "", "所有费项", "", "王"}, {"01-103/物业管理费"}},
        {{false, "", "所有费项", "", "%"}, {}},  // literal: the paid 李四% is not listed
        {{false, "", "所有费项", "_", ""}, {}},
        {{true, "2024-02", "物业管理费", "101", "张"}, {"01-101/物业管理费"}},
        {{false, "", "所有费项", "  ", ""}, {"01-101/物业管理费", "01-101/水费", "01-103/物业管理费", "11-1/水费"}},
    };
    // The searches run on one object without reopening, so each must start again from all unpaid
    // rows: January after February would otherwise find nothing.
    for (const Case& k : cases) {
        EXPECT_TRUE(notices.search(k.c).ok);
        EXPECT_EQ(houses(), k.expected) << k.c.month.toStdString() << " " << k.c.item.toStdString() << " "
                                        << k.c.house.toStdString() << " " << k.c.owner.toStdString();
    }
}

TEST_F(NoticeTest, MonthBoxIsChecked) {
    // Months above and below the range, a year that is too short, and an empty box all get the
    // same warning.
    for (const char* bad : {"2024-13", "2024-00", "20-1", ""}) {
        const Outcome o = PaymentNotices::checkMonth(QString::fromUtf8(bad));
        EXPECT_FALSE(o.ok) << bad;
        EXPECT_EQ(o.message, "指定月份格式不对！");
        EXPECT_EQ(o.icon, MessageIcon::Warning);
    }
    EXPECT_TRUE(PaymentNotices::checkMonth("2024-12").ok);
    const auto feb = PaymentNotices::monthRange("2024-02");
    ASSERT_TRUE(feb);
    EXPECT_EQ(feb->second, QDate(2024, 2, 29));
    // The end of December must stay in its own year.
    EXPECT_EQ(PaymentNotices::monthRange("2023-12")->second, QDate(2023, 12, 31));
    // A malformed month in "查询" is refused and the list stays whole.
    notices.openWindow();
    EXPECT_FALSE(notices.search({true, "2024-13", "所有费项", "", ""}).ok);
    EXPECT_EQ(notices.list()->recordCount(), 4);
}

TEST_F(NoticeTest, TreeNodeNarrowsAndIsPrintedAsTheBuildingLine) {
    notices.openWindow();
    // Only 11-1 is left, because the other fee in this building is paid.
    notices.treeClicked("2号楼", false);
    EXPECT_EQ(houses(), QStringList({"11-1/水费"}));
    // Each click replaces the one before: the estate brings back all four rows after a single
    // building was chosen.
    notices.treeClicked("东苑", false);
    EXPECT_EQ(notices.list()->recordCount(), 4);
    notices.treeClicked("西苑", false);
    EXPECT_EQ(notices.list()->recordCount(), 0);
    notices.treeClicked("1号楼", false);
    EXPECT_EQ(notices.list()->recordCount(), 3);
    TjftzdreportForm report;
    // The print time is passed in, so the caption can be compared exactly, down to the padded
    // 08:07:06.
    notices.fillReport(report, QDateTime(QDate(2024, 3, 5), QTime(8, 7, 6)));
    EXPECT_EQ(report.captionText("楼宇名称："), "楼宇名称：1号楼");
    // "查询" drops the tree selection: the notice no longer names the building it does not list.
    notices.search({false, "", "所有费项", "", ""});
    EXPECT_EQ(notices.list()->recordCount(), 4);
    // The same report is filled again, so its captions must be replaced, not kept from the first
    // filling.
    notices.fillReport(report, QDateTime(QDate(2024, 3, 5), QTime(8, 7, 6)));
    EXPECT_EQ(report.captionText("楼宇名称："), "楼宇名称：所有小区");
    EXPECT_EQ(report.captionText("打印时间："), "打印时间：2024-03-05 08:07:06");
    EXPECT_EQ(report.captionText(report::kRecordCountKey), "记录数：4");
    const report::RenderedReport r = report.render();
    EXPECT_EQ(r.rowCount, 4);
    // Text is gathered from all pages, so the checks do not depend on where the total or the title
    // is drawn.
    QStringList texts;
    for (const auto& page : r.pages)
        for (const report::DrawItem& item : page)
            if (item.kind == report::DrawItem::Kind::Text) texts << item.text;
    // 120.10 + 33.35 + 0.10 + 0.20, exact to the fen.
    EXPECT_TRUE(texts.contains("金额合计：153.75")) << texts.join('|').toStdString();
    EXPECT_TRUE(texts.contains("缴费通知单"));

    notices.search({false, "", "所有费项", "", "王"});
    notices.fillReport(report, QDateTime(QDate(2024, 3, 5), QTime(8, 7, 6)));
    EXPECT_EQ(report.captionText(report::kRecordCountKey), "记录数：1");
    // A narrowed list says so in its header.
    EXPECT_EQ(report.captionText("楼宇名称："), "楼宇名称：所有小区（业主姓名含“王”）");
    notices.search({true, "2024-02", "水费", "01", ""});
    notices.fillReport(report, QDateTime(QDate(2024, 3, 5), QTime(8, 7, 6)));
    // Each condition that is set appears in the header, and the empty owner does not. Just one row
    // fits: the water fee of 01-101, since the one of 11-1 is dated in January and its house
    // number lacks 01.
    EXPECT_EQ(report.captionText("楼宇名称："), "楼宇名称：所有小区（2024-02月，费项：水费，门牌号含“01”）");
    EXPECT_EQ(report.render().rowCount, 1);
}

TEST_F(NoticeTest, WindowPreparesAndClosesTheList) {
    // The item box lists the defined items, not the names found in fee rows: 水费 occurs in the
    // fees, yet the box holds only 所有费项 and this item.
    addItem("01", "物业管理费", "按户收费", 10, 1);
    TjftzForm form(dm());
    form.prepare();
    EXPECT_EQ(form.itemList()->itemText(0), "所有费项");
    EXPECT_EQ(form.itemList()->count(), 2);
    EXPECT_EQ(form.monthBox()->text(), "2024-03");
    EXPECT_FALSE(form.monthCheck()->isChecked());
    ASSERT_GE(form.tree()->topLevelItemCount(), 3);
    EXPECT_EQ(form.tree()->topLevelItem(0)->text(0), "所有小区");
    EXPECT_EQ(form.tree()->topLevelItem(1)->text(0), "东苑");
    EXPECT_EQ(form.tree()->topLevelItem(1)->childCount(), 2);
    // In Fatal mode an inconsistent model ends the test run at once, whichever of the following
    // steps causes it.
    QAbstractItemModelTester tester(form.grid()->model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    form.treeClicked(form.tree()->topLevelItem(1)->child(1));
    EXPECT_EQ(form.logic().list()->recordCount(), 1);
    // The blanks are trimmed, and 01-10 matches both fees of 01-101 and the one of 01-103. These
    // are in 1号楼, so finding them shows that the search dropped the 2号楼 node clicked above.
    form.houseBox()->setText(" 01-10 ");
    form.search();
    EXPECT_EQ(form.logic().list()->recordCount(), 3);

    QStringList shown;
    ui::setMessageHandler([&](MessageIcon, const QString& text, bool) {
        shown << text;
        return true;
    });
    form.monthBox()->setText("2024-13");
    // Leaving the box checks the month even though the month condition is not ticked, and shows
    // one message.
    EXPECT_FALSE(form.monthLeft());
    EXPECT_EQ(shown, QStringList({"指定月份格式不对！"}));
    // The handler refers to the local shown, so it is removed before that list goes away.
    ui::setMessageHandler({});

    // Closing the window must also close the list's dataset.
    form.done(0);
    EXPECT_FALSE(form.logic().list()->isOpen());
}

}  // namespace
