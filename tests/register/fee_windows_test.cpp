// The fee-setup, common-meter and reading windows with their controls bound to the logic
// (offscreen, dialogs answered by handlers).
#include "estate/late_fee_rules.h"
#include "register/starting_reading_dialog.h"
#include "register/starting_readings_window.h"
#include "register/fee_setup_window.h"
#include "register/fee_item_dialog.h"
#include "register/common_meter_dialog.h"
#include "register/meter_users_dialog.h"
#include "register/common_meters_window.h"
#include "register/house_starting_readings_dialog.h"
#include "register/price_edit.h"
#include "register/register_datasets.h"
#include "register/price_edit_dialog.h"
#include "register/late_fee_rule_dialog.h"
#include "storage/dataset.h"

#include "property_fixture.h"
#include "storage/dataset.h"
#include "ui/dataset_model.h"
#include "ui/message_box.h"
#include "ui/modal.h"
#include "ui/striped_grid.h"
#include "support/test_server.h"

#include <QAbstractItemModelTester>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeWidget>

namespace {

// One message the windows put up, kept with its icon so that a test can tell a warning from
// another kind of box. The handler's third argument is dropped.
struct Shown {
    MessageIcon icon;
    QString text;
};

// Fixture with a seeded register, three fee items and the handlers that stand in for the operator.
// Message boxes are answered in SetUp for each test; a test that opens modal dialogs installs its
// own handler, which works the dialog's controls and returns its result code.
class FeeWindowsTest : public PropertyRegisterTest {
protected:
    // The items are added in the order 01, 02, 03, and the tests rely on it: row 0 of the item
    // table is the metered 水费, row 1 the 治安费 charged per household, row 2 the custom 停车费.
    void SetUp() override {
        seedRegister();
        // Gives 01-102 an owner, because the trees list owned houses: the first building then
        // shows two of them.
        exec(QStringLiteral("update [房屋信息] set [业主名称]='王五' where [门牌号]='01-102'"));
        addItem(QStringLiteral("01"), QStringLiteral("水费"), QStringLiteral("按使用量"));
        addItem(QStringLiteral("02"), QStringLiteral("治安费"), QStringLiteral("按住户"));
        addItem(QStringLiteral("03"), QStringLiteral("停车费"), QStringLiteral("自定义"));
        // Makes item 02 shared by all houses of building B1. This one link is what turns row 1 red
        // and locked for house 01-101 and leaves it black for the other building.
        TestData(conn()).buildingItem("E1", "B1", "02").build();
        // The handler reads answer when a box comes up, not when it is installed, and gives the
        // same reply to questions and plain messages.
        ui::setMessageHandler([this](MessageIcon icon, const QString& text, bool) {
            shown.push_back({icon, text});
            return answer;
        });
    }
    // Both handlers are held by the ui layer and outlive the test, while the lambdas point at this
    // fixture or at locals of a test body. Left in place, the next message or dialog would go
    // through dangling references.
    void TearDown() override {
        ui::setMessageHandler({});
        ui::setModalHandler({});
    }
    // Searches the whole tree for an exact match on the first column and gives the first hit, or
    // null when the text is nowhere in the tree.
    QTreeWidgetItem* findItem(QTreeWidget* tree, const QString& text) {
        const QList<QTreeWidgetItem*> found = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.first();
    }
    // Texts alone, in the order shown. Comparing the whole list also catches a message too many,
    // which a search for one text would miss.
    QStringList messages() const {
        QStringList out;
        for (const Shown& s : shown) out << s.text;
        return out;
    }

    // Grows over the whole test; a test clears it before a step whose messages it wants to compare
    // by themselves.
    std::vector<Shown> shown;
    // The reply to every box; true stands for agreeing.
    bool answer = true;
};

// Walks one form through its states in the order an operator would: nothing chosen, a house, a
// building, an estate, closed. Later steps build on earlier ones, such as the branch that a second
// click closes.
TEST_F(FeeWindowsTest, FeeSetupTreeRedSharedItemsAndSave) {
    TfxszForm form(dm());
    form.prepare();
    // The testers stay attached while the form works and recheck each model whenever it signals a
    // change, so a wrong row or reset signal shows up during the steps below.
    QAbstractItemModelTester itemsTester(form.itemGrid()->model());
    QAbstractItemModelTester workTester(form.workGrid()->model());
    QAbstractItemModelTester meteredTester(form.meteredGrid()->model());
    EXPECT_EQ(form.tabs()->currentIndex(), 0);
    EXPECT_TRUE(form.itemGrid()->isColumnHiddenByName(QStringLiteral("编号")));
    EXPECT_EQ(form.itemGrid()->visibleFieldNames().size(), 5);
    EXPECT_TRUE(form.workGrid()->isColumnHiddenByName(QStringLiteral("公用")));
    EXPECT_EQ(form.workGrid()->layoutWidthByName(QStringLiteral("选择")), 50);
    // Of the three items, 水费 alone is charged by usage, so the metered grid has one row.
    EXPECT_EQ(form.meteredGrid()->model()->rowCount(), 1);
    // Saving stays disabled until a building or house is chosen, as there is nothing yet to save
    // the ticks for.
    EXPECT_FALSE(form.button(QStringLiteral("保存"))->isEnabled());
    EXPECT_EQ(form.captionLine()->text(), QStringLiteral("要缴纳的物业费"));

    // Estates, the buildings with owners and their owned houses; the first estate is open.
    QTreeWidget* tree = form.tree();
    ASSERT_EQ(tree->topLevelItemCount(), 2);
    QTreeWidgetItem* east = tree->topLevelItem(0);
    EXPECT_EQ(east->text(0), QStringLiteral("东苑"));
    EXPECT_TRUE(east->isExpanded());
    ASSERT_EQ(east->childCount(), 2);
    EXPECT_EQ(east->child(0)->childCount(), 2);
    EXPECT_EQ(tree->topLevelItem(1)->childCount(), 0);

    // A tick without a node asks for one.
    form.workCellClicked(0, QStringLiteral("选择"));
    EXPECT_EQ(messages(), QStringList{QStringLiteral("选择楼宇或房屋进行设置！")});

    // A house: the building's item is ticked, red and locked; "重置" is hidden.
    QTreeWidgetItem* house = findItem(tree, QStringLiteral("01-101"));
    ASSERT_NE(house, nullptr);
    form.treeClicked(house);
    EXPECT_EQ(form.captionLine()->text(), QStringLiteral("01-101  应交的物业费"));
    EXPECT_EQ(form.noteLine()->text(), QStringLiteral("注：不能对当前楼宇所属房屋共有的物业费项进行取消操作。"));
    EXPECT_TRUE(form.button(QStringLiteral("保存"))->isEnabled());
    EXPECT_TRUE(form.button(QStringLiteral("重置"))->isHidden());
    // Row 1 is item 02, which the building of 01-101 shares; row 0 is item 01, which no building
    // has here, so it keeps the normal colour.
    EXPECT_EQ(form.workRowColour(1), QColor(Qt::red));
    EXPECT_EQ(form.workRowColour(0), QColor(Qt::black));
    // Column 0 of the work grid is the tick, read through its check state.
    const QModelIndex tickCell = form.workGrid()->model()->index(1, 0);
    EXPECT_EQ(tickCell.data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    shown.clear();
    form.workCellClicked(1, QStringLiteral("选择"));
    EXPECT_EQ(messages(), QStringList{QStringLiteral("此物业费项是当前楼宇共有的费项，不能对此费项进行取消操作！")});
    // The refusal must also leave the tick as it was, not just show the message.
    EXPECT_EQ(form.workGrid()->model()->index(1, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    // Item 01 is not shared, so the same click works here and sets the tick that is saved next.
    form.workCellClicked(0, QStringLiteral("选择"));
    EXPECT_EQ(form.workGrid()->model()->index(0, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    shown.clear();
    form.save();
    // Fatal on a wrong count, since the next lines index the first entry.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, QStringLiteral("物业费设置保存成功！"));
    EXPECT_EQ(shown[0].icon, MessageIcon::Warning);
    // Two items are ticked but one row is stored for the house: the shared item stays with the
    // building and is not copied to each of its houses.
    EXPECT_EQ(count(QStringLiteral("select count(*) from [房屋物业费] where [门牌号]='01-101'")), 1);

    // A building: "重置" is back, its click toggles the branch open and shut.
    QTreeWidgetItem* b2 = findItem(tree, QStringLiteral("2号楼"));
    // The other building has no linked item, which is why row 1 goes back to black. The first
    // click opens the branch and the second closes it.
    form.treeClicked(b2);
    EXPECT_TRUE(b2->isExpanded());
    EXPECT_FALSE(form.button(QStringLiteral("重置"))->isHidden());
    EXPECT_EQ(form.captionLine()->text(), QStringLiteral("2号楼  所属房屋共有的物业费"));
    EXPECT_EQ(form.workRowColour(1), QColor(Qt::black));
    form.treeClicked(b2);
    EXPECT_FALSE(b2->isExpanded());
    // The first estate was open from the start, so a single click closes it. An estate is not
    // something fees can be set for, and saving is disabled again.
    form.treeClicked(east);
    EXPECT_FALSE(east->isExpanded());
    EXPECT_FALSE(form.button(QStringLiteral("保存"))->isEnabled());

    // Closing the form must also close the working table behind the grids.
    form.reject();
    EXPECT_FALSE(form.logic().workTable()->isOpen());
}

// Covers the add-item dialog and then the price dialog on one form. The rows added in the first
// half are counted, so the halves must stay in this order.
TEST_F(FeeWindowsTest, ItemDialogFocusNamesAndPriceDialog) {
    // The stored row is compared as one joined text, and how a number turns into text there
    // depends on the engine.
    SKIP_ON_SERVER("the file engine's text of a number in a joined text");
    TfxszForm form(dm());
    form.prepare();
    TfxxxForm* dialog = form.itemDialog();
    // The boxes an outcome of the item's save may focus are mapped to the dialog's own boxes.
    const std::pair<FeeItemField, const char*> boxes[] = {
        {FeeItemField::ItemCode, "Edit_fxbh"}, {FeeItemField::ItemName, "Edit_fxmc"}, {FeeItemField::ItemPrice, "Edit_dwjg"}};
    // The logic reports a refused field by its id and the dialog turns that id into a widget to
    // focus. The null check comes first: two missing boxes would compare equal and hide a broken
    // mapping.
    for (const auto& [field, name] : boxes) {
        QWidget* box = dialog->findChild<QWidget*>(QString::fromLatin1(name));
        EXPECT_NE(box, nullptr) << name;
        EXPECT_EQ(ui::fieldControl(dialog, field), box) << name;
    }
    EXPECT_EQ(dialog->methodBox()->count(), 5);
    EXPECT_EQ(dialog->methodBox()->itemText(0), QStringLiteral("按住户"));

    int runs = 0;
    // Runs in place of the dialog's own event loop: it fills in the boxes, presses OK and hands
    // back the result. Any other dialog gets 0, which is the rejected code.
    ui::setModalHandler([&](QDialog& d) {
        ++runs;
        auto* f = dynamic_cast<TfxxxForm*>(&d);
        if (!f) return 0;
        EXPECT_TRUE(f->codeBox()->isEnabled());
        EXPECT_EQ(f->periodBox()->value(), 1);
        f->codeBox()->setText(QStringLiteral("04"));
        f->nameBox()->setText(QStringLiteral("水费"));
        f->priceBox()->setText(QStringLiteral("3.5"));
        f->okButton()->click();  // the name is taken: the dialog stays
        f->nameBox()->setText(QStringLiteral("热水费"));
        f->methodBox()->setCurrentIndex(2);
        f->periodBox()->setValue(2);
        // By now the name is free, so this second press closes the dialog. Both presses happen
        // within one showing, hence one run.
        f->okButton()->click();
        return f->result();
    });
    form.addItem();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(messages(), QStringList{QStringLiteral("重复的费项名称！")});
    // The joined text reads name, method, price and period without separators: a price of 3.5
    // followed by a period of 2 gives 3.52.
    EXPECT_EQ(scalar(QStringLiteral("select [费项名称]||[收费方式]||[单位价格]||[收费周期(月)] from [费项信息] where "
                                    "[费项编号]='04'"))
                  .toString(),
              QStringLiteral("热水费按使用量3.52"));
    // Three seeded items plus the new one. It is charged by usage, so the metered grid also grows,
    // from one row to two.
    EXPECT_EQ(form.logic().workTable()->recordCount(), 4);
    EXPECT_EQ(form.meteredGrid()->model()->rowCount(), 2);

    // The price of a custom item through TxgdjForm; 0 is refused there too.
    shown.clear();
    // Row 2 is the custom item, whose price may be changed by itself.
    form.logic().workTable()->moveTo(2);
    ui::setModalHandler([&](QDialog& d) {
        auto* f = dynamic_cast<TxgdjForm*>(&d);
        if (!f) return 0;
        EXPECT_EQ(f->nameLabel()->text(), QStringLiteral("停车费"));
        EXPECT_EQ(f->priceBox()->text(), QStringLiteral("1.500"));
        // The zero is refused and the dialog stays open, so the second price is typed into the
        // same showing. One message and a stored 88.8 prove both steps.
        f->priceBox()->setText(QStringLiteral("0"));
        f->okButton()->click();
        f->priceBox()->setText(QStringLiteral("88.8"));
        f->okButton()->click();
        return f->result();
    });
    form.changePrice();
    EXPECT_EQ(messages(), QStringList{QStringLiteral("请输入单位价格！")});
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("select [单位价格] from [费项信息] where [费项编号]='03'")).toDouble(), 88.8);
    shown.clear();
    // Row 0 is charged by usage and is turned away with a message. The handler above is still
    // installed, so if the price dialog did open, its check of the item name would fail.
    form.logic().workTable()->moveTo(0);
    form.changePrice();
    EXPECT_EQ(messages(), QStringList{QStringLiteral("非自定义类型的物业费不能修改单价！")});
}

// Adds a meter and then the same building's houses twice, all from within one nested run of
// dialogs, and checks that the second time adds nothing.
TEST_F(FeeWindowsTest, CommonMeterWindowAddsEachHouseOnce) {
    // The existing meter S1 serves both as the code that is already taken and as the meter the
    // houses are added to.
    exec(QStringLiteral("insert into [公表信息] values('S1','水费',100,'按住户')"));
    TfxszForm form(dm());
    form.prepare();
    // Obtained before it is opened, so that the handler can recognise the window by its address.
    TgybszForm* meters = form.meterWindow();
    QAbstractItemModelTester meterTester(meters->meterGrid()->model());
    QAbstractItemModelTester userTester(meters->userGrid()->model());
    int addDialogs = 0;
    // One handler serves three dialogs and is entered again while it runs: the buttons pressed for
    // the meter window open the other two, and each of these calls comes back here before the
    // press returns.
    ui::setModalHandler([&](QDialog& d) {
        if (&d == meters) {
            // Add a meter whose code exists, then a new one with an empty reading.
            meters->addMeterButton()->click();
            // Making the cell current moves the selection, and the click signal is sent by hand
            // because there is no mouse here. The group title then shows which meter the users
            // belong to.
            const QModelIndex first = meters->meterGrid()->model()->index(0, 0);
            meters->meterGrid()->setCurrentIndex(first);
            emit meters->meterGrid()->clicked(first);
            EXPECT_EQ(meters->userGroup()->title(), QStringLiteral("分摊 S1 公表的用户"));
            meters->addUserButton()->click();
            // The second press offers the same two houses again; they must not be stored twice.
            meters->addUserButton()->click();
            return 0;
        }
        if (auto* f = dynamic_cast<TgbxxForm*>(&d)) {
            // S1 is refused as a duplicate and the dialog stays, then S2 is accepted. The reading
            // box is left alone, and the meter is stored with a reading of 0.
            f->codeBox()->setText(QStringLiteral("S1"));
            f->okButton()->click();
            f->codeBox()->setText(QStringLiteral("S2"));
            f->okButton()->click();
            return f->result();
        }
        if (auto* f = dynamic_cast<TgbyhForm*>(&d)) {
            ++addDialogs;
            EXPECT_EQ(f->meterLabel()->text(), QStringLiteral("S1"));
            EXPECT_TRUE(f->onlyOccupiedBox()->isChecked());
            QTreeWidgetItem* b1 = findItem(f->tree(), QStringLiteral("1号楼"));
            EXPECT_NE(b1, nullptr);
            // Choosing the building in the tree fills the grid with its two houses, which OK then
            // adds to the meter.
            emit f->tree()->itemClicked(b1, 0);
            EXPECT_EQ(f->grid()->model()->rowCount(), 2);
            f->okButton()->click();
            return f->result();
        }
        return 0;
    });
    form.openMeters();
    EXPECT_EQ(meters->windowTitle(), QStringLiteral("水费——公用表设置"));
    // The duplicate code gives the single message: houses that already share the meter are passed
    // over without one.
    EXPECT_EQ(messages(), QStringList{QStringLiteral("重复的公表编号！")});
    EXPECT_EQ(addDialogs, 2);
    EXPECT_EQ(count(QStringLiteral("select count(*) from [公表信息] where [公表编号]='S2' and [公表读数]=0")), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from [公表用户] where [表号]='S1'")), 2);
    // Two rows with two distinct house numbers. Without the duplicate check, two rounds of two
    // houses would leave four rows.
    EXPECT_EQ(count(QStringLiteral("select count(distinct [门牌号]) from [公表用户] where [表号]='S1'")), 2);
    EXPECT_EQ(meters->userGroup()->title(), QStringLiteral("分摊 S1 公表的用户"));
    EXPECT_EQ(meters->userGrid()->model()->rowCount(), 2);
}

// Follows the grid as it switches between two datasets: one while no house is chosen and another
// with the chosen house's readings.
TEST_F(FeeWindowsTest, ReadingWindowSetsOneReading) {
    // Links the metered item 01 to building B1, so that house 01-102 has a meter whose reading can
    // be set.
    TestData(conn()).buildingItem("E1", "B1", "01").build();
    TcshdsForm form(dm());
    form.prepare();
    QAbstractItemModelTester tester(form.grid()->model());
    EXPECT_EQ(form.grid()->dataset(), ADODS_gtffb(dm()));
    EXPECT_TRUE(form.grid()->isColumnHiddenByName(QStringLiteral("编号")));
    form.initReading();
    EXPECT_EQ(messages(), QStringList{cshds_messages::kChooseHouse});

    form.treeClicked(findItem(form.tree(), QStringLiteral("01-102")));
    // Choosing a house swaps the dataset under the grid, which is why the column layout is checked
    // again below.
    EXPECT_EQ(form.grid()->dataset(), ADODS_tmpfxds(dm()));
    EXPECT_EQ(form.captionLine()->text(), QStringLiteral("初始化房屋 01-102 水费表读数"));
    EXPECT_EQ(form.grid()->layoutWidthByName(QStringLiteral("当前表读数")), 95);
    shown.clear();
    ui::setModalHandler([&](QDialog& d) {
        auto* f = dynamic_cast<TcshbdsForm*>(&d);
        if (!f) return 0;
        EXPECT_EQ(f->windowTitle(), QStringLiteral("初始化水费表走量"));
        EXPECT_EQ(f->houseLabel()->text(), QStringLiteral("01-102"));
        EXPECT_EQ(f->readingBox()->text(), QStringLiteral("0"));
        // A lone point may be typed but is no number, so the first OK is refused and the dialog
        // stays; the second text is stored.
        f->readingBox()->setText(QStringLiteral("."));
        f->okButton()->click();
        f->readingBox()->setText(QStringLiteral("42.5"));
        f->okButton()->click();
        return f->result();
    });
    form.initReading();
    // The order matters: a question, the refusal of the lone point, and a question again. The
    // fixture answers both questions with yes.
    EXPECT_EQ(messages(), (QStringList{cshds_messages::kConfirm, cshds_messages::kReadingInvalid,
                                       cshds_messages::kConfirm}));
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("select [当前表读数] from [费项当前读数] where [门牌号]='01-102'")).toDouble(), 42.5);
    // Setting a reading must leave a single row for the house, not one for each attempt.
    EXPECT_EQ(count(QStringLiteral("select count(*) from [费项当前读数] where [门牌号]='01-102'")), 1);

    form.treeClicked(findItem(form.tree(), QStringLiteral("1号楼")));
    // A building is no house, so the grid and the caption go back to what they were before the
    // choice.
    EXPECT_EQ(form.grid()->dataset(), ADODS_gtffb(dm()));
    EXPECT_EQ(form.captionLine()->text(), cshds_messages::kCaption);
}

TEST_F(FeeWindowsTest, ReadingWindowListsTheChosenHousesMeterChanges) {
    TestData(conn()).buildingItem("E1", "B1", "01").build();
    // Two change records for two houses of one building. The list for 01-102 must show the first
    // and leave out the second, so a filter by building or item would be caught.
    exec(QStringLiteral("insert into [换表记录] ([表编号],[门牌号],[费项编号],[旧表止码],[新表起码],[换表日期],[换表方式],[经手人],"
                        "[计费档案]) values('01-102_01','01-102','01',130,2,'2024-02-20','换表','王会计','1号楼水费yb240305')"));
    exec(QStringLiteral("insert into [换表记录] ([表编号],[门牌号],[费项编号],[旧表止码],[新表起码],[换表日期],[换表方式],[经手人],"
                        "[计费档案]) values('01-101_01','01-101','01',10000,0,'2024-02-21','翻表','王会计','')"));
    TcshdsForm form(dm());
    form.prepare();
    QAbstractItemModelTester tester(form.changesGrid()->model());
    EXPECT_EQ(form.changesGrid()->model()->rowCount(), 0);  // no house chosen
    form.treeClicked(findItem(form.tree(), QStringLiteral("01-102")));
    ASSERT_EQ(form.changesGrid()->model()->rowCount(), 1);
    const Dataset* changes = form.changesGrid()->dataset();
    EXPECT_EQ(changes->value(0, QStringLiteral("换表方式")).toString(), QStringLiteral("换表"));
    EXPECT_DOUBLE_EQ(changes->value(0, QStringLiteral("旧表止码")).toDouble(), 130);
    EXPECT_EQ(changes->value(0, QStringLiteral("计费档案")).toString(), QStringLiteral("1号楼水费yb240305"));
    // Moving from a house to a building empties the list again instead of leaving the last house's
    // records in it.
    form.treeClicked(findItem(form.tree(), QStringLiteral("1号楼")));
    EXPECT_EQ(form.changesGrid()->model()->rowCount(), 0);
}

// Edits go through the model, as the grid's editor would send them: first text that is no number,
// then a valid reading. The same dialog must stay usable after the refusal.
TEST_F(FeeWindowsTest, MoveInReadingDialogEditsOnlyTheReadingColumn) {
    TestData(conn()).buildingItem("E1", "B1", "01").build();
    // A known reading of 3, so that the refused edit can be shown to leave the stored value as it
    // was.
    exec(QStringLiteral("insert into [费项当前读数] values('01-101','01',3)"));
    TinitbdsForm form(dm());
    form.prepareFor(QStringLiteral("01-101"));
    QAbstractItemModel* model = form.grid()->model();
    QAbstractItemModelTester tester(model);
    ASSERT_EQ(model->rowCount(), 1);
    // Columns 0 and 1 are read-only; column 2 holds the reading and is the one open to typing.
    EXPECT_FALSE(model->flags(model->index(0, 0)) & Qt::ItemIsEditable);
    EXPECT_FALSE(model->flags(model->index(0, 1)) & Qt::ItemIsEditable);
    EXPECT_TRUE(model->flags(model->index(0, 2)) & Qt::ItemIsEditable);

    // The two engines refuse the text at different moments: the server when the cell is set, the
    // file engine's table when OK checks the rows. The test takes the path of the engine it runs
    // on.
    if (testsOnServer()) {
        // The server refuses the text as it is typed: the dialog says why and the cell keeps its reading.
        EXPECT_FALSE(model->setData(model->index(0, 2), QStringLiteral(".")));
        ASSERT_EQ(messages().size(), 1u);
        EXPECT_TRUE(messages()[0].startsWith(QStringLiteral("输入的内容不是这一栏能保存的数字或日期"))) << messages()[0].toStdString();
        EXPECT_DOUBLE_EQ(model->data(model->index(0, 2), Qt::EditRole).toDouble(), 3);
    } else {
        ASSERT_TRUE(model->setData(model->index(0, 2), QStringLiteral(".")));
        form.okButton()->click();
        EXPECT_EQ(messages(), QStringList{QStringLiteral("“%1”的当前表读数必须是数字！").arg(QStringLiteral("水费"))});
    }
    // Whichever way it was refused, the stored reading is unchanged and the working table is still
    // open for another try.
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("select [当前表读数] from [费项当前读数] where [门牌号]='01-101'")).toDouble(), 3);
    EXPECT_TRUE(form.logic().workTable()->isOpen());

    ASSERT_TRUE(model->setData(model->index(0, 2), QStringLiteral("17.25")));
    form.okButton()->click();
    EXPECT_EQ(form.result(), int(QDialog::Accepted));
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("select [当前表读数] from [费项当前读数] where [门牌号]='01-101'")).toDouble(),
                     17.25);
    // Accepting the dialog closes the working table; the refusal above did not.
    EXPECT_FALSE(form.logic().workTable()->isOpen());
}

}  // namespace

namespace {

// Opens the late-fee dialog twice for one item: the first time stores a rule, the second sees it
// and takes it away with a rate of 0.
TEST_F(FeeWindowsTest, TheLateFeeRuleOfTheCurrentItemIsSetAndRemoved) {
    TfxszForm form(dm());
    form.prepare();
    Dataset* items = form.logic().items();
    ASSERT_GT(items->recordCount(), 0);
    items->moveTo(0);
    // The rule is looked up by the item's name, so the name is taken from the row the button will
    // act on.
    const QString item = items->field(QStringLiteral("费项名称")).toString();
    // Held by reference in the handler, which is installed once. Each opening of the dialog runs
    // whichever steps were assigned last.
    std::function<void(TznjszForm&)> fill;
    ui::setModalHandler([&](QDialog& dialog) {
        auto* rule = dynamic_cast<TznjszForm*>(&dialog);
        if (!rule) return int(QDialog::Rejected);
        fill(*rule);
        rule->confirm();
        return rule->result();
    });
    fill = [](TznjszForm& d) {
        // Delivered: no rule, shown as no late fee.
        EXPECT_DOUBLE_EQ(d.rateBox()->value(), 0);
        EXPECT_DOUBLE_EQ(d.capBox()->value(), 100);
        d.rateBox()->setValue(0.5);
        d.graceBox()->setValue(5);
        d.capBox()->setValue(20);
    };
    form.button(QStringLiteral("滞纳金"))->click();
    LateFeeRule r;
    // Fatal when there is no rule, because the struct is filled by this call and read right after
    // it.
    ASSERT_TRUE(lateFeeRule(conn(), item, &r));
    EXPECT_DOUBLE_EQ(r.ratePerMille, 0.5);
    EXPECT_EQ(r.graceDays, 5);
    EXPECT_DOUBLE_EQ(r.capPercent, 20);
    fill = [](TznjszForm& d) {
        EXPECT_DOUBLE_EQ(d.rateBox()->value(), 0.5);  // the stored rule is shown
        d.rateBox()->setValue(0);
    };
    form.button(QStringLiteral("滞纳金"))->click();
    // A null target asks whether a rule exists without reading it. The rate of 0 must have removed
    // the rule, not stored one that charges nothing.
    EXPECT_FALSE(lateFeeRule(conn(), item, nullptr));
}

}  // namespace
