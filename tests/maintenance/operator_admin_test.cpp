// Operators and their rights: adding and deleting operators with their permission rows, the
// batch of permission edits, changing a password, shift login and the company record.
#include "common/current_operator.h"
#include "common/password.h"
#include "maintenance/company_info.h"
#include "maintenance/operator_admin.h"
#include "storage/dataset.h"
#include "storage/statement.h"
#include "support/qt_printers.h"
#include "support/test_db.h"
#include "ui/permission.h"
#include "support/refused_write.h"

#include <gtest/gtest.h>


namespace {

// GoogleTest builds a new fixture object for a test, so the database and the admin object start
// fresh. The current operator lives outside the fixture, so SetUp sets it and TearDown empties it;
// otherwise a name left by one test would carry over into the next.
class OperatorAdminTest : public ::testing::Test {
protected:
    void SetUp() override { setCurrentOperator(kSuperUser); }
    void TearDown() override { setCurrentOperator(QString()); }

    // The name is bound to :czry when it is not empty, so one helper serves queries with and
    // without the parameter. A query that contains :czry must therefore be given a non-empty name.
    QVariant scalar(const QString& sql, const QString& name = {}) {
        Statement st(db.conn(), sql);
        if (!name.isEmpty()) st.bind(QStringLiteral("czry"), name);
        return st.scalar();
    }
    int count(const QString& sql, const QString& name = {}) { return scalar(sql, name).toInt(); }
    int operatorCount() { return count(QStringLiteral("select count(*) from [操作人员]")); }
    // Counts the permission rows of an operator whatever their flag says, while grantedOf counts
    // those with a non-zero flag. For a newly added operator the first gives the catalogue size
    // and the second 0.
    int rightsOf(const QString& name) {
        return count(QStringLiteral("select count(*) from [工作人员操作权限] where [操作人员]=:czry"), name);
    }
    int grantedOf(const QString& name) {
        return count(QStringLiteral("select count(*) from [工作人员操作权限] where [操作人员]=:czry and [操作权限]<>0"),
                     name);
    }
    // Gives the column as stored, which can be a hash or clear text. Tests pass it to
    // verifyPassword or isHashed, or compare it with an earlier reading to see whether it was
    // rewritten.
    QString passwordOf(const QString& name) {
        return scalar(QStringLiteral("select [操作密码] from [操作人员] where [操作人员]=:czry"), name).toString();
    }
    // The password also serves as its confirmation, so the mismatch check cannot be what refuses
    // the call. ASSERT_TRUE leaves this helper alone: the failure is recorded, but the calling
    // test goes on with its next line.
    void add(const QString& name, const QString& password = QStringLiteral("pw")) {
        const FormOutcome r = admin.addOperator(name, password, password);
        ASSERT_TRUE(r.outcome.ok) << r.outcome.message.toStdString();
    }

    TestDatabase db;
    // Built from the data module of db, so it must stay declared after db. Members are created in
    // declaration order and destroyed in reverse, which keeps the database alive for as long as
    // admin exists.
    OperatorAdmin admin{*db.dm};
};

// Row counts of both tables are taken after one valid add and compared again after the refusals,
// so an operator or a permission row written by a refused call would show.
TEST_F(OperatorAdminTest, AddRefusesBadInputAndWritesNothing) {
    admin.open();
    add(QStringLiteral("小王"));
    const int before = operatorCount();
    const int rowsBefore = count(QStringLiteral("select count(*) from [工作人员操作权限]"));
    // Besides the message, a case fixes where the focus goes and which boxes are emptied. Blank
    // input empties nothing, a mismatch empties both password boxes, and a name already taken
    // empties the name as well.
    struct Case {
        QString name, password, confirm, message;
        Field focus;
        QList<Field> cleared;
    };
    // The padded name is refused as a duplicate of the one added above, so names are trimmed
    // before they are compared. The super user's name counts as taken too, although the operator
    // list does not show it.
    const Case cases[] = {
        {"  ", "pw", "pw", "操作人员不能为空！", OperatorField::OperatorName, {}},
        {"小李", " ", "", "操作密码不能为空！", OperatorField::Password, {}},
        {"小李", "pw", "pw2", "两次密码不同,请重新输入！", OperatorField::Password, {OperatorField::Password, OperatorField::Confirm}},
        {"小王", "pw", "pw", "请输入不同的操作人员！", OperatorField::OperatorName, {OperatorField::OperatorName, OperatorField::Password, OperatorField::Confirm}},
        {" 小王 ", "pw", "pw", "请输入不同的操作人员！", OperatorField::OperatorName, {OperatorField::OperatorName, OperatorField::Password, OperatorField::Confirm}},
        {"超级用户", "pw", "pw", "请输入不同的操作人员！", OperatorField::OperatorName, {OperatorField::OperatorName, OperatorField::Password, OperatorField::Confirm}},
    };
    for (const Case& k : cases) {
        // The checks below are shared by the whole table, so the trace is what tells which case
        // failed.
        SCOPED_TRACE(k.name.toStdString() + "/" + k.message.toStdString());
        const FormOutcome r = admin.addOperator(k.name, k.password, k.confirm);
        EXPECT_FALSE(r.outcome.ok);
        EXPECT_EQ(r.outcome.icon, MessageIcon::Error);
        EXPECT_EQ(r.outcome.message, k.message);
        EXPECT_EQ(r.outcome.focus, k.focus);
        EXPECT_EQ(r.clear, k.cleared);
    }
    EXPECT_EQ(operatorCount(), before);
    EXPECT_EQ(count(QStringLiteral("select count(*) from [工作人员操作权限]")), rowsBefore);
}

TEST_F(OperatorAdminTest, NewOperatorHasOneFalseRowPerCatalogueFunctionAndAHashedTrimmedPassword) {
    admin.open();
    // The helper passes the trailing space in both the password and the confirmation. The checks
    // further down show that both name and password are trimmed before they are stored.
    add(QStringLiteral(" 小王 "), QStringLiteral("abc "));
    // The expected number is read from the catalogue table, so the test still holds when functions
    // are added to it. Requiring more than zero stops the comparisons below from passing on two
    // empty sets.
    const int catalogue = count(QStringLiteral("select count(*) from [操作权限集合表]"));
    ASSERT_GT(catalogue, 0);
    EXPECT_EQ(rightsOf(QStringLiteral("小王")), catalogue);
    EXPECT_EQ(grantedOf(QStringLiteral("小王")), 0);
    // Every catalogue function exactly once, with its category.
    EXPECT_EQ(count(QStringLiteral(
                  "select count(*) from [操作权限集合表] g where 1=(select count(*) from [工作人员操作权限] p"
                  " where p.[操作人员]=:czry and p.[系统功能名称]=g.[系统功能名称]"
                  " and p.[系统功能类别]=g.[系统功能类别] and p.[操作权限]=0)"),
                  QStringLiteral("小王")),
              catalogue);

    // The text before the second dollar sign names the hash scheme in the usual Argon2 encoding.
    // The password is checked through verifyPassword because a hash cannot be compared with the
    // clear text directly.
    const QString stored = passwordOf(QStringLiteral("小王"));
    EXPECT_TRUE(stored.startsWith(QStringLiteral("$argon2id$"))) << stored.toStdString();
    EXPECT_TRUE(verifyPassword(QStringLiteral("abc"), stored));
    // verifyPassword takes the password exactly as given, so the untrimmed form fails against the
    // hash of the trimmed one. The trimming therefore belongs to addOperator, and not to the
    // verification.
    EXPECT_FALSE(verifyPassword(QStringLiteral("abc "), stored));

    // The lists are reopened: the new operator is listed and the first operator's rights shown.
    EXPECT_EQ(admin.operators()->recordCount(), 1);
    EXPECT_EQ(admin.shownOperator(), QStringLiteral("小王"));
    EXPECT_EQ(admin.permissions()->recordCount(), catalogue);

    // A new operator is refused what its rows say.
    EXPECT_FALSE(ui::checkPermission(*db.dm, QStringLiteral("小王"), QStringLiteral("数据备份")).ok);
}

// Three operators are used and the middle one is deleted, so a neighbour remains on both sides.
// The test does not assume in which order the list sorts the names; it reads the victim's name
// from the row.
TEST_F(OperatorAdminTest, DeleteRemovesTheOperatorAndItsRowsAndNothingElse) {
    add(QStringLiteral("甲"));
    add(QStringLiteral("乙"));
    add(QStringLiteral("丙"));
    admin.open();
    const int total = operatorCount();
    const int catalogue = rightsOf(QStringLiteral("甲"));

    Dataset& ops = *admin.operators();
    ASSERT_EQ(ops.recordCount(), 3);
    // The dataset cursor is moved to read the name, then showOperatorAt picks the same row as the
    // one shown. deleteCurrentOperator takes no name, so both must point at row 1 for the victim
    // to be the operator deleted.
    ops.moveTo(1);
    const QString victim = ops.field(QStringLiteral("操作人员")).toString();
    admin.showOperatorAt(1);
    ASSERT_TRUE(admin.deleteCurrentOperator().ok);

    EXPECT_EQ(operatorCount(), total - 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from [操作人员] where [操作人员]=:czry"), victim), 0);
    EXPECT_EQ(rightsOf(victim), 0);
    // The remaining operators must keep their full set of permission rows. A delete that did not
    // filter by operator would bring their counts below the catalogue size.
    for (const QString& other : {QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙")}) {
        if (other == victim) continue;
        EXPECT_EQ(rightsOf(other), catalogue) << other.toStdString();
    }
    EXPECT_EQ(count(QStringLiteral("select count(*) from [操作人员] where [操作人员]=:czry"), kSuperUser), 1);
    // The list stays on the row that took the deleted one's place, and shows its rights.
    EXPECT_EQ(ops.recordCount(), 2);
    EXPECT_EQ(admin.shownOperator(), ops.field(QStringLiteral("操作人员")).toString());
    EXPECT_NE(admin.shownOperator(), victim);
}

// A failure part-way leaves no half-added or half-deleted operator.
TEST_F(OperatorAdminTest, AddAndDeleteAreEachOneTransaction) {
    add(QStringLiteral("甲"));
    const int operators = operatorCount();
    const int rights = count(QStringLiteral("select count(*) from [工作人员操作权限]"));
    // Set up after the first operator is added, since that add needs the same insert. The
    // condition picks a single function, so the operator's row and other permission rows may
    // already be written when the insert fails, and they must be taken back.
    refuseWrites(db.conn(), QStringLiteral("fail_rights"), QStringLiteral("insert"), QStringLiteral("工作人员操作权限"),
                 QStringLiteral("new.[系统功能名称]='数据清理'"));
    // Refuses the delete in the operator table, while deletes of permission rows stay possible. If
    // those were removed outside the transaction, the comparison with the earlier count of rights
    // would fail.
    refuseWrites(db.conn(), QStringLiteral("fail_delete"), QStringLiteral("delete"), QStringLiteral("操作人员"));
    admin.open();

    // A database failure leaves addOperator as an exception, whereas bad input comes back as an
    // outcome with ok false. Callers have to handle both ways.
    EXPECT_ANY_THROW(admin.addOperator(QStringLiteral("乙"), QStringLiteral("pw"), QStringLiteral("pw")));
    EXPECT_EQ(operatorCount(), operators);
    EXPECT_EQ(rightsOf(QStringLiteral("乙")), 0);

    EXPECT_ANY_THROW(admin.deleteOperator(QStringLiteral("甲")));
    EXPECT_EQ(operatorCount(), operators);
    EXPECT_EQ(count(QStringLiteral("select count(*) from [工作人员操作权限]")), rights);
}

TEST_F(OperatorAdminTest, SuperUserIsNeverListedAndCannotBeDeleted) {
    admin.open();
    EXPECT_EQ(admin.operators()->recordCount(), 0);  // the delivered database has only the super user
    // With nothing listed there is no current operator to delete. canDelete reports this
    // beforehand, and deleteCurrentOperator still returns a refusal when it is called anyway.
    EXPECT_FALSE(admin.canDelete());
    EXPECT_FALSE(admin.deleteCurrentOperator().ok);
    // Naming the super user directly goes past the list that hides it, so deleteOperator itself
    // has to refuse the name.
    EXPECT_FALSE(admin.deleteOperator(kSuperUser).ok);
    EXPECT_EQ(count(QStringLiteral("select count(*) from [操作人员] where [操作人员]=:czry"), kSuperUser), 1);
    EXPECT_TRUE(admin.shownOperator().isEmpty());
    // The permission dataset is open with no rows, not closed, when no operator is shown. A grid
    // bound to it keeps its columns, and its row count can be read.
    EXPECT_TRUE(admin.permissions()->isOpen());
    EXPECT_EQ(admin.permissions()->recordCount(), 0);
}

// After the last operator is deleted no row is left to move to. The shown operator must become
// empty, and the deleted operator's rights must not stay in the permission list.
TEST_F(OperatorAdminTest, DeletingTheOnlyOperatorLeavesBothListsEmpty) {
    add(QStringLiteral("甲"));
    admin.open();
    ASSERT_TRUE(admin.deleteCurrentOperator().ok);
    EXPECT_EQ(admin.operators()->recordCount(), 0);
    EXPECT_EQ(admin.permissions()->recordCount(), 0);
    EXPECT_TRUE(admin.shownOperator().isEmpty());
}

// Edits live in the permission dataset until another operator is shown or the lists are closed.
// The test reads the dataset and the database side by side to see when the edits pass from one to
// the other.
TEST_F(OperatorAdminTest, PermissionEditsAreHeldUntilSent) {
    add(QStringLiteral("甲"));
    add(QStringLiteral("乙"));
    admin.open();
    const QString first = admin.shownOperator();
    ASSERT_FALSE(first.isEmpty());
    for (int row : {0, 2, 4}) EXPECT_TRUE(admin.togglePermission(row));
    EXPECT_TRUE(admin.togglePermission(4));  // flipped back: only two stay granted
    // Rows count from 0, so recordCount is one past the last row. The call returns false instead
    // of changing something.
    EXPECT_FALSE(admin.togglePermission(admin.permissions()->recordCount()));
    EXPECT_EQ(grantedOf(first), 0);  // nothing written yet
    // The dataset already shows the new value 1 while the table still holds 0. What the user sees
    // in the grid is thus ahead of the database until the batch is sent.
    EXPECT_EQ(admin.permissions()->value(0, QStringLiteral("操作权限")).toInt(), 1);

    // Switching to the other operator sends them.
    admin.showOperatorAt(1);
    EXPECT_EQ(grantedOf(first), 2);
    EXPECT_NE(admin.shownOperator(), first);

    // Closing the window sends the edits of the operator shown.
    const QString second = admin.shownOperator();
    admin.togglePermission(1);
    EXPECT_EQ(grantedOf(second), 0);
    admin.close();
    EXPECT_EQ(grantedOf(second), 1);
    // Closing wrote the second operator's single edit. The first operator still has the 2 grants
    // from the earlier batch, so that batch was neither sent to the wrong operator nor flipped
    // again.
    EXPECT_EQ(grantedOf(first), 2);
    EXPECT_FALSE(admin.permissions()->isOpen());
    EXPECT_FALSE(admin.togglePermission(0));  // closed grid: ignored
}

// Grants one category to two operators by different routes, the category call and single toggles,
// then compares the rows stored for them. Both routes have to end in the same data.
TEST_F(OperatorAdminTest, ACategoryTickWritesTheSameRowsAsTickingItsFunctionsOneByOne) {
    add(QStringLiteral("甲"));
    add(QStringLiteral("乙"));
    admin.open();
    ASSERT_EQ(admin.operators()->recordCount(), 2);
    const QList<OperatorAdmin::Category> groups = admin.categories();
    // Two categories are needed because index 1 is used as the target and another category must
    // stay untouched. The target needs at least two functions, or a category tick would be no
    // different from a single toggle.
    ASSERT_GE(groups.size(), 2);
    const OperatorAdmin::Category target = groups[1];
    ASSERT_GE(target.functions, 2);
    for (const auto& g : groups) EXPECT_EQ(g.granted, 0) << g.name.toStdString();

    // One operator: the whole category at once.
    const QString byCategory = admin.shownOperator();
    // The return value counts the rows that changed. The first call changes every function of the
    // target, the second none, because the method sets the flag and does not toggle it.
    EXPECT_EQ(admin.setCategoryGranted(target.name, true), target.functions);
    EXPECT_EQ(admin.setCategoryGranted(target.name, true), 0);  // already granted: nothing flips back
    for (const auto& g : admin.categories())
        EXPECT_EQ(g.granted, g.name == target.name ? g.functions : 0) << g.name.toStdString();

    // The other: each function of that category ticked in the grid.
    admin.showOperatorAt(1);
    const QString oneByOne = admin.shownOperator();
    ASSERT_NE(oneByOne, byCategory);
    Dataset& rights = *admin.permissions();
    // togglePermission flips whatever it finds, so this loop grants the category only because the
    // second operator's rows start at 0.
    for (int r = 0; r < rights.recordCount(); ++r)
        if (rights.value(r, QStringLiteral("系统功能类别")).toString() == target.name) admin.togglePermission(r);
    // The second operator's edits are still held in the dataset here. Closing writes them, which
    // must happen before rowsOf reads the table.
    admin.close();

    // Turns the stored rows into text of the form category/function=flag, sorted by category and
    // function. Insertion order then plays no part, and the operator's name is left out because it
    // is what differs between the two lists.
    auto rowsOf = [&](const QString& name) {
        Statement st(db.conn(), QStringLiteral("select [系统功能类别],[系统功能名称],[操作权限] from [工作人员操作权限]"
                                               " where [操作人员]=:czry order by [系统功能类别],[系统功能名称]"));
        st.bind(QStringLiteral("czry"), name);
        QStringList rows;
        while (st.step())
            rows << st.value(0).toString() + QLatin1Char('/') + st.value(1).toString() + QLatin1Char('=') +
                        QString::number(st.value(2).toInt());
        return rows;
    };
    EXPECT_EQ(grantedOf(byCategory), target.functions);
    EXPECT_EQ(rowsOf(byCategory), rowsOf(oneByOne));

    // Withdrawing the category again leaves a partly granted one where a function stays.
    admin.open();
    // The reopened list shows its first operator again, the one granted by category. Row 0 has to
    // belong to a category other than the target, so that its grant survives the withdrawal below
    // and exactly 1 remains.
    admin.togglePermission(0);
    const QString firstCategory = admin.permissions()->value(0, QStringLiteral("系统功能类别")).toString();
    EXPECT_EQ(admin.setCategoryGranted(target.name, false), target.functions);
    for (const auto& g : admin.categories())
        EXPECT_EQ(g.granted, g.name == firstCategory ? 1 : 0) << g.name.toStdString();
    admin.close();
    EXPECT_EQ(grantedOf(byCategory), 1);
}

// Adding an operator reopens the lists, which would drop an edit still held for the one shown. The
// edit therefore has to be in the database after the add, without a switch of operator or a close.
TEST_F(OperatorAdminTest, AddingAnOperatorKeepsThePendingEdits) {
    add(QStringLiteral("甲"));
    admin.open();
    admin.togglePermission(0);
    add(QStringLiteral("乙"));
    EXPECT_EQ(grantedOf(QStringLiteral("甲")), 1);
}

TEST_F(OperatorAdminTest, ChangePassword) {
    add(QStringLiteral("甲"), QStringLiteral("old"));
    // The stored text is kept so that each refused attempt can be compared with it. A refusal must
    // leave the column exactly as it was.
    const QString before = passwordOf(QStringLiteral("甲"));

    struct Case {
        QString old, fresh, confirm, message;
        Field focus;
        QList<Field> cleared;
    };
    // The old password is compared as typed, so a trailing space makes it wrong, while a new
    // password of blanks counts as empty. A mismatch empties the two new-password boxes and leaves
    // the old one filled.
    const Case refused[] = {
        {"wrong", "new", "new", "原密码不正确，不能更改密码！", OperatorField::OldPassword, {OperatorField::OldPassword}},
        {"old ", "new", "new", "原密码不正确，不能更改密码！", OperatorField::OldPassword, {OperatorField::OldPassword}},  // as typed
        {"old", "  ", "", "操作密码不能为空！", OperatorField::NewPassword, {}},
        {"old", "new", "other", "两次密码不同,请重新输入！", OperatorField::NewPassword, {OperatorField::NewPassword, OperatorField::Confirm}},
    };
    for (const Case& k : refused) {
        SCOPED_TRACE(k.message.toStdString());
        const FormOutcome r = changePassword(*db.dm, QStringLiteral("甲"), k.old, k.fresh, k.confirm);
        EXPECT_FALSE(r.outcome.ok);
        EXPECT_EQ(r.outcome.icon, MessageIcon::Error);
        EXPECT_EQ(r.outcome.message, k.message);
        EXPECT_EQ(r.outcome.focus, k.focus);
        EXPECT_EQ(r.clear, k.cleared);
        EXPECT_EQ(passwordOf(QStringLiteral("甲")), before);
    }
    // An operator without a row has no password to change.
    EXPECT_FALSE(changePassword(*db.dm, QStringLiteral("无人"), QString(), QStringLiteral("a"), QStringLiteral("a"))
                     .outcome.ok);

    // The new password has spaces around it and the confirmation has none. They match because both
    // are trimmed first, and the hash is made from the trimmed text.
    ASSERT_TRUE(changePassword(*db.dm, QStringLiteral("甲"), QStringLiteral("old"), QStringLiteral(" new "),
                               QStringLiteral("new"))
                    .outcome.ok);
    const QString after = passwordOf(QStringLiteral("甲"));
    EXPECT_TRUE(after.startsWith(QStringLiteral("$argon2id$")));
    EXPECT_NE(after, before);
    EXPECT_TRUE(verifyPassword(QStringLiteral("new"), after));
    EXPECT_FALSE(verifyPassword(QStringLiteral("old"), after));
    // The next shift login accepts the new password only.
    EXPECT_FALSE(shiftLogin(*db.dm, QStringLiteral("甲"), QStringLiteral("old")).outcome.ok);
    // A successful shift login also changes the current operator, which TearDown resets after the
    // test.
    EXPECT_TRUE(shiftLogin(*db.dm, QStringLiteral("甲"), QStringLiteral("new")).outcome.ok);
}

TEST_F(OperatorAdminTest, SuperUserChangesItsDeliveredClearTextPassword) {
    // Checks the starting point: the super user's password in the test database is not hashed.
    // Without this the test could pass without touching the clear-text comparison. After the
    // change the column holds a hash.
    ASSERT_FALSE(isHashed(passwordOf(kSuperUser)));
    ASSERT_TRUE(changePassword(*db.dm, kSuperUser, QStringLiteral("7342"), QStringLiteral("9999"),
                               QStringLiteral("9999"))
                    .outcome.ok);
    EXPECT_TRUE(isHashed(passwordOf(kSuperUser)));
    EXPECT_TRUE(verifyPassword(QStringLiteral("9999"), passwordOf(kSuperUser)));
}

TEST_F(OperatorAdminTest, ShiftLogin) {
    add(QStringLiteral("甲"), QStringLiteral("pw"));
    // The shift list includes the super user, unlike the list of OperatorAdmin, because the super
    // user may take over a shift but may not be deleted.
    const QStringList names = shiftOperatorNames(*db.dm);
    EXPECT_TRUE(names.contains(kSuperUser));
    EXPECT_TRUE(names.contains(QStringLiteral("甲")));

    setCurrentOperator(kSuperUser);
    // The password is taken as typed, so the trailing space is enough for a refusal. The current
    // operator must stay the super user, since the switch happens after the password check has
    // passed.
    FormOutcome r = shiftLogin(*db.dm, QStringLiteral("甲"), QStringLiteral("pw "));
    EXPECT_FALSE(r.outcome.ok);
    EXPECT_EQ(r.outcome.message, QStringLiteral("您输入的密码不正确，不能换班登录！"));
    EXPECT_EQ(r.outcome.focus, OperatorField::ShiftPassword);
    EXPECT_EQ(r.clear, QList<Field>{OperatorField::ShiftPassword});
    EXPECT_EQ(currentOperator(), kSuperUser);

    // An empty operator name gives its own message and empties the operator box, not the password
    // box. This r is reused from above, so the checks read the latest outcome.
    r = shiftLogin(*db.dm, QString(), QStringLiteral("pw"));
    EXPECT_EQ(r.outcome.message, QStringLiteral("查无此人！"));
    EXPECT_EQ(r.clear, QList<Field>{OperatorField::ShiftOperator});
    EXPECT_EQ(currentOperator(), kSuperUser);

    r = shiftLogin(*db.dm, QStringLiteral("甲"), QStringLiteral("pw"));
    EXPECT_TRUE(r.outcome.ok);
    EXPECT_EQ(currentOperator(), QStringLiteral("甲"));
    // Its rights apply at once.
    EXPECT_FALSE(ui::checkPermission(*db.dm, currentOperator(), QStringLiteral("数据备份")).ok);

    // A clear-text password that takes over is kept as its hash from then on.
    r = shiftLogin(*db.dm, kSuperUser, QStringLiteral("7342"));
    // The login compares with the clear text, then replaces it with a hash of the same password.
    // The password therefore still verifies afterwards, though the stored text has changed.
    EXPECT_TRUE(r.outcome.ok);
    EXPECT_EQ(currentOperator(), kSuperUser);
    EXPECT_TRUE(isHashed(passwordOf(kSuperUser)));
    EXPECT_TRUE(verifyPassword(QStringLiteral("7342"), passwordOf(kSuperUser)));
}

TEST_F(OperatorAdminTest, CompanyInformation) {
    CompanyInfo info(*db.dm);
    // currentName is held in the object apart from the stored row, so the caller has to fill it
    // from load first. A successful save updates both, and a refused one leaves both as they were.
    info.setCurrentName(info.load().name);
    const QString before = info.currentName();

    Outcome o = info.save({QStringLiteral("  "), QStringLiteral("1"), {}, {}, {}});
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(o.icon, MessageIcon::Warning);
    EXPECT_EQ(o.message, QStringLiteral("公司名称不能为空！"));
    EXPECT_EQ(o.focus, CompanyField::Name);
    EXPECT_EQ(info.load().name, before);
    EXPECT_EQ(info.currentName(), before);

    // The values go in the order name, phone, mail, web, address. Spaces around them are trimmed
    // before saving, which the reloaded values show.
    o = info.save({QStringLiteral(" 青禾物业 "), QStringLiteral(" 123 "), QStringLiteral("a@b.c"),
                   QStringLiteral("www"), QStringLiteral("路 ")});
    ASSERT_TRUE(o.ok);
    const CompanyValues v = info.load();
    EXPECT_EQ(v.name, QStringLiteral("青禾物业"));
    EXPECT_EQ(v.phone, QStringLiteral("123"));
    EXPECT_EQ(v.mail, QStringLiteral("a@b.c"));
    EXPECT_EQ(v.web, QStringLiteral("www"));
    EXPECT_EQ(v.address, QStringLiteral("路"));
    EXPECT_EQ(info.currentName(), QStringLiteral("青禾物业"));
    // Saving changes the existing row and does not add a second one, so the table still has a
    // single company record.
    EXPECT_EQ(count(QStringLiteral("select count(*) from [用户信息]")), 1);
}

TEST_F(OperatorAdminTest, CompanyInformationWithoutItsRowIsStillSaved) {
    // With the row gone, an update alone would match nothing and lose the input. save has to
    // insert the row in that case, while load returns empty values and does not fail.
    Statement(db.conn(), QStringLiteral("delete from [用户信息]")).exec();
    CompanyInfo info(*db.dm);
    EXPECT_TRUE(info.load().name.isEmpty());
    ASSERT_TRUE(info.save({QStringLiteral("青禾"), {}, {}, {}, {}}).ok);
    EXPECT_EQ(info.load().name, QStringLiteral("青禾"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from [用户信息]")), 1);
}

}  // namespace
