#include "common/db_key.h"
#include "storage/errors.h"

#include "support/qt_printers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

class DbKeyTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        savedEnv = qgetenv("QINGHE_DB_KEY");
        qunsetenv("QINGHE_DB_KEY");
    }
    void TearDown() override {
        if (savedEnv.isEmpty()) qunsetenv("QINGHE_DB_KEY");
        else qputenv("QINGHE_DB_KEY", savedEnv);
    }

    void writeKey(const QByteArray& bytes, mode_t mode) {
        QFile::remove(keyPath);  // an earlier round may have left it read-only (only root could rewrite it)
        QFile f(keyPath);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        ASSERT_EQ(::chmod(QFile::encodeName(keyPath).constData(), mode), 0);
    }
    mode_t modeOf(const QString& path) {
        struct stat st {};
        ::stat(QFile::encodeName(path).constData(), &st);
        return st.st_mode & 07777;
    }

    QTemporaryDir dir;
    QString dbPath = dir.filePath(QStringLiteral("home.qhd"));
    QString keyPath = dir.filePath(QStringLiteral("home.key"));
    QByteArray savedEnv;
};

}  // namespace

TEST_F(DbKeyTest, DeliveredKeyWithoutFileOrEnvironment) {
    EXPECT_EQ(keyFilePath(dbPath), keyPath);
    EXPECT_EQ(resolveDatabaseKey(dbPath), QByteArray("kd47mn02sxqa"));
}

TEST_F(DbKeyTest, EnvironmentComesFirst) {
    writeKey("from-file\n", 0600);
    qputenv("QINGHE_DB_KEY", "from-env");
    EXPECT_EQ(resolveDatabaseKey(dbPath), QByteArray("from-env"));
    qputenv("QINGHE_DB_KEY", "");
    EXPECT_EQ(resolveDatabaseKey(dbPath), QByteArray("from-file"));
}

TEST_F(DbKeyTest, PrivateKeyFileIsReadWithoutItsLineBreak) {
    for (const QByteArray& content : {QByteArray("s3cret\n"), QByteArray("s3cret\r\n"), QByteArray("s3cret")}) {
        writeKey(content, 0400);
        EXPECT_EQ(resolveDatabaseKey(dbPath), QByteArray("s3cret"));
    }
}

TEST_F(DbKeyTest, UnsafeOrUnusableKeyFileIsRefused) {
    for (mode_t mode : {0640, 0604, 0644, 0610, 0601}) {
        writeKey("k\n", mode);
        try {
            resolveDatabaseKey(dbPath);
            ADD_FAILURE() << "mode " << std::oct << mode << " accepted";
        } catch (const AppError& e) {
            EXPECT_EQ(e.message(), QStringLiteral("数据库密钥文件的权限不安全，只允许其所有者读取：") + keyPath);
            EXPECT_FALSE(e.message().contains(QStringLiteral("k\n")));
        }
    }
    // A symbolic link to a private file, and a folder, are not regular files.
    QFile::remove(keyPath);
    const QString target = dir.filePath(QStringLiteral("elsewhere.key"));
    QFile t(target);
    ASSERT_TRUE(t.open(QIODevice::WriteOnly));
    t.write("k");
    t.close();
    ::chmod(QFile::encodeName(target).constData(), 0600);
    ASSERT_TRUE(QFile::link(target, keyPath));
    EXPECT_THROW(resolveDatabaseKey(dbPath), AppError);
    QFile::remove(keyPath);
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("home.key")));
    ::chmod(QFile::encodeName(keyPath).constData(), 0700);
    EXPECT_THROW(resolveDatabaseKey(dbPath), AppError);
    QDir(dir.path()).rmdir(QStringLiteral("home.key"));
    writeKey("\n", 0600);  // an empty key would leave the database unencrypted
    EXPECT_THROW(resolveDatabaseKey(dbPath), AppError);
}

TEST_F(DbKeyTest, WrittenKeyFileIsPrivateAndReadsBack) {
    writeKey("old\n", 0644);
    writeKeyFile(dbPath, "n3w-key");
    EXPECT_EQ(modeOf(keyPath), mode_t(0600));
    EXPECT_EQ(resolveDatabaseKey(dbPath), QByteArray("n3w-key"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("home.key")});  // no temp left

    EXPECT_THROW(writeKeyFile(dbPath, QByteArray()), AppError);
    EXPECT_THROW(writeKeyFile(dbPath, "a\nb"), AppError);
    EXPECT_THROW(writeKeyFile(dir.filePath(QStringLiteral("missing/home.qhd")), "k"), AppError);
    EXPECT_EQ(resolveDatabaseKey(dbPath), QByteArray("n3w-key"));
}
