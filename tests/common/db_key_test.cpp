/*
 * Checks where the database key comes from, which key files are refused, and how a change of key
 * survives being cut off. The lookup order is environment, then the key file beside the database,
 * then a built-in key. The fixtures build on each other: the first supplies only paths and a clean
 * environment, the second adds a real database with a matching key file and a waiting key, and the
 * third opens the folder to a group. Setup must therefore run from the base outwards.
 */
#include "common/db_key.h"
#include "storage/connection.h"
#include "storage/database_file.h"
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
        // The variable outranks the key file, so one set on the developer's machine would decide
        // the results. It is put back in TearDown.
        savedEnv = qgetenv("QINGHE_DB_KEY");
        qunsetenv("QINGHE_DB_KEY");
    }
    void TearDown() override {
        if (savedEnv.isEmpty()) qunsetenv("QINGHE_DB_KEY");
        else qputenv("QINGHE_DB_KEY", savedEnv);
    }

    // The mode is set with chmod after closing because the mode given at creation depends on the
    // umask.
    void writeKey(const QByteArray& bytes, mode_t mode) {
        QFile::remove(keyPath);  // an earlier round may have left it read-only (only root could rewrite it)
        QFile f(keyPath);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        ASSERT_EQ(::chmod(QFile::encodeName(keyPath).constData(), mode), 0);
    }
    // Includes the set-id and sticky bits as well as the permissions. If stat fails the zeroed
    // struct gives 0, which matches none of the modes expected here.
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
    // A variable that is set but empty counts as absent, so the lookup falls through to the file.
    qputenv("QINGHE_DB_KEY", "");
    EXPECT_EQ(resolveDatabaseKey(dbPath), QByteArray("from-file"));
}

TEST_F(DbKeyTest, PrivateKeyFileIsReadWithoutItsLineBreak) {
    for (const QByteArray& content : {QByteArray("s3cret\n"), QByteArray("s3cret\r\n"), QByteArray("s3cret")}) {
        // Owner read alone is enough; the key file need not be writable.
        writeKey(content, 0400);
        EXPECT_EQ(resolveDatabaseKey(dbPath), QByteArray("s3cret"));
    }
}

TEST_F(DbKeyTest, UnsafeOrUnusableKeyFileIsRefused) {
    // In a private folder a single bit for group or others is enough for refusal, even execute
    // alone as in 0610 and 0601.
    for (mode_t mode : {0640, 0604, 0644, 0610, 0601}) {
        writeKey("k\n", mode);
        try {
            resolveDatabaseKey(dbPath);
            ADD_FAILURE() << "mode " << std::oct << mode << " accepted";
        } catch (const AppError& e) {
            EXPECT_EQ(e.message(), QStringLiteral("数据库密钥文件的权限不安全，只允许其所有者读取：") + keyPath);
            // The error names the path but must not reveal what the file contains.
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
    // The target already has mode 0600, so being a link is the only reason left for refusing it.
    ASSERT_TRUE(QFile::link(target, keyPath));
    EXPECT_THROW(resolveDatabaseKey(dbPath), AppError);
    QFile::remove(keyPath);
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("home.key")));
    ::chmod(QFile::encodeName(keyPath).constData(), 0700);
    EXPECT_THROW(resolveDatabaseKey(dbPath), AppError);
    // The folder must go before writeKey runs, since QFile::remove does not delete folders and the
    // open would then fail.
    QDir(dir.path()).rmdir(QStringLiteral("home.key"));
    writeKey("\n", 0600);  // an empty key would leave the database unencrypted
    EXPECT_THROW(resolveDatabaseKey(dbPath), AppError);
}

TEST_F(DbKeyTest, WrittenKeyFileIsPrivateAndReadsBack) {
    // Starting from a file readable by everyone shows that its loose mode is not carried over in a
    // private folder.
    writeKey("old\n", 0644);
    writeKeyFile(dbPath, "n3w-key");
    EXPECT_EQ(modeOf(keyPath), mode_t(0600));
    EXPECT_EQ(resolveDatabaseKey(dbPath), QByteArray("n3w-key"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("home.key")});  // no temp left

    // An empty key, a key with a line break and a missing folder must each fail before the stored
    // key is touched; the last line reads it back to prove it.
    EXPECT_THROW(writeKeyFile(dbPath, QByteArray()), AppError);
    EXPECT_THROW(writeKeyFile(dbPath, "a\nb"), AppError);
    EXPECT_THROW(writeKeyFile(dir.filePath(QStringLiteral("missing/home.qhd")), "k"), AppError);
    EXPECT_EQ(resolveDatabaseKey(dbPath), QByteArray("n3w-key"));
}

namespace {

// A key change cut off at each of its steps, as the next start finds it.
class KeyChangeTest : public DbKeyTest {
protected:
    // Database and key file start out in agreement on the same key; each test then breaks that
    // agreement at one step.
    void SetUp() override {
        DbKeyTest::SetUp();
        createDeliveredDatabase(dbPath, "old-key");
        writeKey("old-key\n", 0600);
    }
    void writePending(const QByteArray& key) {
        QFile f(pendingPath);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(key + '\n');
        f.close();
        ASSERT_EQ(::chmod(QFile::encodeName(pendingPath).constData(), 0600), 0);
    }
    // Changes the database alone and leaves the key file behind, as an interruption would. It
    // opens with the original key, so it works only once per database.
    void rekeyTo(const QByteArray& key) {
        Connection conn;
        conn.open(dbPath, "old-key");
        conn.rekey(key);
    }
    // Reads the file directly, because resolveDatabaseKey could settle a waiting key and so change
    // what is being checked.
    QByteArray storedKeyFile() {
        QFile f(keyPath);
        return f.open(QIODevice::ReadOnly) ? f.readAll().trimmed() : QByteArray("<missing>");
    }
    bool opensWith(const QByteArray& key) { return keyOpens(dbPath, key); }

    QString pendingPath = dir.filePath(QStringLiteral("home.key.new"));
};

}  // namespace

TEST_F(KeyChangeTest, AWaitingKeyIsKeptOnlyWhenTheFileWasRekeyed) {
    struct Case {
        const char* name;
        bool rekeyed;              // the file took the waiting key before the cut
        QByteArray resolved;       // the key the program then uses
        QByteArray keyFileAfter;   // home.key afterwards
    };
    // The order matters: the first row must leave the database on its original key, or rekeyTo
    // could not open it for the second. In that second row the key file is out of date, and the
    // waiting key replaces it because it opens the database.
    const Case cases[] = {
        {"cut before the rekey committed", false, "old-key", "old-key"},
        {"cut after the rekey, before the key file", true, "new-key", "new-key"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.rekeyed) rekeyTo("new-key");
        writePending("new-key");
        EXPECT_EQ(resolveDatabaseKey(dbPath), c.resolved);
        EXPECT_EQ(storedKeyFile(), c.keyFileAfter);
        EXPECT_FALSE(QFile::exists(pendingPath));
        EXPECT_EQ(modeOf(keyPath), mode_t(0600));
        EXPECT_TRUE(opensWith(c.resolved));
        EXPECT_EQ(resolveDatabaseKey(dbPath), c.resolved);  // settled for good
    }
}

// With the database on a third key, neither the stored nor the waiting key opens it. Nothing shows
// which one is right, so both files stay and the stored key is returned.
TEST_F(KeyChangeTest, AWaitingKeyThatOpensNothingIsLeftAlone) {
    rekeyTo("a-third-key");
    writePending("new-key");
    EXPECT_EQ(resolveDatabaseKey(dbPath), QByteArray("old-key"));
    EXPECT_TRUE(QFile::exists(pendingPath));
    EXPECT_EQ(storedKeyFile(), QByteArray("old-key"));
}

TEST_F(KeyChangeTest, RekeyStoresTheNewKeyAndRefusesWhileTheEnvironmentNamesTheKey) {
    rekeyDatabase(dbPath, "new-key");
    EXPECT_EQ(storedKeyFile(), QByteArray("new-key"));
    EXPECT_FALSE(QFile::exists(pendingPath));
    EXPECT_TRUE(opensWith("new-key"));
    EXPECT_FALSE(opensWith("old-key"));

    // Because the environment outranks the key file, a new key stored in the file would not be the
    // one used next time. The change is refused and the database keeps its key.
    qputenv("QINGHE_DB_KEY", "new-key");
    EXPECT_THROW(rekeyDatabase(dbPath, "other-key"), AppError);
    qunsetenv("QINGHE_DB_KEY");
    EXPECT_TRUE(opensWith("new-key"));
    EXPECT_THROW(rekeyDatabase(dbPath, "two\nlines"), AppError);
    EXPECT_EQ(storedKeyFile(), QByteArray("new-key"));
}

namespace {

// The key in an office folder shared by the counters' group (install -d -m 2770).
class SharedFolderKeyTest : public KeyChangeTest {
protected:
    void SetUp() override {
        KeyChangeTest::SetUp();
        // Mode 02770 gives the group full access and sets the set-group-ID bit, while others get
        // nothing.
        ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 02770), 0);
    }
};

}  // namespace

TEST_F(SharedFolderKeyTest, TheGroupMayReadTheKeyButOthersMayNot) {
    const struct {
        mode_t mode;
        // Group read and write are accepted here, unlike in a private folder, but any bit for
        // others still refuses the key, including write alone as in 0642.
        bool accepted;
    } cases[] = {{0600, true}, {0640, true}, {0660, true}, {0644, false}, {0604, false}, {0642, false}};
    for (const auto& c : cases) {
        // The trace prints the mode in decimal, so 0640 shows up as 416.
        SCOPED_TRACE(c.mode);
        writeKey("old-key\n", c.mode);
        if (c.accepted) {
            EXPECT_EQ(resolveDatabaseKey(dbPath), QByteArray("old-key"));
            continue;
        }
        try {
            resolveDatabaseKey(dbPath);
            ADD_FAILURE() << "a key others may read was used";
        } catch (const AppError& e) {
            EXPECT_EQ(e.message(), QStringLiteral("数据库密钥文件的权限不安全，只允许其所有者和数据文件夹所属的用户组读取：") + keyPath);
        }
    }
}

TEST_F(SharedFolderKeyTest, ARekeyKeepsTheKeyReadableByTheGroupAndTheFileAsItWas) {
    struct Case {
        const char* name;
        bool keyFileBefore;  // a rekey done before (home.key) or the first one (delivered key)
        mode_t keyBefore;
        mode_t keyAfter;
    };
    // With no earlier key file the new one is made readable by the group; otherwise the mode of
    // the old file is kept. The 0 in the first row is not used.
    const Case cases[] = {
        {"first rekey of the folder", false, 0, 0640},
        {"a group-readable key", true, 0640, 0640},
        {"a key kept private by its owner", true, 0600, 0600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous row left the database on the new key, so each row starts again with neither
        // file.
        QFile::remove(dbPath);
        QFile::remove(keyPath);
        if (c.keyFileBefore) writeKey("old-key\n", c.keyBefore);
        createDeliveredDatabase(dbPath, resolveDatabaseKey(dbPath));  // without a key file: the delivered key
        // Set explicitly so that the check after the rekey would catch a database whose group
        // access was lost.
        ASSERT_EQ(::chmod(QFile::encodeName(dbPath).constData(), 0660), 0);
        rekeyDatabase(dbPath, "new-key");
        EXPECT_EQ(modeOf(keyPath), c.keyAfter);
        EXPECT_EQ(modeOf(dbPath), mode_t(0660));
        EXPECT_EQ(resolveDatabaseKey(dbPath), QByteArray("new-key"));
        EXPECT_TRUE(opensWith("new-key"));
    }
}
