// The backup, restore, compaction and clearing windows with their controls bound to the logic
// (offscreen, dialogs answered by handlers).
#include "estate/estate_changes.h"
#include "maintenance/database_files.h"
#include "maintenance/backup_window.h"
#include "maintenance/restore_window.h"
#include "maintenance/progress_window.h"
#include "maintenance/data_clearing_window.h"
#include "maintenance/compaction_window.h"

#include "common/app_paths.h"
#include "storage/statement.h"
#include "support/test_data.h"
#include "support/test_db.h"
#include "ui/message_box.h"
#include "ui/modal.h"
#include "support/test_server.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeView>

#include <gtest/gtest.h>

namespace {

// One message as the handler received it; the handler's third argument is not kept.
struct Shown {
    MessageIcon icon;
    QString text;
};

// Runs the real windows on a fresh database without anyone to answer them. Messages go into shown,
// file and folder dialogs are answered by the modal handler that a test sets, and the program
// folder is a temporary one, so the default backup folder lies inside it. A test works a window
// through its buttons and then compares shown, the window's visibility and the database.
class MaintenanceFormsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(exeDir.isValid());
        // Has to come before a window or defaultBackupFolder() asks for the program's folder;
        // otherwise backups would go beside the real test program.
        setExecutableDirForTesting(exeDir.path());
        QObject::connect(&EstateChanges::of(db.conn()), &EstateChanges::wholeDatabaseChanged, &counted,
                         [this] { ++resets; });
        ui::setMessageHandler([this](MessageIcon icon, const QString& text, bool) {
            shown.push_back({icon, text});
            return true;
        });
    }
    void TearDown() override {
        // The handlers outlive the test and hold references to the fixture and to a test's local
        // variables. They are removed here so that a later test cannot call into objects that are
        // gone.
        ui::setMessageHandler({});
        ui::setModalHandler({});
        setExecutableDirForTesting({});
    }
    QStringList messages() const {
        QStringList out;
        for (const Shown& s : shown) out << s.text;
        return out;
    }

    QTemporaryDir exeDir;
    TestDatabase db;
    DatabaseMaintenance logic{*db.dm, db.path, db.key};
    std::vector<Shown> shown;
    int resets = 0;  // what the connection announced of the whole database
    QObject counted;
};

TEST_F(MaintenanceFormsTest, BackupWindowCopiesToTheChosenFolder) {
    SKIP_ON_SERVER("the windows on the database file (ServerMaintenance has the server's)");
    TdatabackupForm form(logic);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("数据备份"));
    form.prepare();
    // The box shows the path in the platform's own notation, so it is turned back to forward
    // slashes before each comparison.
    EXPECT_EQ(QDir::fromNativeSeparators(form.pathBox()->text()), QDir(exeDir.path()).filePath(QStringLiteral("backup")));

    // "选择路径": the folder tree puts the chosen folder into the box; "取消" leaves the box.
    const QString chosen = QDir(exeDir.path()).filePath(QStringLiteral("chosen"));
    ASSERT_TRUE(QDir().mkpath(chosen));
    // The window keeps a single folder dialog: the handler below checks that the dialog being run
    // is this very one, which is why its tree can be used from outside.
    TbackupFolderForm* folders = form.folderForm();
    EXPECT_EQ(folders->windowTitle(), QStringLiteral("硬盘备份路径选择"));
    // Watches the folder model for inconsistent answers while the tree works with it. In this mode
    // it logs what it finds and does not fail the test.
    QAbstractItemModelTester tester(folders->model(), QAbstractItemModelTester::FailureReportingMode::Warning);
    ui::setModalHandler([](QDialog&) { return int(QDialog::Rejected); });
    form.chooseFolder();
    EXPECT_EQ(QDir::fromNativeSeparators(form.pathBox()->text()), QDir(exeDir.path()).filePath(QStringLiteral("backup")));
    // Answers as a user would, by picking the folder and clicking the button. It returns the
    // dialog's own result, so the button must really accept the dialog for the box to change.
    ui::setModalHandler([&](QDialog& dialog) {
        EXPECT_EQ(&dialog, folders);
        folders->tree()->setCurrentIndex(folders->model()->index(chosen));
        folders->okButton()->click();
        return dialog.result();
    });
    form.chooseFolder();
    EXPECT_EQ(QDir::fromNativeSeparators(form.pathBox()->text()), chosen);

    // The window must be visible first, or the later check that it closed itself after the backup
    // would prove nothing.
    form.show();
    form.backupButton()->click();
    // Stops the test here if there is no message, as the next line reads the first one. That line
    // compares just the beginning, because a warning about the same disk may follow.
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages()[0].startsWith(QStringLiteral("恭喜，您已经备份数据成功！\n\n备份文件：") +
                                          QDir::toNativeSeparators(backupFileIn(chosen))))
        << messages()[0].toStdString();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(soundnessProblem(backupFileIn(chosen), db.key), QString());
}

TEST_F(MaintenanceFormsTest, RestoreWindowChoosesAFileAndRestoresIt) {
    SKIP_ON_SERVER("the windows on the database file (ServerMaintenance has the server's)");
    // The default folder does not exist yet in the fresh program folder and is made by the backup,
    // whereas another missing folder is refused.
    ASSERT_TRUE(logic.backup(defaultBackupFolder()).ok);
    // The program's own backup folder is made for its owner only.
    EXPECT_EQ(QFile::permissions(defaultBackupFolder()) & (QFile::ReadGroup | QFile::ReadOther | QFile::ExeOther),
              QFile::Permissions());
    // Added after the backup, so its absence at the end proves that the older data came back.
    TestData data(db.conn());
    data.estate("Z9", "后来");
    data.build();

    TdatarestoreForm form(logic);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("数据恢复"));
    form.prepare();
    // The box holds the backup file itself, so "恢复" restores it at once.
    EXPECT_EQ(QDir::fromNativeSeparators(form.fileBox()->text()), backupFileIn(defaultBackupFolder()));

    form.show();
    // A failed restore must leave the window open with the database untouched, so that the name
    // can be corrected. The blanks also serve the cancelled choice below, which has to leave them
    // in the box.
    form.fileBox()->setText(QStringLiteral("   "));
    form.restoreButton()->click();
    EXPECT_EQ(messages(), QStringList{QStringLiteral("恢复文件名称不能为空！")});
    EXPECT_EQ(shown.back().icon, MessageIcon::Error);
    EXPECT_TRUE(form.isVisible());
    EXPECT_TRUE(db.dm->isOpen());

    // "选择文件" starts in the backup folder with the .qhb filter; a cancelled choice changes nothing.
    ui::setModalHandler([&](QDialog& dialog) {
        auto* files = qobject_cast<QFileDialog*>(&dialog);
        EXPECT_NE(files, nullptr);
        // ASSERT_NE cannot be used in a function that returns a value, so the null case is left by
        // hand before files is used.
        if (!files) return int(QDialog::Rejected);
        EXPECT_EQ(QDir(files->directory()).absolutePath(), QDir(defaultBackupFolder()).absolutePath());
        EXPECT_EQ(files->nameFilters(), QStringList{QStringLiteral("*.qhb (*.qhb)")});
        return int(QDialog::Rejected);
    });
    form.chooseFile();
    EXPECT_EQ(form.fileBox()->text(), QStringLiteral("   "));
    // The box still holds the three blanks, so the path found in it afterwards can come just from
    // this choice.
    ui::setModalHandler([&](QDialog& dialog) {
        auto* files = qobject_cast<QFileDialog*>(&dialog);
        files->selectFile(backupFileIn(defaultBackupFolder()));
        return int(QDialog::Accepted);
    });
    form.chooseFile();
    EXPECT_EQ(QDir::fromNativeSeparators(form.fileBox()->text()), backupFileIn(defaultBackupFolder()));

    // Drops the message about the empty name, so that the list compared below holds just the one
    // from the restore.
    shown.clear();
    form.restoreButton()->click();
    EXPECT_EQ(messages(), QStringList{QStringLiteral("恭喜，您已经恢复数据成功！")});
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(resets, 1);
    ASSERT_TRUE(db.dm->isOpen());
    EXPECT_EQ(Statement(db.conn(), QStringLiteral("select count(*) from [小区信息] where [小区编号]='Z9'")).scalar().toInt(), 0);
}

TEST_F(MaintenanceFormsTest, CompactionAndClearingWindowsRunBehindTheProgressWindow) {
    SKIP_ON_SERVER("the windows on the database file (ServerMaintenance has the server's)");
    TsjysForm compact(logic);
    TsjqlForm clear(logic);
    // Both windows share the base MaintenanceRunForm, so one loop can drive them; the texts are
    // what differs.
    struct Case {
        MaintenanceRunForm* form;
        QString caption, button, progress, done;
    };
    const Case cases[] = {
        {&compact, QStringLiteral("数据压缩"), QStringLiteral("开始压缩"), QStringLiteral("正在压缩，请稍候......"),
         QStringLiteral("恭喜，您已经压缩数据成功！")},
        {&clear, QStringLiteral("数据清理"), QStringLiteral("开始清理"), QStringLiteral("正在清理，请稍候......"),
         QStringLiteral("数据清理完毕！")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption.toStdString());
        shown.clear();
        EXPECT_EQ(c.form->windowTitle(), c.caption);
        EXPECT_EQ(c.form->startButton()->text(), c.button);
        EXPECT_TRUE(c.form->explanation()->isReadOnly());
        EXPECT_TRUE(c.form->explanation()->toPlainText().startsWith(c.caption == QStringLiteral("数据压缩")
                                                                        ? QStringLiteral("随着输入数据的增多")
                                                                        : QStringLiteral("系统数据只能清理一次")));
        // The progress window stands while the operation runs and is gone when its message shows.
        bool progressShownAtMessage = true;
        // Takes the place of the fixture's handler for this window, to note whether the progress
        // window is still visible at the moment the message appears. It keeps filling shown, on
        // which messages() depends.
        ui::setMessageHandler([&](MessageIcon icon, const QString& text, bool) {
            progressShownAtMessage = c.form->progress()->isVisible();
            shown.push_back({icon, text});
            return true;
        });
        c.form->show();
        // The operation runs within the click: when it returns, the message has been answered and
        // both windows are hidden.
        c.form->startButton()->click();
        // The hidden progress window keeps its last text, which is read here after the end.
        EXPECT_TRUE(c.form->progress()->text().startsWith(c.progress)) << c.form->progress()->text().toStdString();
        // Compaction shows how far it has come.
        EXPECT_EQ(c.form->progress()->text().contains(QStringLiteral("已完成 100%")), c.form == &compact)
            << c.form->progress()->text().toStdString();
        EXPECT_FALSE(progressShownAtMessage);
        EXPECT_EQ(messages(), QStringList{c.done});
        EXPECT_EQ(shown.back().icon, MessageIcon::Information);
        EXPECT_FALSE(c.form->isVisible());
        EXPECT_TRUE(db.dm->isOpen());
    }
    // One for each of the two operations, as each closes and reopens the connection once.
    EXPECT_EQ(resets, 2);
}

}  // namespace
