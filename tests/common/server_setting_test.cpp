// Which database the program uses: the server setting and its file's permission rule.
#include "common/server_setting.h"
#include "storage/errors.h"

#include "support/qt_printers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// The environment belongs to the whole process, so each test starts with the variable unset and
// the value found before is put back afterwards.
class ServerSettingTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        saved = qgetenv("QINGHE_DB_URL");
        // Kept apart from the value because qgetenv gives an empty array both for an unset
        // variable and for an empty one.
        hadUrl = qEnvironmentVariableIsSet("QINGHE_DB_URL");
        qunsetenv("QINGHE_DB_URL");
    }
    void TearDown() override {
        if (hadUrl) qputenv("QINGHE_DB_URL", saved);
        else qunsetenv("QINGHE_DB_URL");
    }
    void writeConf(const QByteArray& text, mode_t mode) {
        // A case before may have left the file read-only, which only root could open for writing.
        QFile::remove(serverConfPath(dir.path()));
        QFile f(serverConfPath(dir.path()));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
        f.close();
        // The mode is set after writing and closing, so even 0400 can be filled first. Unlike the
        // mode given at creation, chmod is not narrowed by the umask.
        ASSERT_EQ(::chmod(QFile::encodeName(f.fileName()).constData(), mode), 0);
    }

    QTemporaryDir dir;
    QByteArray saved;
    bool hadUrl = false;
};

TEST_F(ServerSettingTest, WithoutTheSettingTheFileIsUsed) {
    // With neither variable nor file the answer is no value, not an error.
    EXPECT_FALSE(serverConnectionSetting(dir.path()).has_value());
    qputenv("QINGHE_DB_URL", "  ");  // blank counts as not set
    EXPECT_FALSE(serverConnectionSetting(dir.path()).has_value());
}

TEST_F(ServerSettingTest, TheFileIsReadOnlyWhenOnlyItsOwnerMayReadIt) {
    // The comment and the blank line drop out, and the two remaining lines are joined by one
    // space.
    const QByteArray text = "# 青禾的数据库服务器\nhost=db.office dbname=qinghe\n\nuser=qh password=s3cret-pw\n";
    // Any right for group or others refuses the file, even 0602, which lets others write but not
    // read.
    const struct {
        mode_t mode;
        bool accepted;
    } cases[] = {{0600, true}, {0400, true}, {0640, false}, {0604, false}, {0660, false}, {0644, false}, {0602, false}};
    for (const auto& c : cases) {
        // The trace prints the mode in decimal: 0640 appears as 416.
        SCOPED_TRACE(c.mode);
        writeConf(text, c.mode);
        if (c.accepted) {
            EXPECT_EQ(serverConnectionSetting(dir.path()),
                      std::optional<QString>(QStringLiteral("host=db.office dbname=qinghe user=qh password=s3cret-pw")));
            continue;
        }
        try {
            serverConnectionSetting(dir.path());
            ADD_FAILURE() << "a connection file others may read was used";
        } catch (const AppError& e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("可被其他用户读取"))) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QStringLiteral("chmod 600")));
            // The refusal may be shown to an operator, so it must not repeat the password from the
            // file.
            EXPECT_FALSE(e.message().contains(QStringLiteral("s3cret-pw")));
        }
    }
}

TEST_F(ServerSettingTest, TheEnvironmentComesFirstAndAnEmptyFileIsRefused) {
    writeConf("# nothing but a comment\n\n", 0600);
    EXPECT_THROW(serverConnectionSetting(dir.path()), AppError);
    // The file that was just refused is still in place, so getting a value here shows that the
    // variable is used before the file is judged.
    qputenv("QINGHE_DB_URL", "host=/run/qinghe dbname=office");
    EXPECT_EQ(serverConnectionSetting(dir.path()), std::optional<QString>(QStringLiteral("host=/run/qinghe dbname=office")));
}

TEST_F(ServerSettingTest, AFolderInPlaceOfTheFileIsRefused) {
    // Something present that is not a file counts as an error, unlike a missing file, which gives
    // no value.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("server.conf")));
    EXPECT_THROW(serverConnectionSetting(dir.path()), AppError);
}

}  // namespace
