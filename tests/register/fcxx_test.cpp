// The property list "房产信息表": its filters, its report and its window.
#include "queries_fixture.h"

#include "register/property_list_window.h"
#include "register/register_datasets.h"
#include "register/register_reports.h"
#include "reports/pavo_preview.h"
#include "reports/report_form.h"
#include "ui/message_box.h"
#include "ui/modal.h"
#include "ui/striped_grid.h"

#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include <functional>

namespace {

// Flattens the pages in page order and keeps the text items alone, so a test can ask whether a
// text was printed but not where on the page.
QStringList pageTexts(const report::RenderedReport& r) {
    QStringList texts;
    for (const auto& page : r.pages)
        for (const report::DrawItem& item : page)
            if (item.kind == report::DrawItem::Kind::Text) texts << item.text;
    return texts;
}

// The query is a member built from dm() before SetUp runs. It is opened only after the base SetUp
// has finished, so that its first load sees whatever the base class prepares.
class PropertyQueryTest : public HouseListTest {
protected:
    void SetUp() override {
        HouseListTest::SetUp();
        query.openWindow();
    }
    PropertyQuery query{dm()};
};

TEST_F(PropertyQueryTest, ListsEveryHouseWithItsBuildingVacantOrNot) {
    // The apostrophe sorts before the digits, which puts 03-'% ahead of 03-101. The two odd
    // numbers, 03-'% and 03-1x2, are there for the wildcard cases of the filter test.
    EXPECT_EQ(houses(*query.list()), QStringList({"01-101", "01-102", "02-101", "03-'%", "03-101", "03-1x2"}));
    query.list()->moveTo(1);
    EXPECT_EQ(query.list()->field("房屋状态"), "空闲");
    EXPECT_EQ(query.layoutChoices().first(), "所有户型");
    // The first choice is a fixed entry that stands for no restriction. Only the rest must equal
    // the layout table, in the order of 编号.
    EXPECT_EQ(query.layoutChoices().mid(1), readTexts(conn(), "select [房屋户型] from [房屋户型] order by [编号]"));
    EXPECT_TRUE(query.layoutChoices().contains("三室一厅"));
}

TEST_F(PropertyQueryTest, FiltersNarrowTheLoadedRows) {
    struct Case {
        const char* what;
        std::function<void(PropertyQuery&)> act;
        QStringList expected;
    };
    const QStringList all{"01-101", "01-102", "02-101", "03-'%", "03-101", "03-1x2"};
    // The wildcard cases tell literal matching from pattern matching. As a pattern, 1_2 would find
    // 01-102 and 03-1x2, and % would find all six houses; taken literally they find none and one.
    const std::vector<Case> cases = {
        {"sold", [](PropertyQuery& q) { q.filterByChoices("已售", "所有户型"); }, {"01-101", "02-101", "03-'%"}},
        {"sold of a layout", [](PropertyQuery& q) { q.filterByChoices("已售", "两室一厅"); }, {"02-101", "03-'%"}},
        {"layout only", [](PropertyQuery& q) { q.filterByChoices("所有", "三室一厅"); }, {"01-101"}},
        {"back to first entries", [](PropertyQuery& q) { q.filterByChoices("所有", "所有户型"); }, all},
        {"number contains", [](PropertyQuery& q) { q.search("所有", "所有户型", "101"); }, {"01-101", "02-101", "03-101"}},
        {"number trimmed", [](PropertyQuery& q) { q.search("所有", "所有户型", "  102 "); }, {"01-102"}},
        {"number with state", [](PropertyQuery& q) { q.search("空闲", "所有户型", "03"); }, {"03-101", "03-1x2"}},
        {"percent is a character", [](PropertyQuery& q) { q.search("所有", "所有户型", "%"); }, {"03-'%"}},
        {"quote is a character", [](PropertyQuery& q) { q.search("所有", "所有户型", "'"); }, {"03-'%"}},
        {"underscore is a character", [](PropertyQuery& q) { q.search("所有", "所有户型", "1_2"); }, {}},
        {"estate node", [](PropertyQuery& q) { q.filterByTreeNode("东苑", false); }, {"01-101", "01-102", "02-101"}},
        {"building node", [](PropertyQuery& q) { q.filterByTreeNode("3号楼", false); }, {"03-'%", "03-101", "03-1x2"}},
        {"root", [](PropertyQuery& q) { q.filterByTreeNode("所有小区", true); }, all},
        {"search replaces the tree",
         [](PropertyQuery& q) {
             // Had the tree filter stayed in force, only 01-101 could remain. 02-101 and 03-'% in
             // the result show that the search dropped it.
             q.filterByTreeNode("1号楼", false);
             q.search("已售", "所有户型", "");
         },
         {"01-101", "02-101", "03-'%"}},
        {"tree replaces the drop-downs",
         [](PropertyQuery& q) {
             // 02-101 is a sold house, so a leftover 空闲 choice would leave the list empty here.
             q.filterByChoices("空闲", "所有户型");
             q.filterByTreeNode("2号楼", false);
         },
         {"02-101"}},
    };
    for (const Case& c : cases) {
        // Each case starts from the unfiltered list, so no expected value depends on the case
        // before it.
        query.list()->clearFilter();
        c.act(query);
        EXPECT_EQ(houses(*query.list()), c.expected) << c.what;
    }
}

TEST_F(PropertyQueryTest, ReportTakesTheCaptionsAndTheRowsListed) {
    query.filterByChoices("已售", "所有户型");
    TfcxxreportForm report;
    query.fillReport(report);
    // A caption is looked up by its label and comes back as the label with the value appended.
    EXPECT_EQ(report.captionText("报表日期："), "报表日期：2024-05-06");
    EXPECT_EQ(report.captionText("操作员："), "操作员：王五");
    EXPECT_EQ(report.captionText(report::kRecordCountKey), "记录数：3");
    const report::RenderedReport r = report.render();
    EXPECT_EQ(r.rowCount, 3);
    const QStringList texts = pageTexts(r);
    EXPECT_TRUE(texts.contains("记录数：3"));
    EXPECT_TRUE(texts.contains("03-'%"));
    // 01-102 is vacant, so its absence shows that the report prints the filtered rows and not the
    // whole table.
    EXPECT_FALSE(texts.contains("01-102"));
}

class FcxxFormTest : public HouseListTest {
protected:
    void SetUp() override {
        HouseListTest::SetUp();
        form.prepare();
    }
    TfcxxForm form{dm()};
};

TEST_F(FcxxFormTest, OpensOnFirstEntriesAndNarrowsByItsControls) {
    EXPECT_EQ(form.windowTitle(), "房产信息表");
    EXPECT_EQ(form.houseStateList()->currentText(), "所有");
    EXPECT_EQ(form.layoutList()->currentText(), "所有户型");
    // One more than the table has rows, for the leading 所有户型 entry.
    EXPECT_EQ(form.layoutList()->count(), rows("房屋户型") + 1);
    EXPECT_TRUE(form.houseNumberBox()->text().isEmpty());
    ASSERT_EQ(form.tree()->topLevelItemCount(), 1);
    QTreeWidgetItem* root = form.tree()->topLevelItem(0);
    EXPECT_EQ(root->text(0), "所有小区");
    EXPECT_EQ(root->childCount(), 2);
    EXPECT_EQ(form.grid()->visibleFieldNames(),
              QStringList({"门牌号", "房屋状态", "小区名称", "楼宇名称", "单元号", "楼层", "户型", "房屋朝向",
                           "房屋面积", "备注"}));
    EXPECT_EQ(form.grid()->layoutWidthByName("楼宇名称"), 90);
    EXPECT_EQ(form.grid()->layoutWidthByName("备注"), 150);
    // The tester stays attached until the test ends, so the model changes made by the filters
    // below are checked as well, and an inconsistency aborts the run.
    QAbstractItemModelTester tester(form.grid()->model(), QAbstractItemModelTester::FailureReportingMode::Fatal);

    Dataset* ds = ADODS_fcxx(dm());
    form.treeClicked(root->child(1));  // 西苑
    EXPECT_EQ(ds->recordCount(), 3);
    form.houseStateList()->setCurrentText("已售");  // drops the tree's filter
    EXPECT_EQ(houses(*ds), QStringList({"01-101", "02-101", "03-'%"}));
    form.layoutList()->setCurrentText("两室一厅");
    EXPECT_EQ(houses(*ds), QStringList({"02-101", "03-'%"}));
    // The number is applied with the button and combines with the two drop-downs. By itself 02
    // would also match 01-102, which the 已售 choice keeps out.
    form.houseNumberBox()->setText("02");
    form.button("查询")->click();
    EXPECT_EQ(houses(*ds), QStringList({"02-101"}));

    const TPavoPreview* shown = nullptr;
    // Starting at -1 keeps "no preview was shown" apart from a preview with zero rows.
    int printed = -1;
    ui::setModalHandler([&](QDialog& d) {
        shown = dynamic_cast<TPavoPreview*>(&d);
        // The row count is read while the dialog is still alive; after the handler returns, the
        // pointer is only compared with null.
        if (shown) printed = shown->rendered().rowCount;
        return int(QDialog::Rejected);
    });
    form.button("打印")->click();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(printed, 1);
    EXPECT_TRUE(messages.isEmpty());

    form.reject();
    EXPECT_FALSE(ds->isOpen());
    EXPECT_FALSE(ds->isFiltered());
    // The next opening sees a house added meanwhile and starts unfiltered.
    addHouse("02-102", "B2", "E1");
    form.prepare();
    EXPECT_EQ(form.houseStateList()->currentText(), "所有");
    // Six houses plus the new one. The count also shows that the choices made before closing no
    // longer filter.
    EXPECT_EQ(ds->recordCount(), 7);
}

}  // namespace
