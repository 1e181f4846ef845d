// Faults of the disk met by backup, compaction and saving, each said in plain Chinese: the tool
// runs in a mount namespace of its own on a small or read-only tmpfs (no root needed where the
// system allows user namespaces; skipped where it does not).
#include "fault_support.h"

#include "common/file_faults.h"
#include "support/qt_printers.h"

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>

namespace {

// Tries the real thing once, a tmpfs mount inside new user and mount namespaces, and keeps the
// answer for the rest of the process. A missing `unshare`, a refused namespace and a refused mount
// all give false.
bool namespacesWork() {
    static const bool works = [] {
        QProcess p;
        p.start(QStringLiteral("unshare"), {QStringLiteral("-rm"), QStringLiteral("sh"), QStringLiteral("-c"),
                                            QStringLiteral("mount -t tmpfs -o size=16k none /mnt")});
        return p.waitForFinished(10000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }();
    return works;
}

class DiskFaults : public ::testing::Test {
protected:
    void SetUp() override {
        // Skipping here, before any program is started, also keeps the test body from running.
        if (!namespacesWork()) GTEST_SKIP() << "no mount namespaces here (unshare -rm)";
        ASSERT_TRUE(dir.isValid());
        ASSERT_EQ(fault::run(admin, {QStringLiteral("init"), db}, env).code, 0);
        ASSERT_EQ(fault::run(admin, {QStringLiteral("--db"), db, QStringLiteral("demo"), QStringLiteral("--houses"),
                                     QStringLiteral("300")}, env).code, 0);
        // The mount point has to exist beforehand. The tmpfs covers it inside the namespace alone,
        // so outside it this folder stays an ordinary one.
        ASSERT_TRUE(QDir().mkpath(disk));
    }

    // Runs a shell script in a namespace where `disk` is a tmpfs of `kilobytes` (read-only when
    // asked); $ADMIN, $DISK and $DB name the tool, the disk and the database.
    fault::Run onSmallDisk(int kilobytes, bool readOnly, const QString& script) {
        // Paths travel as environment variables that the script quotes, so a space in the
        // temporary folder's name cannot split an argument.
        QProcessEnvironment e = env;
        e.insert(QStringLiteral("ADMIN"), admin);
        e.insert(QStringLiteral("DISK"), disk);
        e.insert(QStringLiteral("DB"), db);
        // Gives `size=64k` for a full disk and `size=1024k,ro` for a read-only one. The `&&`
        // guards just the first command of the script: whatever follows a `;` runs even when the
        // mount failed. The mount goes away with its namespace, so each call starts on an empty
        // disk.
        const QString mount = QStringLiteral("mount -t tmpfs -o size=%1k%2 none \"$DISK\" && ")
                                  .arg(kilobytes)
                                  .arg(readOnly ? QStringLiteral(",ro") : QString());
        return fault::run(QStringLiteral("unshare"), {QStringLiteral("-rm"), QStringLiteral("sh"), QStringLiteral("-c"), mount + script}, e);
    }

    QTemporaryDir dir;
    QString db = dir.filePath(QStringLiteral("data/home.qhd"));
    QString disk = dir.filePath(QStringLiteral("disk"));
    // The backup folder lies on the small disk and is not created by the fixture, so on a
    // read-only disk the tool already fails to make the folder.
    QProcessEnvironment env = fault::environment(dir.filePath(QStringLiteral("disk/qhbak")));
    QString admin = fault::program(QStringLiteral("qinghe-admin"));
};

}  // namespace

TEST_F(DiskFaults, BackupOnAFullOrReadOnlyDiskSaysSo) {
    struct Case {
        const char* name;
        int kilobytes;
        bool readOnly;
        QString said;
    };
    // The read-only disk has sixteen times the room of the full one, to keep lack of space from
    // being what stops that backup.
    const Case cases[] = {
        {"full disk", 64, false, QStringLiteral("磁盘空间不足")},
        {"read-only disk", 1024, true, QStringLiteral("没有写入权限")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The shell's own exit code is that of the closing `ls`, so the tool's code is echoed as
        // `rc=` at once, before another command replaces `$?`.
        const fault::Run r = onSmallDisk(c.kilobytes, c.readOnly, QStringLiteral("\"$ADMIN\" --db \"$DB\" backup --auto; echo \"rc=$?\"; ls \"$DISK/qhbak\""));
        EXPECT_TRUE(r.out.contains(QStringLiteral("rc=1"))) << r.out.toStdString();
        EXPECT_TRUE(r.err.contains(c.said)) << r.err.toStdString();
        // Qt uses this English text when it has no description for an error; seeing it would mean
        // that the cause was lost on the way to the user.
        EXPECT_FALSE(r.err.contains(QStringLiteral("Unknown error"))) << r.err.toStdString();
        EXPECT_FALSE(r.out.contains(QStringLiteral(".part"))) << r.out.toStdString();  // nothing left behind
    }
}

TEST_F(DiskFaults, CompactionOnAFullDiskSaysSoAndLeavesTheFile) {
    const qint64 size = QFileInfo(db).size();
    // The disk holds the database plus 24 KiB: a file of 409600 bytes gets 400 + 24 = 424 KiB. The
    // copy made by `cp` fits, but a second full-sized file beside it does not. Compaction works on
    // that copy, so `db` itself is not at stake.
    const fault::Run r = onSmallDisk(
        int(size / 1024) + 24, false,
        QStringLiteral("cp \"$DB\" \"$DISK/home.qhd\" && \"$ADMIN\" --db \"$DISK/home.qhd\" compact; echo \"rc=$?\"; "
                       "\"$ADMIN\" --db \"$DISK/home.qhd\" check; ls \"$DISK\""));
    EXPECT_TRUE(r.out.contains(QStringLiteral("rc=1"))) << r.out.toStdString() << r.err.toStdString();
    // `cp` also ends with 1 when it fails, so `rc=1` proves little alone; the Chinese texts show
    // that it was the compaction that ran out of space.
    EXPECT_TRUE(r.err.contains(QStringLiteral("磁盘空间不足"))) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("数据库文件未作改动"))) << r.err.toStdString();
    // The check runs after the failed compaction, on the same file and the same full disk, so it
    // shows the database still usable there.
    EXPECT_TRUE(r.out.contains(QStringLiteral("检查通过"))) << r.out.toStdString();
    EXPECT_FALSE(r.out.contains(QStringLiteral("home1.qhd"))) << r.out.toStdString();
}

TEST(FileFaultTexts, EachFaultIsNamedInChinese) {
    struct Case {
        int err;
        FileAction action;
        QString starts;
    };
    // EACCES stands here twice because the action, not just the error number, picks the wording.
    // The last row uses a number with no text of its own, which must then appear in the message so
    // that it can be looked up.
    const Case cases[] = {
        {ENOSPC, FileAction::Write, QStringLiteral("磁盘空间不足")},
        {EDQUOT, FileAction::Write, QStringLiteral("磁盘空间不足")},
        {EROFS, FileAction::Create, QStringLiteral("没有写入权限")},
        {EACCES, FileAction::Write, QStringLiteral("没有写入权限")},
        {EACCES, FileAction::Read, QStringLiteral("没有读取权限")},
        {ENOENT, FileAction::Create, QStringLiteral("文件夹不存在")},
        {ENOTDIR, FileAction::Write, QStringLiteral("文件夹不存在")},
        {EIO, FileAction::Read, QStringLiteral("读写磁盘时发生输入/输出错误")},
        {12345, FileAction::Write, QStringLiteral("操作系统拒绝了此操作（错误号 12345）")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.err);
        // Compares the beginning alone, since a reason may go on with advice, as the full message
        // below does after the comma.
        EXPECT_TRUE(fileFaultReason(c.err, c.action).startsWith(c.starts)) << fileFaultReason(c.err, c.action).toStdString();
    }
    EXPECT_EQ(fileFaultMessage(FileAction::Write, QStringLiteral("/a/b"), ENOSPC),
              QStringLiteral("无法写入文件：/a/b。磁盘空间不足，请清理磁盘空间后再试。"));
}
