// The move-in window with its dialogs, driven through their controls.
#include "property_fixture.h"

#include "common/dates.h"
#include "estate/estate_datasets.h"
#include "estate/house_contract_dialog.h"
#include "register/house_starting_readings_dialog.h"
#include "register/register_datasets.h"
#include "register/move_in_dialog.h"
#include "register/owner_movein_window.h"
#include "reports/pavo_preview.h"
#include "ui/date_edit.h"
#include "ui/message_box.h"
#include "ui/modal.h"
#include "ui/money_edit.h"
#include "ui/striped_grid.h"

#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace {

// Seeds a small register, prepares the move-in window on it and drives the window as an operator
// would: choose a row, call the action, answer the dialogs. The window's actions work on the
// current row of the dataset that ADODS_yzxx(dm()) gives, so select() must run before them.
// Message boxes and modal dialogs end in handlers instead of on screen, and the tests then check
// the recorded texts, the dataset and the tables behind it.
class YzrzFormTest : public PropertyRegisterTest {
protected:
    void SetUp() override {
        seedRegister();
        seedAccounts();
        setTodayForTesting(QDate(2024, 5, 6));
        // Only questions take their reply from answer; plain messages get true. The field is read
        // at call time, so a test can change its mind between two calls.
        ui::setMessageHandler([this](MessageIcon, const QString& text, bool question) {
            messages << text;
            return question ? answer : true;
        });
        // The window is constructed with the fixture, before this runs, but it is prepared only
        // now, so that its tree and list are filled from the seeded rows.
        form.prepare();
    }
    // Modal handlers set in the tests capture locals by reference, and the message handler
    // captures this. Both must go before another test can open a box.
    void TearDown() override {
        ui::setMessageHandler({});
        ui::setModalHandler({});
        setTodayForTesting({});
    }
    void select(const QString& mph) {
        Dataset* ds = ADODS_yzxx(dm());
        for (int r = 0; r < ds->recordCount(); ++r)
            if (ds->value(r, "门牌号").toString() == mph) return ds->moveTo(r);
        // FAIL() leaves only this helper. The test goes on, with the cursor on whatever row it
        // had.
        FAIL() << "no house " << mph.toStdString();
    }

    QStringList messages;
    bool answer = true;
    TyzrzForm form{dm()};
};

TEST_F(YzrzFormTest, OpensWithTheTreeAndTheWholeList) {
    ASSERT_EQ(form.tree()->topLevelItemCount(), 1);
    QTreeWidgetItem* root = form.tree()->topLevelItem(0);
    EXPECT_EQ(root->text(0), "所有小区");
    EXPECT_TRUE(root->isExpanded());
    ASSERT_EQ(root->childCount(), 2);
    EXPECT_EQ(root->child(0)->childCount(), 2);
    EXPECT_EQ(form.houseStateList()->currentText(), "所有");
    EXPECT_EQ(form.useStateList()->currentText(), "所有");
    EXPECT_EQ(ADODS_yzxx(dm())->recordCount(), 4);
    // The bank columns belong to the grid but stay out of sight; the lookup is by column name, not
    // position.
    EXPECT_TRUE(form.grid()->isColumnHiddenByName("银行帐号"));
    EXPECT_TRUE(form.grid()->isColumnHiddenByName("帐号姓名"));
    EXPECT_EQ(form.grid()->layoutWidthByName("备注"), 150);
    // The tester stays attached for the rest of the test, so the model is also checked while the
    // filters below change its rows. In Fatal mode a broken model aborts the run.
    QAbstractItemModelTester tester(form.grid()->model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    form.tree()->setCurrentItem(root->child(1));
    // Setting the current item in code does not emit a click, so the click slot is called
    // directly.
    form.treeClicked(root->child(1));
    EXPECT_EQ(ADODS_yzxx(dm())->recordCount(), 1);
    form.houseStateList()->setCurrentText("已售");  // drops the tree's filter
    // Two sold houses are more than the single row the tree had left, which shows that the two
    // filters are not combined.
    EXPECT_EQ(ADODS_yzxx(dm())->recordCount(), 2);
}

TEST_F(YzrzFormTest, MoveInWritesTheHouseRefreshesTheListAndOpensTheReadings) {
    // An unsold house is refused with a message, before the handler for the dialogs is even set.
    select("01-102");
    form.moveIn();
    EXPECT_EQ(messages, QStringList{"此房屋尚未出售，不能进行此项操作！"});

    QString readingsFor;
    QStringList readings;
    select("02-101");
    // One handler serves both dialogs that moveIn() opens in turn: first the occupant's data, then
    // the starting readings.
    ui::setModalHandler([&](QDialog& d) {
        if (dynamic_cast<TinitbdsForm*>(&d)) {
            // The move-in is written before the readings are asked for.
            readingsFor = scalar("select [业主名称] from [房屋信息] where [门牌号]='02-101'").toString();
            Dataset* work = ADODS_tmpzhbds(dm());
            for (int r = 0; r < work->recordCount(); ++r)
                readings << work->value(r, "费项名称").toString() + "=" + work->value(r, "当前表读数").toString();
            // Cancelling the readings does not undo the move-in; the checks after moveIn() still
            // find the new owner.
            return int(QDialog::Rejected);
        }
        // The reference cast throws std::bad_cast if a third kind of dialog turns up, so it cannot
        // pass unnoticed.
        auto& dlg = dynamic_cast<TrzxxForm&>(d);
        EXPECT_EQ(dlg.windowTitle(), "业主入住");
        EXPECT_EQ(dlg.infoLabel("房屋信息：")->text(), "东苑 2号楼 1单元 3楼 02-101号");
        EXPECT_EQ(dlg.infoLabel("房屋面积：")->text(), "85.5平方米");
        EXPECT_EQ(dlg.houseNumberBox()->text(), "02-101");
        EXPECT_FALSE(dlg.houseNumberBox()->isEnabled());
        EXPECT_EQ(dlg.dateBox()->dateText(), "2024-05-06");
        EXPECT_EQ(dlg.useStateList()->currentText(), "自用");
        dlg.nameBox()->clear();
        // With the name empty, OK only gives the message. The same dialog then takes the corrected
        // values, and the second click sets the result that is returned.
        dlg.okButton()->click();
        dlg.nameBox()->setText("周七");
        dlg.dateBox()->setDateText("2024-05-03");
        dlg.okButton()->click();
        return dlg.result();
    });
    form.moveIn();
    // mid(1) skips the refusal recorded for 01-102.
    EXPECT_EQ(messages.mid(1), QStringList{"姓名不能为空！"});
    EXPECT_EQ(scalar("select [业主名称]||[进户日期] from [房屋信息] where [门牌号]='02-101'"), "周七2024-05-03");
    // The owner's name is also kept in 公表用户, and the move-in has to change it there too.
    EXPECT_EQ(scalar("select [业主姓名] from [公表用户] where [门牌号]='02-101'"), "周七");
    // The list has been refreshed by now, yet its cursor is still on the house that was worked on.
    EXPECT_EQ(ADODS_yzxx(dm())->field("门牌号"), "02-101");
    EXPECT_EQ(ADODS_yzxx(dm())->field("进户日期"), "2024-05-03");
    // 02-101 pays 水费 through its building and 燃气费 of its own: two readings, its stored one
    // and 0.
    EXPECT_EQ(readingsFor, "周七");
    EXPECT_EQ(readings, (QStringList{"水费=55", "燃气费=0"}));

    // Now someone lives there.
    form.moveIn();
    EXPECT_EQ(messages.last(), "此房屋已有人居住，不能进行此项操作！");
}

TEST_F(YzrzFormTest, EditOccupantKeepsTheDateAndDoesNotAskForReadingsFromTheDashboard) {
    select("02-101");
    form.editOccupant();
    EXPECT_EQ(messages, QStringList{"此房屋无人居住，不能进行此项操作！"});

    select("01-101");
    bool readingsOpened = false;
    ui::setModalHandler([&](QDialog& d) {
        if (dynamic_cast<TinitbdsForm*>(&d)) {
            readingsOpened = true;
            return int(QDialog::Rejected);
        }
        auto& dlg = dynamic_cast<TrzxxForm&>(d);
        EXPECT_EQ(dlg.windowTitle(), "修改信息");
        // The stored move-in date is shown, not the test's today of 2024-05-06.
        EXPECT_EQ(dlg.dateBox()->dateText(), "2024-02-01");
        dlg.phoneBox()->setText("0571-9");
        dlg.okButton()->click();
        return dlg.result();
    });
    form.editOccupant();
    EXPECT_EQ(scalar("select [电话]||[进户日期] from [房屋信息] where [门牌号]='01-101'"), "0571-92024-02-01");
    EXPECT_TRUE(readingsOpened);  // mode 1 prepares the readings after an edit as well

    // Mode 3 (the dashboard's edit) writes the house and signals, without readings.
    readingsOpened = false;
    // This dialog is used without the window. The handler above is still set, so a readings dialog
    // would turn readingsOpened true.
    TrzxxForm dialog(dm());
    MoveInDialogData data;
    data.mode = MoveInMode::DashboardEdit;
    data.caption = "修改信息";
    data.values.houseNumber = "01-101";
    data.values.name = "张三丰";
    data.values.moveInDate = "2024-02-01";
    dialog.setup(data);
    OccupantValues signalled;
    // Without a receiver object the lambda is called directly, so signalled is filled before
    // click() returns.
    QObject::connect(&dialog, &TrzxxForm::saved, [&](const OccupantValues& v, MoveInMode) { signalled = v; });
    dialog.okButton()->click();
    EXPECT_EQ(signalled.name, "张三丰");
    EXPECT_FALSE(readingsOpened);
    // Both rows of the house in 公表用户 get the new name.
    EXPECT_EQ(count("select count(*) from [公表用户] where [业主姓名]='张三丰'"), 2);
}

TEST_F(YzrzFormTest, VacateAsksForAnOccupiedHouse) {
    select("01-101");
    // Answering no must leave the house as it was; the second call repeats the action with yes.
    answer = false;
    form.vacate();
    EXPECT_EQ(messages, QStringList{"此房已有人居住，确定置空吗？置空后将删除此住户的信息！"});
    EXPECT_EQ(scalar("select [业主名称] from [房屋信息] where [门牌号]='01-101'"), "张三");
    answer = true;
    form.vacate();
    // The joined text equals the state alone, so the owner name is now an empty string. A NULL
    // would have made the whole expression NULL.
    EXPECT_EQ(scalar("select [当前状态]||[业主名称] from [房屋信息] where [门牌号]='01-101'"), "空闲");
    EXPECT_EQ(ADODS_yzxx(dm())->field("房屋状态"), "空闲");
}

TEST_F(YzrzFormTest, PrintShowsTheOwnerReportOfTheNarrowedList) {
    form.houseStateList()->setCurrentText("已售");
    const TPavoPreview* shown = nullptr;
    // Both numbers are copied inside the handler because the preview may be gone once printList()
    // returns; afterwards shown is only compared with null. The -1 tells "never set" from an empty
    // report.
    int pages = 0, printed = -1;
    ui::setModalHandler([&](QDialog& d) {
        shown = dynamic_cast<TPavoPreview*>(&d);
        if (shown) {
            pages = shown->rendered().pageCount();
            printed = shown->rendered().rowCount;
        }
        return int(QDialog::Rejected);
    });
    form.printList();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(pages, 1);
    // The report follows the list's filter: two sold houses out of the four seeded.
    EXPECT_EQ(printed, 2);
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(YzrzFormTest, ContractDialogRecordsTheSale) {
    ThtyzForm dialog(dm());
    HouseSummary house{"东苑 1号楼 1单元 3楼 01-102号", "空闲", "两室一厅", "南", "85.5"};
    ContractValues v;
    v.houseNumber = "01-102";
    v.contractNo = "01-102";
    v.amount = "0";
    v.contractDate = "2024-05-06";
    v.useState = "自用";
    v.paymentTerms = "一次付清";
    dialog.setup(house, v);
    // The dialog shows the area text as it was passed in, without adding a unit.
    EXPECT_EQ(dialog.infoLabel("房屋面积：")->text(), "85.5");
    dialog.okButton()->click();
    EXPECT_EQ(messages, QStringList{"姓名不能为空！"});
    dialog.nameBox()->setText("钱八");
    dialog.amountBox()->setText("1234.5");
    dialog.paymentList()->setCurrentText("分期付款");
    dialog.okButton()->click();
    // The chosen payment method replaces the 一次付清 given to setup(), while the contract number
    // passes through unchanged.
    EXPECT_EQ(scalar("select [当前状态]||[业主名称]||[付款方式]||[合同编号] from [房屋信息] where [门牌号]='01-102'"),
              "已售钱八分期付款01-102");
    EXPECT_EQ(scalar("select [合同金额] from [房屋信息] where [门牌号]='01-102'"), 1234.5);
}

}  // namespace
