// The owner list "业主信息查询": only houses with an owner, its search, its report and its window.
#include "queries_fixture.h"

#include "register/register_datasets.h"
#include "register/register_reports.h"
#include "register/owner_query_window.h"
#include "reports/pavo_preview.h"
#include "reports/report_form.h"
#include "ui/message_box.h"
#include "ui/modal.h"
#include "ui/striped_grid.h"

#include <QAbstractItemModelTester>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTreeWidget>

namespace {

// Checks the owner query at two levels on the same seeded houses: first the query object with its
// search, tree filter and report, then the window that puts controls around it. Each fixture seeds
// first and opens its list afterwards, so the list shows the prepared rows. Search and tree filter
// replace one another, while the condition that a house has an owner stays in force under both.
class OwnerQueryTest : public HouseListTest {
protected:
    void SetUp() override {
        HouseListTest::SetUp();
        query.openWindow();
    }
    OwnerQuery query{dm()};
};

TEST_F(OwnerQueryTest, LeavesOutHousesWithoutAnOwner) {
    // 01-102 (NULL owner), 03-101 and 03-1x2 (empty owner) and 09-101 (no building) are left out.
    EXPECT_EQ(houses(*query.list()), QStringList({"01-101", "02-101", "03-'%"}));
    // An empty search lifts the search only; the houses without an owner stay out.
    query.search("");
    EXPECT_EQ(query.list()->recordCount(), 3);
}

TEST_F(OwnerQueryTest, SearchMatchesHouseNameTelephoneOrMobile) {
    // Each text is matched as a part of the field after trimming, so "  02-1  " finds 02-101.
    // Quote, percent sign and star are ordinary characters: "%" finds only the house that contains
    // one, where a wildcard would list all three.
    const std::vector<std::pair<QString, QStringList>> cases = {
        {"5550001", {"01-101", "02-101"}},  // 电话 of one, 手机 of the other
        {"13900000001", {"01-101"}},
        {"0571-2", {"02-101"}},
        {"李", {"02-101"}},
        {"  02-1  ", {"02-101"}},
        {"'", {"03-'%"}},
        {"%", {"03-'%"}},
        {"五%", {"03-'%"}},
        {"*", {}},
        {"东苑", {}},  // the estate is not searched
        {"   ", {"01-101", "02-101", "03-'%"}},
    };
    for (const auto& [text, expected] : cases) {
        query.search(text);
        EXPECT_EQ(houses(*query.list()), expected) << text.toStdString();
    }
    query.filterByTreeNode("1号楼", false);
    EXPECT_EQ(houses(*query.list()), QStringList({"01-101"}));
    // 02-101 lies outside 1号楼, so its return shows that the tree's filter is gone.
    query.search("5550001");  // replaces the tree's filter
    EXPECT_EQ(houses(*query.list()), QStringList({"01-101", "02-101"}));
    // It works the other way round as well: 03-'% is not a hit for 5550001, yet it is listed now.
    query.filterByTreeNode("西苑", false);
    EXPECT_EQ(houses(*query.list()), QStringList({"03-'%"}));
    // The flag marks the root node, which brings back every house with an owner instead of looking
    // for an estate of that name.
    query.filterByTreeNode("所有小区", true);
    EXPECT_EQ(query.list()->recordCount(), 3);
}

TEST_F(OwnerQueryTest, ReportTakesTheTimeAndTheRowsListed) {
    query.search("5550001");
    TyzxxreportForm report;
    query.fillReport(report);
    const QString time = report.captionText("打印时间：");
    // The day is fixed by setTodayForTesting, but the clock time is not, so only its shape is
    // checked. The four trailing spaces are part of the caption.
    EXPECT_TRUE(QRegularExpression("^打印时间：2024-05-06 \\d\\d:\\d\\d:\\d\\d    $").match(time).hasMatch())
        << time.toStdString();
    EXPECT_EQ(report.captionText(report::kRecordCountKey), "记录数：2");
    // The caption's count and the rows really rendered are checked separately, as both must follow
    // the search.
    EXPECT_EQ(report.render().rowCount, 2);
}

class YzxxFormTest : public HouseListTest {
protected:
    void SetUp() override {
        HouseListTest::SetUp();
        // The houses must be in place before the window loads its list.
        form.prepare();
    }
    TyzxxForm form{dm()};
};

TEST_F(YzxxFormTest, SearchesPrintsAndClosesItsList) {
    EXPECT_EQ(form.windowTitle(), "业主信息查询");
    EXPECT_TRUE(form.searchBox()->text().isEmpty());
    EXPECT_EQ(form.tree()->topLevelItem(0)->text(0), "所有小区");
    EXPECT_EQ(form.grid()->visibleFieldNames().size(), 15);
    EXPECT_EQ(form.grid()->layoutWidthByName("身份证号"), 120);
    EXPECT_EQ(form.grid()->layoutWidthByName("手机"), 90);
    QAbstractItemModelTester tester(form.grid()->model(), QAbstractItemModelTester::FailureReportingMode::Fatal);

    // The dataset comes from dm() and not from the window, so it can still be examined after the
    // window has closed.
    Dataset* ds = ADODS_yzxx1(dm());
    form.searchBox()->setText("5550001");
    form.button("查询")->click();
    EXPECT_EQ(houses(*ds), QStringList({"01-101", "02-101"}));

    int printed = -1;
    QString count;
    ui::setModalHandler([&](QDialog& d) {
        if (auto* p = dynamic_cast<TPavoPreview*>(&d)) {
            printed = p->rendered().rowCount;
            // The count is read from the text drawn on the first page, so it is what the operator
            // would see on paper.
            for (const auto& item : p->rendered().pages.at(0))
                if (item.kind == report::DrawItem::Kind::Text && item.text.startsWith("记录数：")) count = item.text;
        }
        return int(QDialog::Rejected);
    });
    form.button("打印")->click();
    EXPECT_EQ(printed, 2);
    EXPECT_EQ(count, "记录数：2");
    EXPECT_TRUE(messages.isEmpty());

    form.reject();
    // Closing the window must leave the shared dataset closed and without the filter of the last
    // search.
    EXPECT_FALSE(ds->isOpen());
    EXPECT_FALSE(ds->isFiltered());
}

}  // namespace
