// The property-setup window with its dialogs, driven through their controls; message boxes and
// modal dialogs are answered by handlers.
#include "property_fixture.h"

#include "register/lookup_entry_dialog.h"
#include "register/property_setup_window.h"
#include "register/house_dialog.h"
#include "register/building_dialog.h"
#include "register/register_datasets.h"
#include "register/estate_dialog.h"
#include "ui/dataset_model.h"
#include "ui/message_box.h"
#include "ui/modal.h"
#include "ui/striped_grid.h"

#include <QAbstractItemModelTester>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>

namespace {

// One message box as the handler received it. The question flag is not kept; a question is
// recognised by its icon.
struct Shown {
    MessageIcon icon;
    QString text;
};

// The tests work the real window and its dialogs without a user. A test sets a modal handler, then
// calls a form action; the handler receives the dialog, fills and clicks its controls, and returns
// the result the form goes on with. Message boxes are collected in messages, and questions are
// answered with the current value of answer. Afterwards the collected texts, the shared datasets
// and the tables are checked.
class FcszFormTest : public PropertyRegisterTest {
protected:
    // The rows must exist before prepare() loads the lists, and the message handler is in place
    // before the form can show anything.
    void SetUp() override {
        seedRegister();
        ui::setMessageHandler([this](MessageIcon icon, const QString& text, bool question) {
            messages.push_back({icon, text});
            return question ? answer : true;
        });
        form.prepare();
    }
    // The handlers outlive a test unless cleared, and they hold references to this fixture and to
    // locals of the test body, which are already gone here.
    void TearDown() override {
        ui::setMessageHandler({});
        ui::setModalHandler({});
    }
    QStringList column(Dataset* ds, const QString& field) {
        QStringList out;
        for (int r = 0; r < ds->recordCount(); ++r) out << ds->value(r, field).toString();
        return out;
    }
    // Makes the row current, since the form's edit and delete actions work on the current row.
    // FAIL() only leaves this function: the test is marked as failed but runs on with whatever row
    // was current.
    void select(Dataset* ds, const QString& field, const QString& key) {
        for (int r = 0; r < ds->recordCount(); ++r)
            if (ds->value(r, field).toString() == key) return ds->moveTo(r);
        FAIL() << "no row " << key.toStdString();
    }

    std::vector<Shown> messages;
    bool answer = true;
    // Declared last so that it is destroyed first, while messages and answer still exist.
    TfcszForm form{dm()};
};

TEST_F(FcszFormTest, OpensOnTheFirstLookupListWithTheGridsLaidOut) {
    EXPECT_EQ(form.windowTitle(), "房产设置");
    EXPECT_EQ(form.tabs()->count(), 4);
    EXPECT_EQ(form.tabs()->tabText(3), "房屋设置");
    EXPECT_EQ(form.tabs()->currentIndex(), 0);
    EXPECT_EQ(form.lookupTree()->topLevelItemCount(), 4);
    // The form and the test reach the same dataset through dm(), so the tests can move its cursor
    // or read its rows directly.
    EXPECT_EQ(form.lookupGrid()->dataset(), ADODS_fwjg(dm()));
    EXPECT_TRUE(form.lookupGrid()->isColumnHiddenByName("编号"));
    EXPECT_EQ(form.lookupGrid()->layoutWidthByName("房屋结构"), 430);
    EXPECT_EQ(form.buildingGrid()->visibleFieldNames().value(2), "所属小区");
    EXPECT_EQ(form.buildingGrid()->layoutWidthByName("备注信息"), 200);
    EXPECT_EQ(form.houseGrid()->layoutWidthByName("所属楼栋"), 100);
    EXPECT_EQ(form.estateGrid()->layoutWidthByName("地址"), 120);
    EXPECT_TRUE(form.button(3, "导入")->isEnabled());
    EXPECT_TRUE(form.button(3, "导入业主")->isEnabled());

    for (ui::StripedGrid* grid : {form.lookupGrid(), form.estateGrid(), form.buildingGrid(), form.houseGrid()}) {
        // The tester listens to the model while the dataset is reopened, so wrong signals or row
        // counts during a reload are caught. In Fatal mode such an error ends the whole test
        // program.
        QAbstractItemModelTester tester(grid->model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
        grid->dataset()->reopen();
    }

    // Clicking the third node shows 房屋朝向.
    form.lookupTree()->setCurrentItem(form.lookupTree()->topLevelItem(2));
    EXPECT_EQ(form.logic().lookupKind(), 2);
    EXPECT_EQ(form.lookupGrid()->dataset(), ADODS_fwcx(dm()));
    EXPECT_EQ(form.lookupGrid()->layoutWidthByName("房屋朝向"), 430);
}

TEST_F(FcszFormTest, KeepAddingBuildingsClearsOnlyTheCode) {
    int shows = 0;
    ui::setModalHandler([&](QDialog& d) {
        // A cast to a reference throws std::bad_cast if the form opened another dialog, so a wrong
        // dialog cannot pass unnoticed.
        auto& dlg = dynamic_cast<TlyxxForm&>(d);
        ++shows;
        EXPECT_TRUE(dlg.keepAddingCheck()->isChecked());
        EXPECT_TRUE(dlg.codeBox()->isEnabled());
        EXPECT_EQ(dlg.estateList()->currentText(), "东苑");
        dlg.codeBox()->setText("B7");
        dlg.nameBox()->setText("7号楼");
        dlg.unitsBox()->setText("2");
        dlg.floorsBox()->setText("6");
        dlg.housesBox()->setText("12");
        dlg.estateList()->setCurrentText("西苑");
        // With the check ticked, OK saves and leaves the dialog open for the next building, with
        // only the code emptied.
        dlg.okButton()->click();
        EXPECT_EQ(dlg.codeBox()->text(), "");
        EXPECT_EQ(dlg.nameBox()->text(), "7号楼");  // carried over
        EXPECT_EQ(dlg.floorsBox()->text(), "6");
        dlg.codeBox()->setText("B8");
        // B8 is a new code, but 7号楼 now exists in 西苑, so this click gives the one message and
        // saves nothing. The entries stay, and changing the name is enough for the next click.
        dlg.okButton()->click();  // the same name again
        dlg.nameBox()->setText("8号楼");
        dlg.okButton()->click();
        // Leaving by cancel does not undo the buildings saved by the earlier clicks.
        return int(QDialog::Rejected);
    });
    form.addBuilding();
    EXPECT_EQ(shows, 1);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "重复的楼宇名称！");
    EXPECT_EQ(messages[0].icon, MessageIcon::Error);
    // B3 from the seed, B7 and B8; the refused attempt left no row.
    EXPECT_EQ(count("select count(*) from [楼宇信息] where [小区编号]='E2'"), 3);
    EXPECT_TRUE(column(ADODS_lyxx(dm()), "楼宇编号").contains("B8"));
}

TEST_F(FcszFormTest, EditedBuildingDialogHidesTheCheckAndLocksTheCode) {
    select(ADODS_lyxx(dm()), "楼宇编号", "B3");
    ui::setModalHandler([&](QDialog& d) {
        auto& dlg = dynamic_cast<TlyxxForm&>(d);
        EXPECT_FALSE(dlg.codeBox()->isEnabled());
        // The dialog is not shown in this handler, so isVisible() would be false for every
        // control. isVisibleTo() tells whether the check would appear once the dialog is shown.
        EXPECT_FALSE(dlg.keepAddingCheck()->isVisibleTo(&dlg));
        EXPECT_EQ(dlg.estateList()->currentText(), "西苑");
        EXPECT_EQ(dlg.structureList()->currentText(), "砖混");
        dlg.structureList()->setCurrentText("框架");
        dlg.okButton()->click();
        return dlg.result();
    });
    form.editBuilding();
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(scalar("select [房屋结构] from [楼宇信息] where [楼宇编号]='B3'"), "框架");
}

TEST_F(FcszFormTest, HouseDialogRefusesAnAreaThatIsNotANumber) {
    ui::setModalHandler([&](QDialog& d) {
        auto& dlg = dynamic_cast<TfwxxForm&>(d);
        dlg.show();
        EXPECT_EQ(dlg.areaBox()->text(), "0");
        EXPECT_EQ(dlg.stateList()->currentText(), "空闲");
        EXPECT_FALSE(dlg.stateList()->isEnabled());
        EXPECT_EQ(dlg.buildingList()->currentText(), "1号楼");
        // The building list follows the estate: 西苑 has one building, which is chosen at once, so
        // no building of 东苑 can stay selected.
        dlg.estateList()->setCurrentText("西苑");  // refills the buildings
        EXPECT_EQ(dlg.buildingList()->count(), 1);
        EXPECT_EQ(dlg.buildingList()->currentText(), "3号楼");
        dlg.houseNumberBox()->setText("03-102");
        dlg.unitBox()->setText("1");
        dlg.floorBox()->setText("1");
        // A lone point is not a number. The save is refused, the dialog stays open with its
        // entries and the focus goes to the area.
        dlg.areaBox()->setText(".");
        dlg.saveButton()->click();
        EXPECT_EQ(dlg.focusWidget(), dlg.areaBox());
        // Without the tick the next save closes the dialog, so result() is that of a finished
        // dialog.
        dlg.keepAddingCheck()->setChecked(false);
        dlg.areaBox()->setText("90.5");
        dlg.saveButton()->click();
        return dlg.result();
    });
    form.addHouse();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "房屋面积不是有效的数字！");
    EXPECT_EQ(messages[0].icon, MessageIcon::Error);
    // The dialog shows names but the row holds codes: B3 for 3号楼, E2 for 西苑, then the area 90.5,
    // joined without separators.
    EXPECT_EQ(scalar("select [楼宇编号]||[小区编号]||[房屋面积] from [房屋信息] where [门牌号]='03-102'"), "B3E290.5");
}

TEST_F(FcszFormTest, DeletesAskFirstAndCancelKeepsEverything) {
    select(ADODS_fwxx(dm()), "门牌号", "02-101");
    // The handler reads answer at the time of each question, so the same action can be refused
    // first and accepted next.
    answer = false;
    form.deleteHouse();
    EXPECT_EQ(count("select count(*) from [房屋信息] where [门牌号]='02-101'"), 1);
    answer = true;
    form.deleteHouse();
    EXPECT_EQ(count("select count(*) from [房屋信息] where [门牌号]='02-101'"), 0);
    // One question for each attempt and nothing else: a successful delete shows no further box.
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[1].icon, MessageIcon::Question);

    // E1 still has buildings, so the form warns and both estates stay.
    select(ADODS_xqxx(dm()), "小区编号", "E1");
    form.deleteEstate();
    EXPECT_EQ(messages.back().text, "此小区已在楼宇设置中使用无法删除！");
    EXPECT_EQ(messages.back().icon, MessageIcon::Warning);
    EXPECT_EQ(rows("小区信息"), 2);
}

TEST_F(FcszFormTest, SearchBoxesNarrowTheLoadedRows) {
    form.buildingSearchBox()->setText("3");
    form.button(2, "查询")->click();
    EXPECT_EQ(column(ADODS_lyxx(dm()), "楼宇编号"), (QStringList{"B3"}));
    form.houseSearchBox()->setText("01-");
    form.button(3, "查询")->click();
    // "01-" fits 01-101 and 01-102 out of the four houses.
    EXPECT_EQ(ADODS_fwxx(dm())->recordCount(), 2);
    form.reject();  // closing drops the filters and closes the lists
    EXPECT_FALSE(ADODS_lyxx(dm())->isFiltered());
    EXPECT_FALSE(ADODS_lyxx(dm())->isOpen());
    // The same form object is used again, so prepare() must empty the search boxes and load the
    // full lists; an old text or filter would hide rows.
    form.prepare();
    EXPECT_EQ(form.houseSearchBox()->text(), "");
    EXPECT_EQ(ADODS_fwxx(dm())->recordCount(), 4);
}

TEST_F(FcszFormTest, LookupDialogAddsToTheChosenList) {
    form.lookupTree()->setCurrentItem(form.lookupTree()->topLevelItem(3));
    ui::setModalHandler([&](QDialog& d) {
        auto& dlg = dynamic_cast<TcsszForm&>(d);
        EXPECT_EQ(dlg.heading()->text(), "收费方式");
        // The empty text gives the only message and leaves the dialog open, so the second click
        // works on the same dialog.
        dlg.okButton()->click();  // empty
        dlg.textBox()->setText(" 微信 ");
        dlg.okButton()->click();
        return dlg.result();
    });
    form.addLookupItem();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "项目名称不能为空！");
    // The spaces around the typed text are cut before it is stored, or this exact comparison would
    // find no row.
    EXPECT_EQ(count("select count(*) from [收费方式] where [收费方式]='微信'"), 1);
    // The form's own list already holds the new entry, without the test reopening it.
    EXPECT_EQ(ADODS_sffs(dm())->recordCount(), 6);
}

TEST_F(FcszFormTest, EstateDialogStoresZeroForEmptyCounts) {
    ui::setModalHandler([&](QDialog& d) {
        auto& dlg = dynamic_cast<TxqxxForm&>(d);
        dlg.codeBox()->setText("E5");
        dlg.nameBox()->setText("北苑");
        // Only code and name are filled in; the counts are left as the dialog shows them, and that
        // must not block the save.
        dlg.okButton()->click();
        EXPECT_EQ(dlg.buildingCountBox()->text(), "0");
        return dlg.result();
    });
    form.addEstate();
    EXPECT_TRUE(messages.empty());
    // The sum checks both columns at once: in SQL a null in either would make the whole sum null
    // instead of 0.
    EXPECT_EQ(scalar("select [楼宇数量]+[房屋数量] from [小区信息] where [小区编号]='E5'"), 0);
}

}  // namespace
