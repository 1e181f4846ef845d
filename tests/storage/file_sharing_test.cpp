// Files of a private data folder stay their owner's; those of an office folder shared by a group
// (install -d -m 2770) stay that group's through every file the program writes in their place.
#include "storage/file_sharing.h"

#include "storage/database_file.h"
#include "storage/errors.h"
#include "storage/presence_lock.h"

#include "support/qt_printers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The permission bits with setuid, setgid and sticky. A path that cannot be examined gives
// mode_t(-1), which equals no expected mode, so a missing file fails the comparison.
mode_t modeOf(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return mode_t(-1);
    return st.st_mode & 07777;
}

// The tests change the mode of one temporary folder over and over. Every folder mode they use
// leaves the owner all three rights, so files can still be made and removed in it.
class FileSharingTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    // A failed assertion here only leaves this helper; the calling test goes on.
    void setFolderMode(mode_t mode) { ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), mode), 0); }
    // An earlier file of the name is removed, so each case starts from a new one. The mode is set
    // with chmod because the one given at creation depends on the umask.
    QString file(const char* name, mode_t mode) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        QFile::remove(path);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.close();
        EXPECT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
        return path;
    }

    QTemporaryDir dir;
};

}  // namespace

TEST_F(FileSharingTest, OnlyAFolderTheGroupMayReadWriteAndEnterIsShared) {
    // The group needs all three rights: 0750 lacks writing and 0760 lacks entering. The setgid bit
    // decides nothing, as 0770 and 02770 are both shared and 02750 is not.
    const struct {
        mode_t folder;
        bool shared;
    } cases[] = {{0700, false}, {0750, false}, {0770, true}, {02770, true}, {02750, false}, {0760, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        setFolderMode(c.folder);
        // Preset to a value that is not the expected group, so the check below passes only if
        // folderIsShared() filled it in.
        gid_t group = gid_t(-1);
        EXPECT_EQ(folderIsShared(dir.path(), &group), c.shared);
        if (c.shared) {
            EXPECT_EQ(group, ::getegid());
        }
    }
    EXPECT_FALSE(folderIsShared(dir.filePath(QStringLiteral("missing"))));
}

TEST_F(FileSharingTest, ANewFileTakesTheAccessOfTheOneItReplacesOrOfItsFolder) {
    struct Case {
        const char* name;
        mode_t folder;
        mode_t replaced;  // 0: there is none
        SharedFile kind;
        mode_t expected;
    };
    // In a 02770 folder a replaced 0664 gives 0660 for a data file, the others' reading dropped,
    // and a replaced 0660 gives 0640 for a key, the group's writing dropped. In a 0755 folder,
    // which is not shared, the same 0664 gives 0600.
    const Case cases[] = {
        {"private folder, new data file", 0700, 0, SharedFile::Data, 0600},
        {"shared folder, new data file", 02770, 0, SharedFile::Data, 0660},
        {"shared folder, new key", 02770, 0, SharedFile::Key, 0640},
        {"shared data file replaced", 02770, 0660, SharedFile::Data, 0660},
        {"a private file in a shared folder stays private", 02770, 0600, SharedFile::Data, 0600},
        {"a key never becomes group-writable", 02770, 0660, SharedFile::Key, 0640},
        {"others never keep access", 02770, 0664, SharedFile::Data, 0660},
        {"a group-readable file keeps just that", 02770, 0640, SharedFile::Data, 0640},
        {"nor does a group outside a shared folder", 0755, 0664, SharedFile::Data, 0600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setFolderMode(c.folder);
        // Without a file to replace, shareLike() gets a path at which nothing exists and has to go
        // by the folder.
        const QString replaced = c.replaced ? file("old", c.replaced) : dir.filePath(QStringLiteral("none"));
        // Starts at 0600, so whatever the group may do afterwards was granted by shareLike().
        const QString fresh = file("new", 0600);
        shareLike(fresh, replaced, c.kind);
        EXPECT_EQ(modeOf(fresh), c.expected);
    }
    // A new file that does not exist is an error, unlike a replaced one that does not.
    EXPECT_THROW(shareLike(dir.filePath(QStringLiteral("missing")), QString(), SharedFile::Data), AppError);
}

TEST_F(FileSharingTest, OutsidersLoseAccessButTheSharedFoldersGroupKeepsIt) {
    // Rights are only taken away: 0600 stays 0600 even in a shared folder, while 0660 falls to
    // 0600 in a private one.
    const struct {
        mode_t folder;
        mode_t before;
        mode_t after;
    } cases[] = {{0700, 0644, 0600}, {0700, 0660, 0600}, {02770, 0664, 0660}, {02770, 0660, 0660}, {02770, 0600, 0600}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::oct << c.folder << " " << c.before);
        setFolderMode(c.folder);
        const QString path = file("home.qhd", c.before);
        closeToOutsiders(path);
        EXPECT_EQ(modeOf(path), c.after);
    }
    closeToOutsiders(dir.filePath(QStringLiteral("missing")));  // nothing to close
}

TEST_F(FileSharingTest, AKeyFileIsKeptInTheOfficeOnlyByItsOwnerOrTheSharedFoldersGroup) {
    // keptInOffice() takes the mode and group as plain values, so a foreign group, mine + 1, can
    // be tried without a file that belongs to it.
    const gid_t mine = ::getegid();
    // Any right for others rules a key out, even 0601. Group rights are accepted only in a shared
    // folder and for that folder's group; with 0600 the group does not matter, so mine + 1 passes
    // there.
    const struct {
        mode_t folder;
        mode_t key;
        gid_t group;
        bool kept;
    } cases[] = {
        {0700, 0600, mine, true},         {0700, 0640, mine, false},       {02770, 0640, mine, true},
        {02770, 0660, mine, true},        {02770, 0644, mine, false},      {02770, 0601, mine, false},
        {02770, 0640, mine + 1, false},   {02770, 0600, mine + 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::oct << c.folder << " " << c.key << std::dec << " gid " << c.group);
        setFolderMode(c.folder);
        EXPECT_EQ(keptInOffice(c.key, c.group, dir.path()), c.kept);
    }
}

TEST_F(FileSharingTest, ANewDatabaseIsTheSharedFoldersGroupsAndTheLockFollowsWhateverTheUmask) {
    const struct {
        mode_t folder;
        mode_t database;
    } cases[] = {{0700, 0600}, {02770, 0660}};
    // This umask takes writing from the group, so 0660 can only come out if the mode is set
    // explicitly. It holds for the whole process and is put back at the end.
    const mode_t umaskBefore = ::umask(022);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        setFolderMode(c.folder);
        const QString db = dir.filePath(QStringLiteral("home.qhd"));
        // createDeliveredDatabase() refuses an existing file, and a lock file left over could show
        // the mode of the case before.
        QFile::remove(db);
        QFile::remove(PresenceLock::lockFileFor(db));
        createDeliveredDatabase(db, "k");
        EXPECT_EQ(modeOf(db), c.database);
        // The lock file made here must have the same mode as the database beside it, in the
        // private folder and in the shared one.
        PresenceLock lock;
        ASSERT_TRUE(lock.acquireShared(db, 0));
        EXPECT_EQ(modeOf(PresenceLock::lockFileFor(db)), c.database);
    }
    ::umask(umaskBefore);
}
