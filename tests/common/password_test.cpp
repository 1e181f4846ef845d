/*
 * Checks how passwords are stored and verified, and that the current operator's name can be set
 * and read back. A stored value is either an Argon2id string, recognised by isHashed, or clear
 * text that verifyPassword compares as it stands.
 */
#include "common/current_operator.h"
#include "common/password.h"

#include "support/qt_printers.h"

#include <gtest/gtest.h>

TEST(Password, HashesAreSaltedAndVerify) {
    // Non-ASCII characters and a trailing space show up any trimming or lossy conversion before
    // hashing.
    const QString plain = QStringLiteral("密码 7342 ");
    const QString a = hashPassword(plain);
    const QString b = hashPassword(plain);
    EXPECT_TRUE(a.startsWith(QStringLiteral("$argon2id$"))) << a.toStdString();
    EXPECT_TRUE(isHashed(a));
    // Each call salts afresh, so a password can't be checked by hashing it again and comparing
    // strings; verifyPassword has to do it.
    EXPECT_NE(a, b);
    EXPECT_FALSE(a.contains(QStringLiteral("7342")));
    EXPECT_TRUE(verifyPassword(plain, a));
    EXPECT_TRUE(verifyPassword(plain, b));
    EXPECT_FALSE(verifyPassword(QStringLiteral("密码 7342"), a));  // the trailing space matters
    EXPECT_FALSE(verifyPassword(QStringLiteral("密码 7342  "), a));
    EXPECT_FALSE(verifyPassword(QString(), a));
    // The right prefix with an unusable remainder counts as a mismatch, not as an error.
    EXPECT_FALSE(verifyPassword(plain, QStringLiteral("$argon2id$broken")));

    const QString empty = hashPassword(QString());
    EXPECT_TRUE(verifyPassword(QString(), empty));
    EXPECT_FALSE(verifyPassword(QStringLiteral(" "), empty));
}

TEST(Password, ClearTextIsComparedExactly) {
    const QString stored = QStringLiteral("Ab7342");
    EXPECT_FALSE(isHashed(stored));
    EXPECT_TRUE(verifyPassword(QStringLiteral("Ab7342"), stored));
    const char* wrong[] = {"ab7342", "AB7342", "Ab7342 ", " Ab7342", "Ab734", ""};
    for (const char* typed : wrong) EXPECT_FALSE(verifyPassword(QString::fromLatin1(typed), stored)) << typed;
    EXPECT_TRUE(verifyPassword(QStringLiteral("7342 "), QStringLiteral("7342 ")));
    EXPECT_FALSE(verifyPassword(QStringLiteral("7342"), QStringLiteral("7342 ")));
}

TEST(CurrentOperator, SharedValue) {
    setCurrentOperator(kSuperUser);
    EXPECT_EQ(currentOperator(), QStringLiteral("超级用户"));
    setCurrentOperator(QStringLiteral("张三"));
    EXPECT_EQ(currentOperator(), QStringLiteral("张三"));
    // A null name clears the shared value, so 张三 doesn't carry over into later tests of the same
    // process.
    setCurrentOperator(QString());
    EXPECT_TRUE(currentOperator().isEmpty());
}
