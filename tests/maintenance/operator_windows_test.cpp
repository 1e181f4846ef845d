// The operator windows with their controls bound to the logic (offscreen, message boxes and
// dialogs answered by handlers).
#include "common/current_operator.h"
#include "common/password.h"
#include "maintenance/operator_rights_window.h"
#include "maintenance/password_change_dialog.h"
#include "maintenance/shift_login_dialog.h"
#include "maintenance/company_info_window.h"
#include "storage/dataset.h"
#include "storage/statement.h"
#include "support/qt_printers.h"
#include "support/test_db.h"
#include "ui/message_box.h"
#include "ui/modal.h"
#include "ui/striped_grid.h"

#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Real controls are driven by clicks while message boxes and modal dialogs go to handlers, so no
// test waits for a user. Both handlers are global and must be removed before the fixture is
// destroyed.
class OperatorWindowsTest : public ::testing::Test {
protected:
    void SetUp() override {
        setCurrentOperator(kSuperUser);
        // Stores the text and icon of a message and returns the value of answer, which stands for
        // the user's choice. The lambda holds the fixture's address, so TearDown has to clear it.
        ui::setMessageHandler([this](MessageIcon icon, const QString& text, bool) {
            shown << text;
            icons.push_back(icon);
            return answer;
        });
    }
    void TearDown() override {
        ui::setMessageHandler({});
        ui::setModalHandler({});
        setCurrentOperator(QString());
    }
    int count(const QString& sql) { return Statement(db.conn(), sql).scalar().toInt(); }
    // Adds an operator through the permission window's "增加" and its dialog.
    void addThroughDialog(TczyszForm& form, const QString& name, const QString& pw, const QString& confirm) {
        // The handler runs in place of the dialog's own event loop: it fills the boxes, clicks OK
        // and returns the result. It captures the arguments by reference, so it must be removed
        // before this function returns.
        ui::setModalHandler([&](QDialog& d) {
            auto* add = qobject_cast<TczyxxForm*>(&d);
            // A dialog of another type is answered with Rejected. The cast also protects the lines
            // below from working on a null pointer.
            if (!add) return int(QDialog::Rejected);
            add->nameBox()->setText(name);
            add->passwordBox()->setText(pw);
            add->confirmBox()->setText(confirm);
            add->okButton()->click();
            // The result is read after the click. A refused add leaves it at Rejected, and an
            // accepted one sets Accepted.
            lastAddResult = add->result();
            lastAdd = add;
            return add->result();
        });
        form.addButton()->click();
        ui::setModalHandler({});
    }
    // Turns a model index into viewport coordinates and clicks the middle of the cell. Item views
    // take mouse events on their viewport, not on the view itself. A cell scrolled out of sight
    // cannot be hit, so callers scroll first where that may happen.
    void clickCell(ui::StripedGrid* grid, int row, int col) {
        const QRect r = grid->visualRect(grid->model()->index(row, col));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, r.center());
    }

    TestDatabase db;
    QStringList shown;
    std::vector<MessageIcon> icons;
    // Starts as true, so questions are confirmed unless a test sets it to false first.
    bool answer = true;
    // Starts at -1, which is neither Rejected (0) nor Accepted (1), so a dialog that was never
    // handled can be told from a refused one.
    int lastAddResult = -1;
    TczyxxForm* lastAdd = nullptr;
};

TEST_F(OperatorWindowsTest, PermissionWindowAddsTicksAndDeletes) {
    TczyszForm form(*db.dm);
    form.resize(form.size());
    form.show();
    form.prepare();
    // The testers follow the signals of both models through the adds, ticks and deletes below, and
    // check that the models stay consistent. In this mode a problem is logged as a warning and
    // does not fail the test.
    QAbstractItemModelTester opTester(form.operatorGrid()->model(), QAbstractItemModelTester::FailureReportingMode::Warning);
    QAbstractItemModelTester rightsTester(form.permissionGrid()->model(),
                                          QAbstractItemModelTester::FailureReportingMode::Warning);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("操作人员权限设置"));
    // The operator column would repeat the same name on each row, since the grid shows the rights
    // of one operator at a time.
    EXPECT_TRUE(form.permissionGrid()->isColumnHiddenByName(QStringLiteral("操作人员")));
    EXPECT_EQ(form.permissionGrid()->layoutWidthByName(QStringLiteral("系统功能名称")), 150);

    // The dialog keeps its boxes as the refusal says: a mismatch clears both passwords.
    addThroughDialog(form, QStringLiteral("甲"), QStringLiteral("a"), QStringLiteral("b"));
    EXPECT_EQ(lastAddResult, int(QDialog::Rejected));
    EXPECT_EQ(shown.value(0), QStringLiteral("两次密码不同,请重新输入！"));
    EXPECT_EQ(lastAdd->nameBox()->text(), QStringLiteral("甲"));
    EXPECT_TRUE(lastAdd->passwordBox()->text().isEmpty());
    EXPECT_TRUE(lastAdd->confirmBox()->text().isEmpty());
    EXPECT_EQ(lastAdd->passwordBox()->echoMode(), QLineEdit::Password);

    addThroughDialog(form, QStringLiteral("甲"), QStringLiteral("a"), QStringLiteral("a"));
    EXPECT_EQ(lastAddResult, int(QDialog::Accepted));
    addThroughDialog(form, QStringLiteral("乙"), QStringLiteral("a"), QStringLiteral("a"));
    // Later steps click row 1 of the operator grid, so the test stops here unless both operators
    // are listed.
    ASSERT_EQ(form.operatorGrid()->model()->rowCount(), 2);

    // A click in the 操作权限 column flips the row into the batch; other columns do nothing.
    Dataset* rights = form.logic().permissions();
    const QString first = form.logic().shownOperator();
    // The column is looked up by field name and the dataset index is then used as the grid column.
    // The two numberings have to agree, or the clicks below would land in another column.
    const int rightCol = rights->fieldIndex(QStringLiteral("操作权限"));
    form.permissionGrid()->scrollToTop();
    clickCell(form.permissionGrid(), 0, rightCol);
    clickCell(form.permissionGrid(), 1, rights->fieldIndex(QStringLiteral("系统功能名称")));
    EXPECT_EQ(rights->value(0, rightCol).toInt(), 1);
    EXPECT_EQ(rights->value(1, rightCol).toInt(), 0);
    // The grid draws the flag as a check box, so the model must answer the check-state role with
    // the value still held in the dataset, not with the 0 in the database.
    EXPECT_EQ(form.permissionGrid()->model()->index(0, rightCol).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    EXPECT_EQ(count(QStringLiteral("select count(*) from [工作人员操作权限] where [操作权限]<>0")), 0);

    // Choosing the other operator sends the edit and shows its rights.
    clickCell(form.operatorGrid(), 1, 0);
    EXPECT_NE(form.logic().shownOperator(), first);
    EXPECT_EQ(count(QStringLiteral("select count(*) from [工作人员操作权限] where [操作权限]<>0")), 1);

    // "删除" asks first; Cancel keeps the operator.
    answer = false;
    form.deleteButton()->click();
    EXPECT_EQ(shown.last(), QStringLiteral("您确定删除本记录吗？"));
    EXPECT_EQ(form.operatorGrid()->model()->rowCount(), 2);
    answer = true;
    // With answer now true, two clicks delete both operators: after the first, the remaining one
    // becomes current. The second click needs no new selection.
    form.deleteButton()->click();
    form.deleteButton()->click();
    EXPECT_EQ(form.operatorGrid()->model()->rowCount(), 0);
    EXPECT_EQ(form.permissionGrid()->model()->rowCount(), 0);
    // Counted over the whole table, so it also shows that the grant sent earlier went away with
    // its operator.
    EXPECT_EQ(count(QStringLiteral("select count(*) from [工作人员操作权限]")), 0);
    const qsizetype asked = shown.size();
    form.deleteButton()->click();  // empty list: no question
    EXPECT_EQ(shown.size(), asked);

    // Rejecting the dialog is how the window closes. It must close both datasets.
    form.reject();
    EXPECT_FALSE(form.logic().operators()->isOpen());
    EXPECT_FALSE(rights->isOpen());
}

// reject() normally stands for cancelling, but here it still writes the pending edits. There is no
// separate save step in this window.
TEST_F(OperatorWindowsTest, ClosingThePermissionWindowSendsTheEdits) {
    TczyszForm form(*db.dm);
    form.prepare();
    addThroughDialog(form, QStringLiteral("甲"), QStringLiteral("a"), QStringLiteral("a"));
    form.show();
    const int rightCol = form.logic().permissions()->fieldIndex(QStringLiteral("操作权限"));
    // Three different rows are ticked once, which makes three held edits. The database count goes
    // from 0 before the close to 3 after it.
    for (int row : {0, 1, 2}) clickCell(form.permissionGrid(), row, rightCol);
    EXPECT_EQ(count(QStringLiteral("select count(*) from [工作人员操作权限] where [操作权限]<>0")), 0);
    form.reject();
    EXPECT_EQ(count(QStringLiteral("select count(*) from [工作人员操作权限] where [操作权限]<>0")), 3);
}

TEST_F(OperatorWindowsTest, TheTickOfACategoryTicksItsFunctionsAndShowsAPartlyTickedOne) {
    TczyszForm form(*db.dm);
    form.prepare();
    addThroughDialog(form, QStringLiteral("甲"), QStringLiteral("a"), QStringLiteral("a"));
    form.show();
    QListWidget* list = form.categoryList();
    // The list is compared with the categories by position, so its items must be in the same order
    // as the logic returns them. groups is kept because the expected number of grants at the end
    // comes from it.
    const QList<OperatorAdmin::Category> groups = form.logic().categories();
    ASSERT_EQ(list->count(), groups.size());
    ASSERT_GE(list->count(), 2);
    for (int i = 0; i < list->count(); ++i) {
        EXPECT_EQ(list->item(i)->text(), groups[i].name);
        EXPECT_EQ(list->item(i)->checkState(), Qt::Unchecked);
    }

    // The operator ticks the second category: each of its functions is ticked in the grid.
    QListWidgetItem* item = list->item(1);
    const QString category = item->text();
    const QRect box = list->visualItemRect(item);
    // The click goes 10 pixels in from the left edge to hit the check box and not the text, which
    // would only select the item. The assertion after it stops the test if the box was missed.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(box.left() + 10, box.center().y()));
    ASSERT_EQ(item->checkState(), Qt::Checked);
    Dataset* rights = form.logic().permissions();
    const int rightCol = rights->fieldIndex(QStringLiteral("操作权限"));
    // Holds -1 until the loop meets a row of the category, then the first such row. Checking for
    // at least 0 afterwards makes sure that there is a row to untick.
    int firstOfCategory = -1;
    for (int r = 0; r < rights->recordCount(); ++r) {
        const bool inCategory = rights->value(r, QStringLiteral("系统功能类别")).toString() == category;
        if (inCategory && firstOfCategory < 0) firstOfCategory = r;
        // Compares rows inside and outside the category, so a tick that spread to another category
        // would be noticed as well.
        EXPECT_EQ(form.permissionGrid()->model()->index(r, rightCol).data(Qt::CheckStateRole).toInt(),
                  int(inCategory ? Qt::Checked : Qt::Unchecked));
    }
    ASSERT_GE(firstOfCategory, 0);

    // One of its functions unticked in the grid: the category is partly ticked; ticking it again
    // grants the whole category.
    form.permissionGrid()->scrollTo(form.permissionGrid()->model()->index(firstOfCategory, rightCol));
    clickCell(form.permissionGrid(), firstOfCategory, rightCol);
    // The same item pointer is read after the grid has changed. The window therefore has to update
    // its list items in place; clearing and refilling the list would leave this pointer dangling.
    EXPECT_EQ(item->checkState(), Qt::PartiallyChecked);
    // From the partly ticked state a click must lead to fully ticked, not to unticked. The
    // rectangle taken earlier is still valid, as the list has not been scrolled.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(box.left() + 10, box.center().y()));
    EXPECT_EQ(item->checkState(), Qt::Checked);
    form.reject();
    // The function that was unticked is granted again by the second category tick, so the stored
    // grants equal the full size of the category.
    EXPECT_EQ(count(QStringLiteral("select count(*) from [工作人员操作权限] where [操作权限]<>0")),
              groups[1].functions);
}

TEST_F(OperatorWindowsTest, ChangePasswordDialog) {
    TggmmForm form(*db.dm);
    // prepare tells the dialog whose password is being changed; the dialog has no box for the
    // operator's name.
    form.prepare(kSuperUser);
    form.oldPasswordBox()->setText(QStringLiteral("wrong"));
    form.newPasswordBox()->setText(QStringLiteral("n"));
    form.confirmBox()->setText(QStringLiteral("n"));
    form.okButton()->click();
    EXPECT_EQ(shown.value(0), QStringLiteral("原密码不正确，不能更改密码！"));
    EXPECT_EQ(icons.at(0), MessageIcon::Error);
    EXPECT_TRUE(form.oldPasswordBox()->text().isEmpty());
    // Only the wrong old password is emptied. The new password and its confirmation stay, so the
    // second attempt below has to fill in just one box.
    EXPECT_EQ(form.newPasswordBox()->text(), QStringLiteral("n"));
    EXPECT_NE(form.result(), int(QDialog::Accepted));

    form.oldPasswordBox()->setText(QStringLiteral("7342"));
    form.okButton()->click();
    EXPECT_EQ(form.result(), int(QDialog::Accepted));
    const QString stored = Statement(db.conn(), QStringLiteral(
        "select [操作密码] from [操作人员] where [操作人员]='超级用户'")).scalar().toString();
    EXPECT_TRUE(verifyPassword(QStringLiteral("n"), stored));
}

TEST_F(OperatorWindowsTest, ShiftLoginDialog) {
    // The operator is written directly to the table, without permission rows, since a shift login
    // checks only the name and password. The password is hashed here because no dialog does it.
    Statement add(db.conn(), QStringLiteral("insert into [操作人员] ([操作人员],[操作密码]) values('甲',:czmm)"));
    add.bind(QStringLiteral("czmm"), hashPassword(QStringLiteral("pw")));
    add.exec();

    ThbdlForm form(*db.dm);
    QStringList changed;
    // Collects the emitted names, so the test can see both whether the signal came and how often.
    QObject::connect(&form, &ThbdlForm::operatorChanged, [&](const QString& n) { changed << n; });
    form.prepare();
    // Two entries are expected, the super user of the test database and the operator inserted
    // above.
    ASSERT_EQ(form.operatorList()->count(), 2);
    EXPECT_EQ(form.operatorList()->currentIndex(), 0);
    form.operatorList()->setCurrentText(QStringLiteral("甲"));
    form.passwordBox()->setText(QStringLiteral("bad"));
    form.loginButton()->click();
    EXPECT_EQ(shown.value(0), QStringLiteral("您输入的密码不正确，不能换班登录！"));
    EXPECT_TRUE(form.passwordBox()->text().isEmpty());
    EXPECT_EQ(currentOperator(), kSuperUser);
    // A refused login must not announce a change, as listeners would then show an operator who is
    // not logged in.
    EXPECT_TRUE(changed.isEmpty());

    form.passwordBox()->setText(QStringLiteral("pw"));
    form.loginButton()->click();
    EXPECT_EQ(currentOperator(), QStringLiteral("甲"));
    // Comparing with a list of one name also fails if the signal is emitted twice.
    EXPECT_EQ(changed, QStringList{QStringLiteral("甲")});
    EXPECT_EQ(form.result(), int(QDialog::Accepted));
}

TEST_F(OperatorWindowsTest, CompanyDialog) {
    TyhxxForm form(*db.dm);
    QStringList changed;
    QObject::connect(&form, &TyhxxForm::companyChanged, [&](const QString& n) { changed << n; });
    form.prepare();
    // Kept for the last check, which makes sure that the new name really differs from the old one.
    // Otherwise the reload could pass without anything having been saved.
    const QString before = form.nameBox()->text();
    form.nameBox()->setText(QStringLiteral(" "));
    form.okButton()->click();
    EXPECT_EQ(shown.value(0), QStringLiteral("公司名称不能为空！"));
    EXPECT_EQ(icons.at(0), MessageIcon::Warning);
    EXPECT_TRUE(changed.isEmpty());

    form.nameBox()->setText(QStringLiteral(" 新公司 "));
    form.okButton()->click();
    // The signal carries the trimmed name as it was saved, not the text of the box.
    EXPECT_EQ(changed, QStringList{QStringLiteral("新公司")});
    // Calling prepare again refills the boxes, so the next line checks the stored name and not
    // what was typed.
    form.prepare();
    EXPECT_EQ(form.nameBox()->text(), QStringLiteral("新公司"));
    EXPECT_NE(before, QStringLiteral("新公司"));
}

}  // namespace
