// Login: who may log in, the exact password test, and the one-time upgrade of a clear-text
// password to its hash.
#include "app/login.h"
#include "app/login_logic.h"
#include "app_fixture.h"
#include "common/current_operator.h"
#include "common/dates.h"
#include "common/password.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSignalSpy>

namespace {

// Drives the login rules directly through LoginLogic and then once through the window that uses
// them. A login looks up the name, compares the password exactly, and on success sets the current
// operator and replaces a clear-text password by its hash. The tests therefore watch three things
// besides the outcome: the current operator, the stored password text and, for the window, the
// loggedIn signal. Order matters within a test, because the first successful login changes what is
// stored for that operator.
class LoginTest : public AppTest {
protected:
    // Initialised while the fixture is being constructed, before SetUp runs, so the base class
    // must already have its database module by then.
    LoginLogic logic{*db.dm};
};

TEST_F(LoginTest, CasesOfTheLoginButton) {
    addOperator(QStringLiteral("小王"), QStringLiteral("abc "));  // a trailing space
    struct Case { const char* name; const char* typed; bool ok; const char* message; Field focus; };
    // An unknown name sends the focus to the operator list and a wrong password to the password
    // box. Spaces and letter case count: "abc" and "ABC " both fail against "abc ". Each
    // operator's failing rows come before the row that succeeds, so for the super user they are
    // tested against the clear text as delivered.
    const Case cases[] = {
        {"老李", "7342", false, "查无此人！", LoginField::OperatorList},
        {"", "", false, "查无此人！", LoginField::OperatorList},
        {"超级用户", "7343", false, "您输入的密码不对，不能登录！", LoginField::Password},
        {"超级用户", " 7342", false, "您输入的密码不对，不能登录！", LoginField::Password},
        {"小王", "abc", false, "您输入的密码不对，不能登录！", LoginField::Password},
        {"小王", "ABC ", false, "您输入的密码不对，不能登录！", LoginField::Password},
        {"小王", "abc ", true, "", {}},
        {"超级用户", "7342", true, "", {}},
    };
    for (const Case& c : cases) {
        // The marker is set again for each row. Without it, a name left by an earlier successful
        // row could hide a login that failed to set the operator, or one that set it wrongly.
        setCurrentOperator(QStringLiteral("?"));
        const Outcome o = logic.login(QString::fromUtf8(c.name), QString::fromUtf8(c.typed));
        EXPECT_EQ(o.ok, c.ok) << c.name << "/" << c.typed;
        EXPECT_EQ(o.message, QString::fromUtf8(c.message)) << c.name << "/" << c.typed;
        EXPECT_EQ(o.focus, c.focus) << c.name << "/" << c.typed;
        if (!c.ok) {
            EXPECT_EQ(o.icon, MessageIcon::Error);
            EXPECT_EQ(currentOperator(), QStringLiteral("?"));  // a failed login changes nothing
        } else {
            EXPECT_EQ(currentOperator(), QString::fromUtf8(c.name));
        }
    }
}

TEST_F(LoginTest, ClearTextIsUpgradedToAHashOnceAndStillAccepted) {
    ASSERT_EQ(storedPassword(kSuperUser), QStringLiteral("7342"));  // as delivered
    // A mere beginning of the password is refused.
    EXPECT_FALSE(logic.login(kSuperUser, QStringLiteral("734")).ok);
    EXPECT_EQ(storedPassword(kSuperUser), QStringLiteral("7342"));  // a failure writes nothing

    ASSERT_TRUE(logic.login(kSuperUser, QStringLiteral("7342")).ok);
    const QString hash = storedPassword(kSuperUser);
    EXPECT_TRUE(isHashed(hash));
    EXPECT_FALSE(hash.contains(QStringLiteral("7342")));

    EXPECT_TRUE(logic.login(kSuperUser, QStringLiteral("7342")).ok);  // the hash accepts it
    EXPECT_EQ(storedPassword(kSuperUser), hash);                       // and is not rewritten
    // Once a hash is stored, the typed text must be verified against it and never compared with
    // the column as plain text, or whoever can read the table could log in with what it holds.
    EXPECT_FALSE(logic.login(kSuperUser, QStringLiteral("$argon2")).ok);
    EXPECT_FALSE(logic.login(kSuperUser, hash).ok);  // the stored text itself is no password
}

// Equal passwords must not show as equal rows, so the hash has to depend on more than the
// password. The last login shows that such a hash can still be verified.
TEST_F(LoginTest, TwoOperatorsWithTheSamePasswordStoreDifferentHashes) {
    addOperator(QStringLiteral("甲"), QStringLiteral("same"));
    addOperator(QStringLiteral("乙"), QStringLiteral("same"));
    ASSERT_TRUE(logic.login(QStringLiteral("甲"), QStringLiteral("same")).ok);
    ASSERT_TRUE(logic.login(QStringLiteral("乙"), QStringLiteral("same")).ok);
    const QString a = storedPassword(QStringLiteral("甲")), b = storedPassword(QStringLiteral("乙"));
    EXPECT_TRUE(isHashed(a));
    EXPECT_TRUE(isHashed(b));
    EXPECT_NE(a, b);
    EXPECT_TRUE(logic.login(QStringLiteral("乙"), QStringLiteral("same")).ok);
}

TEST_F(LoginTest, OperatorListCompanyNameAndDueFees) {
    addOperator(QStringLiteral("小王"), QStringLiteral("1"));
    EXPECT_EQ(logic.operatorNames(), (QStringList{QStringLiteral("超级用户"), QStringLiteral("小王")}));

    exec("update [用户信息] set [用户名称]='青禾物业服务有限公司'");
    EXPECT_EQ(logic.companyName(), QStringLiteral("青禾物业服务有限公司"));
    // With no company row the name is empty and no error is raised.
    exec("delete from [用户信息]");
    EXPECT_EQ(logic.companyName(), QString());

    // The limit of ten days is inclusive. For a deadline of 2024-03-16, the 5th reaches only to
    // the 15th and finds nothing, while the 6th reaches the 16th and finds the fee.
    const QDate day(2024, 3, 5);
    EXPECT_FALSE(logic.hasDueFees(day));
    addHouse({"1-101", "张三", "", "", "已售", "", "", 80, 0});
    TestData data(db.conn());
    data.fee().house("1-101").amount("10").paid(false).deadline("2024-03-16");
    data.build();
    EXPECT_FALSE(logic.hasDueFees(day));               // due 11 days later
    EXPECT_TRUE(logic.hasDueFees(day.addDays(1)));     // exactly 10 days later
    exec("update [物业费明细] set [是否已缴]=1");
    EXPECT_FALSE(logic.hasDueFees(day.addDays(1)));    // paid fees are not due
    // The earlier fee has just been marked paid, so this answer rests on the new row: unpaid and
    // past its deadline, but for a house that was never added.
    data.fee().house("9-999").amount("10").paid(false).deadline("2024-03-01");
    data.build();
    EXPECT_FALSE(logic.hasDueFees(day.addDays(1)));    // a row of no house in the register
}

TEST_F(LoginTest, WindowClearsAndFocusesAfterAFailureAndReportsASuccess) {
    addOperator(QStringLiteral("小王"), QStringLiteral("pw"));
    TLoginForm form(*db.dm);
    form.loadOperators();
    EXPECT_EQ(form.operatorList()->count(), 2);
    // Loading the list already makes its first entry the current operator, before any password has
    // been checked.
    EXPECT_EQ(currentOperator(), QStringLiteral("超级用户"));  // the first entry
    QSignalSpy loggedIn(&form, &TLoginForm::loggedIn);
    form.showCentred();

    form.operatorList()->setCurrentIndex(1);
    // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user, so
    // the test emits it by hand.
    emit form.operatorList()->activated(1);
    EXPECT_EQ(currentOperator(), QStringLiteral("小王"));
    form.passwordBox()->setText(QStringLiteral("wrong"));
    form.tryLogin();
    EXPECT_EQ(messages, QStringList{QStringLiteral("您输入的密码不对，不能登录！")});
    EXPECT_TRUE(form.passwordBox()->text().isEmpty());
    EXPECT_EQ(loggedIn.count(), 0);

    form.passwordBox()->setText(QStringLiteral("pw"));
    form.tryLogin();
    EXPECT_EQ(loggedIn.count(), 1);
    EXPECT_EQ(currentOperator(), QStringLiteral("小王"));

    // The list in the window still shows the name, so the login has to ask the database again. The
    // selection is then dropped, leaving index -1, and loggedIn stays at one.
    exec("delete from [操作人员] where [操作人员]='小王'");  // removed meanwhile
    form.passwordBox()->setText(QStringLiteral("pw"));
    form.tryLogin();
    EXPECT_EQ(messages.last(), QStringLiteral("查无此人！"));
    EXPECT_EQ(form.operatorList()->currentIndex(), -1);
    EXPECT_EQ(loggedIn.count(), 1);
}

}  // namespace
