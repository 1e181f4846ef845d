/*
 * Checks where the program looks for its database, settings, manual and backups, in order of
 * precedence: a database path given explicitly, then QINGHE_DATA_DIR, then the program's own
 * folder if it is writable and not an installed location, then the per-user data folder. The
 * inputs are environment variables and two overrides, all shared by the whole process. A guard
 * object therefore saves the variables before a test changes them and puts everything back at the
 * end, and temporary folders keep real user data out of reach.
 */
#include "common/app_paths.h"

#include "support/qt_printers.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <optional>
#include <utility>
#include <vector>
#include <gtest/gtest.h>

namespace {
// Puts the environment back as it was when the test ends.
class SavedEnvironment {
public:
    // An unset variable is saved as nullopt and an empty one as an empty value, because qgetenv()
    // returns the same for both. Only the pointers to the names are stored, so the names must
    // outlive the guard; string literals do.
    explicit SavedEnvironment(std::initializer_list<const char*> names) {
        for (const char* n : names) saved_.emplace_back(n, qEnvironmentVariableIsSet(n) ? std::optional(qgetenv(n)) : std::nullopt);
    }
    // Runs even when an ASSERT leaves the test early. It also clears the two overrides, so a test
    // that sets only those can use the guard with no names.
    ~SavedEnvironment() {
        for (const auto& [n, v] : saved_) {
            if (v) qputenv(n, *v);
            else qunsetenv(n);
        }
        setExecutableDirForTesting(QString());
        setDatabasePathOverride(QString());
    }

private:
    std::vector<std::pair<const char*, std::optional<QByteArray>>> saved_;
};
}  // namespace

TEST(AppPaths, DataFolderBesideAWritableProgramFolderElsePerUserOrChosen) {
    SavedEnvironment env{"QINGHE_DATA_DIR", "XDG_DATA_HOME"};
    QTemporaryDir program, xdg, chosen;
    ASSERT_TRUE(program.isValid() && xdg.isValid() && chosen.isValid());
    // A value inherited from the caller's environment would win over the program folder and spoil
    // the first group of checks.
    qunsetenv("QINGHE_DATA_DIR");
    qputenv("XDG_DATA_HOME", xdg.path().toUtf8());

    // A build tree or an unpacked copy: everything beside the program, as delivered.
    setExecutableDirForTesting(program.path());
    EXPECT_TRUE(dataBesideProgram());
    EXPECT_EQ(databasePath(), program.filePath(QStringLiteral("data/home.qhd")));
    EXPECT_EQ(compactWorkPath(), program.filePath(QStringLiteral("data/home1.qhd")));
    EXPECT_EQ(iniPath(), program.filePath(QStringLiteral("qinghe.INI")));
    EXPECT_EQ(readmePath(), program.filePath(QStringLiteral("readme.htm")));
    EXPECT_EQ(officeFolder(QStringLiteral("backup")), program.filePath(QStringLiteral("backup")));

    // Installed under /usr (even for root, who may write there): the per-user data folder.
    for (const char* installed : {"/usr/bin", "/usr/local/bin", "/bin"}) {
        setExecutableDirForTesting(QString::fromLatin1(installed));
        EXPECT_FALSE(dataBesideProgram()) << installed;
        // The per-user folder holds the files directly, without the "data" subfolder used beside
        // the program.
        const QString data = xdg.filePath(QStringLiteral("qinghe"));
        EXPECT_EQ(dataDir(), data) << installed;
        EXPECT_EQ(databasePath(), data + QStringLiteral("/home.qhd"));
        EXPECT_EQ(iniPath(), data + QStringLiteral("/qinghe.INI"));
        EXPECT_EQ(officeFolder(QStringLiteral("backup")), data + QStringLiteral("/backup"));
    }

    // A folder the administrator chose wins over both.
    qputenv("QINGHE_DATA_DIR", chosen.path().toUtf8());
    // Tries both kinds of program folder, since the chosen folder has to win over the writable one
    // as well as the installed one.
    for (const QString& exe : {program.path(), QStringLiteral("/usr/bin")}) {
        setExecutableDirForTesting(exe);
        EXPECT_FALSE(dataBesideProgram());
        EXPECT_EQ(databasePath(), chosen.filePath(QStringLiteral("home.qhd")));
        EXPECT_EQ(iniPath(), chosen.filePath(QStringLiteral("qinghe.INI")));
    }

    // --db names the file itself; its folder holds the rest.
    setDatabasePathOverride(program.filePath(QStringLiteral("other/office.qhd")));
    EXPECT_TRUE(databasePathOverridden());
    EXPECT_EQ(databasePath(), program.filePath(QStringLiteral("other/office.qhd")));
    EXPECT_EQ(compactWorkPath(), program.filePath(QStringLiteral("other/home1.qhd")));
    EXPECT_EQ(iniPath(), program.filePath(QStringLiteral("other/qinghe.INI")));
}

TEST(AppPaths, TheInstalledManualIsFoundBesideTheSharedFolder) {
    // No variables are saved; the guard is here to reset the executable folder afterwards.
    SavedEnvironment env{};
    QTemporaryDir prefix;
    ASSERT_TRUE(QDir(prefix.path()).mkpath(QStringLiteral("bin")));
    ASSERT_TRUE(QDir(prefix.path()).mkpath(QStringLiteral("share/qinghe")));
    // An empty file is enough, because only its presence counts. The manual is expected at
    // ../share/qinghe as seen from the bin folder.
    QFile manual(prefix.filePath(QStringLiteral("share/qinghe/readme.htm")));
    ASSERT_TRUE(manual.open(QIODevice::WriteOnly));
    manual.close();
    setExecutableDirForTesting(prefix.filePath(QStringLiteral("bin")));
    EXPECT_EQ(readmePath(), prefix.filePath(QStringLiteral("share/qinghe/readme.htm")));
}

TEST(AppPaths, ProgramFolderDoesNotFollowTheWorkingDirectory) {
    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(elsewhere.path()));
    const QString dir = executableDir();
    const QString db = databasePath();
    // The working directory belongs to the whole process. It is restored before the checks and
    // before the temporary folder is removed.
    QDir::setCurrent(before);
    EXPECT_EQ(dir, QCoreApplication::applicationDirPath());
    // Canonical paths resolve symbolic links, so two spellings of the same folder can't pass as
    // different ones.
    EXPECT_NE(QDir(dir).canonicalPath(), QDir(elsewhere.path()).canonicalPath());
    EXPECT_EQ(db, QCoreApplication::applicationDirPath() + QStringLiteral("/data/home.qhd"));
}

TEST(AppPaths, BackupFolderFromEnvironmentOrHome) {
    const QByteArray saved = qgetenv("QINGHE_BACKUP_DIR");
    qputenv("QINGHE_BACKUP_DIR", "/srv/qhbak");
    EXPECT_EQ(backupDir(), QStringLiteral("/srv/qhbak"));
    qunsetenv("QINGHE_BACKUP_DIR");
    EXPECT_EQ(backupDir(), QDir::homePath() + QStringLiteral("/qhbak"));
    // A variable that is set but empty counts as unset; otherwise the backup folder would be an
    // empty path.
    qputenv("QINGHE_BACKUP_DIR", "");
    EXPECT_EQ(backupDir(), QDir::homePath() + QStringLiteral("/qhbak"));
    // An empty saved value may mean unset or empty. Unsetting covers both, since backupDir() gives
    // the same folder for either.
    if (saved.isEmpty()) qunsetenv("QINGHE_BACKUP_DIR");
    else qputenv("QINGHE_BACKUP_DIR", saved);
}
