// The sales window "销售管理": its filters, the contract dialog it opens, what a sale writes and
// the report of the list.
#include "register/queries_fixture.h"

#include "estate/estate_datasets.h"
#include "estate/house_contract_dialog.h"
#include "reports/pavo_preview.h"
#include "reports/report_form.h"
#include "services/services_reports.h"
#include "services/house_sales_window.h"
#include "ui/date_edit.h"
#include "ui/message_box.h"
#include "ui/modal.h"
#include "ui/money_edit.h"
#include "ui/striped_grid.h"

#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTreeWidget>

#include <functional>

namespace {

// Opens the sales window over the houses of the base fixture and drives it two ways: through its
// logic object and through its controls. Both work on the dataset that list() returns, so a filter
// set by either is seen there, and the current row chosen by select() is the house that a sale or
// an edit acts on.
class SalesTest : public HouseListTest {
protected:
    void SetUp() override {
        HouseListTest::SetUp();
        // The form is a member and exists before any SetUp() runs, so it is prepared only after
        // the base fixture has finished its own setup.
        form.prepare();
    }
    Dataset* list() { return ADODS_xsxx(dm()); }
    // Makes the house with this number the current row. A house that is filtered out counts as
    // missing, and FAIL() leaves only this method, so the test itself runs on.
    void select(const QString& mph) {
        for (int r = 0; r < list()->recordCount(); ++r)
            if (list()->value(r, "门牌号").toString() == mph) return list()->moveTo(r);
        FAIL() << "no house " << mph.toStdString();
    }
    // Every column of every house, for comparing before and after a write.
    std::map<QString, QVariantMap> allHouses() {
        std::map<QString, QVariantMap> out;
        // A separate dataset reads the table, so neither the filter nor the current row of the
        // window's list is disturbed, and filtered-out houses are included.
        Dataset ds(conn(), "all", "select * from [房屋信息]");
        ds.open();
        for (int r = 0; r < ds.recordCount(); ++r) {
            QVariantMap m;
            for (int c = 0; c < ds.fieldCount(); ++c) m[ds.column(c).name] = ds.value(r, c);
            out[m["门牌号"].toString()] = m;
        }
        return out;
    }

    // As a member of the derived class the form is destroyed before the base fixture, whose data
    // module it refers to.
    TxsglForm form{dm()};
    SalesList& logic() { return form.logic(); }
};

TEST_F(SalesTest, OpensWithTheTreeAndEveryHouseThatHasItsBuilding) {
    EXPECT_EQ(form.windowTitle(), "销售管理");
    QTreeWidgetItem* root = form.tree()->topLevelItem(0);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->text(0), "所有小区");
    EXPECT_TRUE(root->isExpanded());
    EXPECT_EQ(root->childCount(), 2);
    EXPECT_EQ(form.houseStateList()->currentText(), "所有");
    EXPECT_EQ(form.useStateList()->currentText(), "所有");
    EXPECT_EQ(form.useStateList()->count(), 4);
    // The apostrophe sorts before the digits, which puts 03-'% ahead of 03-101.
    EXPECT_EQ(houses(*list()), QStringList({"01-101", "01-102", "02-101", "03-'%", "03-101", "03-1x2"}));
    EXPECT_TRUE(form.grid()->isColumnHiddenByName("付款方式"));
    EXPECT_FALSE(form.grid()->isColumnHiddenByName("合同编号"));
    // The tester checks the loaded model as soon as it is constructed; in this mode a broken rule
    // ends the test program.
    QAbstractItemModelTester tester(form.grid()->model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
}

TEST_F(SalesTest, FiltersNarrowTheList) {
    struct Case {
        const char* what;
        // Kept as a function so that the filter is applied inside the loop, after the previous one
        // has been cleared.
        std::function<void()> act;
        QStringList expected;
    };
    // Numbers match on a literal part: " 101 " is trimmed and finds 01-101, while "12" finds
    // nothing, because 03-1x2 doesn't contain it in one piece. Quotes and percent signs are
    // ordinary characters, and filled-in conditions must hold together.
    const std::vector<Case> cases = {
        {"sold and sublet", [&] { logic().filterByStates("已售", "转租"); }, {"02-101"}},
        {"sold", [&] { logic().filterByStates("已售", "所有"); }, {"01-101", "02-101", "03-'%"}},
        {"owner-occupied", [&] { logic().filterByStates("所有", "自用"); }, {"01-101", "03-'%", "03-1x2"}},
        {"number", [&] { logic().search("所有", "所有", "12", ""); }, {}},
        {"number and state", [&] { logic().search("已售", "所有", " 101 ", ""); }, {"01-101", "02-101"}},
        {"owner", [&] { logic().search("所有", "所有", "", "张"); }, {"01-101"}},
        {"number and owner together", [&] { logic().search("所有", "所有", "02", "张"); }, {}},
        {"quote and percent", [&] { logic().search("所有", "所有", "'%", "'五%"); }, {"03-'%"}},
        {"building then drop-down",
         [&] {
             // The drop-down replaces the choice made in the tree instead of adding to it, so sold
             // houses outside this building are expected as well.
             logic().filterByTreeNode("1号楼", false);
             logic().filterByStates("已售", "所有");
         },
         {"01-101", "02-101", "03-'%"}},
        {"estate", [&] { logic().filterByTreeNode("西苑", false); }, {"03-'%", "03-101", "03-1x2"}},
    };
    for (const Case& c : cases) {
        // Removes what the previous case left, so the cases do not depend on their order.
        list()->clearFilter();
        c.act();
        EXPECT_EQ(houses(*list()), c.expected) << c.what;
    }
    // Through the controls: the tree, then a drop-down lists matching houses of every building.
    list()->clearFilter();
    form.treeClicked(form.tree()->topLevelItem(0)->child(0)->child(0));  // 1号楼
    EXPECT_EQ(houses(*list()), QStringList({"01-101", "01-102"}));
    form.houseStateList()->setCurrentText("空闲");
    EXPECT_EQ(houses(*list()), QStringList({"01-102", "03-101", "03-1x2"}));
    // The search button combines the typed number with the state still chosen in the drop-down: of
    // the three free houses only one contains an x.
    form.houseNumberBox()->setText("x");
    form.button("查询")->click();
    EXPECT_EQ(houses(*list()), QStringList({"03-1x2"}));
}

TEST_F(SalesTest, TheOwnerNameDecidesBetweenSaleAndEdit) {
    // A house marked sold without an owner, and a free one with an owner.
    exec("update [房屋信息] set [当前状态]='已售' where [门牌号]='03-101'");
    exec("update [房屋信息] set [当前状态]='空闲',[业主名称]='孙七' where [门牌号]='03-1x2'");
    // The updates went straight to the table, so the list has to be read again before the logic
    // can see them.
    list()->reopen();
    ContractDialogData data;
    const std::vector<std::pair<QString, bool>> cases = {
        {"01-101", true}, {"01-102", false}, {"03-101", false}, {"03-1x2", true}};
    // For each house exactly one of the two actions may start. The state column is made to
    // contradict the owner name in two of the cases, and the name has to win.
    for (const auto& [mph, owned] : cases) {
        select(mph);
        const Outcome sale = logic().startSale(&data);
        const Outcome edit = logic().startEdit(&data);
        EXPECT_EQ(sale.ok, !owned) << mph.toStdString();
        EXPECT_EQ(edit.ok, owned) << mph.toStdString();
        // Picks the outcome that was turned down: the sale for a house with an owner, the edit for
        // one without.
        const Outcome& refused = owned ? sale : edit;
        EXPECT_EQ(refused.icon, MessageIcon::Warning);
        EXPECT_EQ(refused.message, owned ? QStringLiteral("此房屋已经销售，不能进行此项操作！") : QStringLiteral("此房屋无人居住，不能进行此项操作！"));
    }
}

TEST_F(SalesTest, SaleProposesTheHouseNumberAndTodayAndEditShowsTheStoredSale) {
    select("01-102");
    ContractDialogData data;
    ASSERT_TRUE(logic().startSale(&data).ok);
    EXPECT_EQ(data.house.address, "东苑 1号楼 1单元 3楼 01-102号");
    EXPECT_EQ(data.house.area, "85.5");
    EXPECT_EQ(data.house.layout, "两室一厅");
    EXPECT_EQ(data.house.orientation, "南");
    EXPECT_EQ(data.values.houseNumber, "01-102");
    // For a sale the house number is proposed as the contract number; an edit shows the stored one
    // instead, as HT-1 below.
    EXPECT_EQ(data.values.contractNo, "01-102");
    EXPECT_EQ(data.values.contractDate, "2024-05-06");
    EXPECT_EQ(data.values.useState, "自用");
    EXPECT_EQ(data.values.paymentTerms, "一次付清");
    EXPECT_TRUE(data.values.name.isEmpty());
    EXPECT_TRUE(data.values.remarks.isEmpty());

    select("02-101");
    // The same data object is used again, so the edit has to overwrite what the sale proposed,
    // down to the name and remarks that were blank.
    ASSERT_TRUE(logic().startEdit(&data).ok);
    EXPECT_EQ(data.values.houseNumber, "02-101");
    EXPECT_EQ(data.values.contractNo, "HT-1");
    EXPECT_EQ(data.values.name, "李四");
    EXPECT_EQ(data.values.mobile, "5550001");
    EXPECT_EQ(data.values.amount, "300000.00");
    EXPECT_EQ(data.values.contractDate, "2024-01-02");
    EXPECT_EQ(data.values.useState, "转租");
    EXPECT_EQ(data.values.remarks, "销售");

    // An empty list: both stop without a message.
    logic().search("所有", "所有", "no such house", "");
    EXPECT_FALSE(logic().startSale(&data).ok);
    EXPECT_TRUE(logic().startSale(&data).message.isEmpty());
    EXPECT_TRUE(logic().startEdit(&data).message.isEmpty());
}

TEST_F(SalesTest, SellingWritesTheContractFieldsOfThatHouseOnly) {
    // Empties the contract columns first, so that a value found there afterwards can only come
    // from the sale.
    exec("update [房屋信息] set [合同编号]='',[合同金额]=0,[合同日期]=NULL,[付款方式]='',[销售备注]='' "
         "where [门牌号]='01-102'");
    // The filter is set before the sale so that the reload afterwards has something to show: the
    // house must drop out of this list.
    form.houseStateList()->setCurrentText("空闲");
    // Taken after the preparing update, so the only differences left to find are those made by the
    // sale.
    const auto before = allHouses();
    select("01-102");
    bool shown = false;
    ui::setModalHandler([&](QDialog& d) {
        // Other dialogs are dismissed, and shown stays false unless the contract dialog really
        // came up.
        auto* dlg = dynamic_cast<ThtyzForm*>(&d);
        if (!dlg) return int(QDialog::Rejected);
        shown = true;
        EXPECT_EQ(dlg->contractNoBox()->text(), "01-102");
        EXPECT_EQ(dlg->dateBox()->dateText(), "2024-05-06");
        EXPECT_EQ(dlg->infoLabel("房屋面积：")->text(), "85.5");
        dlg->nameBox()->setText("钱八");
        dlg->phoneBox()->setText("66668888");
        dlg->amountBox()->setText("456789.01");
        dlg->useStateList()->setCurrentText("转租");
        dlg->paymentList()->setCurrentText("按揭贷款");
        dlg->remarksBox()->setPlainText("首付三成");
        dlg->okButton()->click();
        return dlg->result();
    });
    form.button("销售")->click();
    ASSERT_TRUE(shown);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(",").toStdString();

    const auto after = allHouses();
    ASSERT_EQ(after.size(), before.size());
    // Not all of this was typed in: the sale itself sets the state to sold and the ownership to
    // purchased, the contract number is the proposed one, and the boxes left empty are stored as
    // blanks.
    const std::map<QString, QVariant> written = {
        {"当前状态", "已售"}, {"使用状态", "转租"},     {"付款方式", "按揭贷款"},   {"合同编号", "01-102"},
        {"业主名称", "钱八"}, {"电话", "66668888"},     {"手机", ""},             {"合同金额", 456789.01},
        {"合同日期", "2024-05-06"}, {"身份证号", ""},   {"产权状况", "购买"},     {"销售备注", "首付三成"}};
    for (const auto& [mph, row] : before) {
        const QVariantMap& now = after.at(mph);
        // Goes through every column of every house. Only the listed columns of 01-102 may take new
        // values; anything else must equal the snapshot.
        for (auto it = row.begin(); it != row.end(); ++it) {
            if (mph == "01-102" && written.count(it.key())) {
                // Compared as text because the expected values are of mixed types, strings beside
                // a number, and need not match the types read from the database.
                EXPECT_EQ(now[it.key()].toString(), written.at(it.key()).toString()) << it.key().toStdString();
            } else {
                EXPECT_EQ(now[it.key()], it.value()) << mph.toStdString() << " " << it.key().toStdString();
            }
        }
    }

    // The list is reloaded with its filter kept: the sold house has left the "空闲" list ...
    EXPECT_EQ(houses(*list()), QStringList({"03-101", "03-1x2"}));
    // ... and is listed as sold.
    form.houseStateList()->setCurrentText("所有");
    select("01-102");
    EXPECT_EQ(list()->field("房屋状态"), "已售");
    EXPECT_EQ(list()->field("业主名称"), "钱八");

    // A second sale of it is refused; its edit opens with the stored values.
    form.button("销售")->click();
    EXPECT_EQ(messages, QStringList{QStringLiteral("此房屋已经销售，不能进行此项操作！")});
    ASSERT_EQ(icons.size(), 1);
    EXPECT_EQ(icons.first(), MessageIcon::Warning);
    QString shownName, shownAmount, shownPayment;
    ui::setModalHandler([&](QDialog& d) {
        // Casting to a reference throws if a different dialog appears, so a wrong one can't pass
        // unnoticed.
        auto& dlg = dynamic_cast<ThtyzForm&>(d);
        shownName = dlg.nameBox()->text();
        shownAmount = dlg.amountBox()->text();
        shownPayment = dlg.paymentList()->currentText();
        return int(QDialog::Rejected);
    });
    form.button("修改")->click();
    EXPECT_EQ(shownName, "钱八");
    EXPECT_EQ(shownAmount, "456789.01");
    EXPECT_EQ(shownPayment, "按揭贷款");
}

TEST_F(SalesTest, EditKeepsAStoredUseStateOutsideTheListUnselected) {
    exec("update [房屋信息] set [使用状态]='出借' where [门牌号]='01-101'");
    list()->reopen();
    select("01-101");
    // Starts at 0 so that the -1 expected below proves both that the dialog opened and that
    // nothing was selected in it.
    int useIndex = 0;
    ui::setModalHandler([&](QDialog& d) {
        useIndex = dynamic_cast<ThtyzForm&>(d).useStateList()->currentIndex();
        return int(QDialog::Rejected);
    });
    form.editSale();
    EXPECT_EQ(useIndex, -1);
    select("01-102");
    // This house has no owner, so the edit stops with the warning before any dialog opens.
    form.editSale();
    EXPECT_EQ(messages, QStringList{QStringLiteral("此房屋无人居住，不能进行此项操作！")});
}

TEST_F(SalesTest, PrintShowsTheReportOfTheNarrowedList) {
    form.houseStateList()->setCurrentText("已售");
    TxsxxreportForm report;
    // Fills a report directly from the logic to check its captions; the print button further down
    // goes through the preview.
    logic().fillReport(report);
    // Only the day is fixed, so the pattern accepts any time of day. The two blanks at the end
    // belong to the caption.
    EXPECT_TRUE(QRegularExpression("^打印时间：2024-05-06 \\d\\d:\\d\\d:\\d\\d  $")
                    .match(report.captionText("打印时间："))
                    .hasMatch())
        << report.captionText("打印时间：").toStdString();
    EXPECT_EQ(report.captionText(report::kRecordCountKey), "记录数：3");

    // Starts at -1 to tell a preview that never opened from one with no rows.
    int printed = -1;
    QStringList texts;
    ui::setModalHandler([&](QDialog& d) {
        if (auto* p = dynamic_cast<TPavoPreview*>(&d)) {
            printed = p->rendered().rowCount;
            for (const auto& item : p->rendered().pages.at(0))
                if (item.kind == report::DrawItem::Kind::Text) texts << item.text;
        }
        return int(QDialog::Rejected);
    });
    form.button("打印")->click();
    EXPECT_EQ(printed, 3);
    EXPECT_TRUE(texts.contains("记录数：3"));
    EXPECT_TRUE(texts.contains("业主姓名"));
    EXPECT_TRUE(texts.contains("HT-1"));
    // 01-102 is not sold, so finding its number on the page would mean that the report ignored the
    // filter.
    EXPECT_FALSE(texts.contains("01-102"));

    // The dataset belongs to the data module and outlives the window, so closing the window has to
    // close it and drop its filter; otherwise the next user would start with a narrowed list.
    form.reject();
    EXPECT_FALSE(list()->isOpen());
    EXPECT_FALSE(list()->isFiltered());
}

}  // namespace
