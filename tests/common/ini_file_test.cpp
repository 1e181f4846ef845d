/*
 * Runs an INI reader and writer, and the settings functions built on it, against a real file in a
 * temporary folder. Tests that need given contents put the raw bytes on disk before building an
 * IniFile or loading settings. Changes made with setValue reach the disk only through save, so
 * results are checked either as raw bytes or through a second IniFile that shares no memory with
 * the first. Refusals and failed saves are expected as AppError.
 */
#include "common/app_settings.h"
#include "common/ini_file.h"
#include "storage/errors.h"

#include "support/qt_printers.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class IniFileTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    // Opening for writing empties the file, so each call replaces the former contents. The QFile
    // closes on return, which puts the bytes on disk before a test reads them. A failed assertion
    // here leaves only this helper, not the test.
    void write(const QByteArray& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // An unopenable file and an empty one both give an empty array, so compare the result with
    // known text.
    QByteArray read() const {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir dir;
    // Must stay declared after dir: members are initialised in order and this one calls dir.
    // Naming the path does not create the file.
    QString path = dir.filePath(QStringLiteral("qinghe.INI"));
};

}  // namespace

TEST_F(IniFileTest, MissingFileIsEmpty) {
    IniFile ini(path);
    EXPECT_FALSE(ini.contains(QStringLiteral("zavuri"), QStringLiteral("Input")));
    EXPECT_EQ(ini.value(QStringLiteral("zavuri"), QStringLiteral("Input"), QStringLiteral("d")), QStringLiteral("d"));
}

TEST_F(IniFileTest, ReadsValuesAsWindowsDoes) {
    // The Input line splits at its first equals sign; the second one, the semicolon and the hash
    // stay in the value, and the outer blanks go. The later input line is the same key in another
    // case, and the first one wins.
    write("\xEF\xBB\xBF"
          "; comment = not a key\n"
          "# another\n"
          "[Zavuri]\n"
          "  Input = C:\\ime\\pinyin;v2=x#y  \n"
          "sign=【青禾】\n"
          "quoted=\"  spaced  \"\n"
          "single='a'\n"
          "empty=\n"
          "input=second one is ignored\n"
          "[other]\n"
          "sign=other section\n");
    IniFile ini(path);
    EXPECT_EQ(ini.value(QStringLiteral("zavuri"), QStringLiteral("INPUT")), QStringLiteral("C:\\ime\\pinyin;v2=x#y"));
    EXPECT_EQ(ini.value(QStringLiteral("ZAVURI"), QStringLiteral("sign")), QStringLiteral("【青禾】"));
    // Blanks are trimmed outside the quotes only, so the two on each side inside them survive.
    EXPECT_EQ(ini.value(QStringLiteral("zavuri"), QStringLiteral("quoted")), QStringLiteral("  spaced  "));
    EXPECT_EQ(ini.value(QStringLiteral("zavuri"), QStringLiteral("single")), QStringLiteral("a"));
    EXPECT_TRUE(ini.contains(QStringLiteral("zavuri"), QStringLiteral("empty")));
    // A key with nothing after its equals sign is present and empty, so the fallback must not be
    // used.
    EXPECT_EQ(ini.value(QStringLiteral("zavuri"), QStringLiteral("empty"), QStringLiteral("d")), QString());
    EXPECT_FALSE(ini.contains(QStringLiteral("zavuri"), QStringLiteral("; comment")));
    EXPECT_EQ(ini.value(QStringLiteral("other"), QStringLiteral("sign")), QStringLiteral("other section"));
}

TEST_F(IniFileTest, SaveChangesOnlyWhatWasSet) {
    const QByteArray original = "\xEF\xBB\xBF"
                                "; settings\r\n"
                                "[zavuri]\r\n"
                                "Input=a\\b\r\n"
                                "\r\n"
                                "[other]\r\n"
                                "x = 1 ; not a comment\r\n";
    write(original);
    IniFile ini(path);
    ini.setValue(QStringLiteral("ZAVURI"), QStringLiteral("INPUT"), QStringLiteral("new\\path;x"));  // key keeps its spelling
    ini.setValue(QStringLiteral("zavuri"), QStringLiteral("sign"), QStringLiteral("签名"));  // after the section's last key
    ini.setValue(QStringLiteral("new"), QStringLiteral("k"), QStringLiteral("v"));
    ini.save();
    // Comparing raw bytes also covers the leading byte order mark, the comment, the blank line and
    // the spacing in "x = 1". Added lines end in CRLF like the rest, and a new section goes at the
    // end.
    EXPECT_EQ(read(), QByteArray("\xEF\xBB\xBF"
                                 "; settings\r\n"
                                 "[zavuri]\r\n"
                                 "Input=new\\path;x\r\n"
                                 "sign=签名\r\n"
                                 "\r\n"
                                 "[other]\r\n"
                                 "x = 1 ; not a comment\r\n"
                                 "[new]\r\n"
                                 "k=v\r\n"));
    EXPECT_EQ(IniFile(path).value(QStringLiteral("other"), QStringLiteral("X")), QStringLiteral("1 ; not a comment"));
}

// The settings name the office's folders, printer and gateway: once saved, only their owner reads
// them, whatever the file's mode was.
TEST_F(IniFileTest, SavedSettingsAreTheOwnersAlone) {
    write("[zavuri]\nInput=a\n");
    // Starts from 0644, so a save that merely kept the old mode would fail below.
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
    IniFile ini(path);
    ini.setValue(QStringLiteral("zavuri"), QStringLiteral("Input"), QStringLiteral("b"));
    ini.save();
    // Qt reports the owner's rights twice, as Owner and as User bits. The mask drops the Owner
    // digit, and group or other rights would still show.
    EXPECT_EQ(QFile::permissions(path) & 0x0FFF, QFile::ReadUser | QFile::WriteUser);  // 0600
}

TEST_F(IniFileTest, ValuesReadBackUnchanged) {
    // Written bare, these would be changed by the reading rules: " lead" would lose its blank and
    // "'s'" its quotes. Saving has to protect them.
    const QString values[] = {QStringLiteral(" lead"), QStringLiteral("trail "), QStringLiteral("\"q\""),
                              QStringLiteral("'s'"), QStringLiteral("\""), QStringLiteral("a=b;c#d\\e"),
                              QString()};
    IniFile ini(path);
    for (int i = 0; i < int(std::size(values)); ++i)
        ini.setValue(QStringLiteral("s"), QStringLiteral("k%1").arg(i), values[i]);
    ini.save();
    const IniFile back(path);
    // The "?" fallback tells a lost key from an empty value; without it the last entry, k6, would
    // pass even if it was never written.
    for (int i = 0; i < int(std::size(values)); ++i)
        EXPECT_EQ(back.value(QStringLiteral("s"), QStringLiteral("k%1").arg(i), QStringLiteral("?")), values[i]);
}

TEST_F(IniFileTest, RefusesTextThatCannotBeReadBack) {
    write("[zavuri]\nsign=old\n");
    IniFile ini(path);
    // A line break would end the entry early and leave b on a line of its own. In the same way a
    // key "a=b" would split at its own equals sign, and ";k" would read as a comment.
    EXPECT_THROW(ini.setValue(QStringLiteral("zavuri"), QStringLiteral("sign"), QStringLiteral("a\nb")), AppError);
    EXPECT_THROW(ini.setValue(QStringLiteral("zavuri"), QStringLiteral("a=b"), QStringLiteral("v")), AppError);
    EXPECT_THROW(ini.setValue(QStringLiteral("zavuri"), QStringLiteral(";k"), QStringLiteral("v")), AppError);
    EXPECT_THROW(ini.setValue(QStringLiteral("a]b"), QStringLiteral("k"), QStringLiteral("v")), AppError);
    EXPECT_THROW(ini.setValue(QString(), QStringLiteral("k"), QStringLiteral("v")), AppError);
    // A refused call must leave the earlier value as it was.
    EXPECT_EQ(ini.value(QStringLiteral("zavuri"), QStringLiteral("sign")), QStringLiteral("old"));
}

TEST_F(IniFileTest, AppSettingsDefaultsWithoutTheSection) {
    write("[other]\nsign=x\n");
    // The sign under [other] must not be picked up: settings come from their own section or from
    // the defaults.
    const AppSettings s = loadAppSettings(path);
    EXPECT_EQ(s.input, QString());
    EXPECT_EQ(s.sign, QStringLiteral("青禾软件"));
    EXPECT_TRUE(s.url.endsWith(QStringLiteral("/smsgbk.aspx")));
    EXPECT_TRUE(s.url.startsWith(QStringLiteral("http://")));
}

TEST_F(IniFileTest, AppSettingsSaveKeepsTheOtherKeys) {
    saveInput(path, QStringLiteral("fcitx"));  // creates the file
    saveSign(path, QStringLiteral("物业中心"));
    // Appended text joins whichever section stands last, so this relies on the saved file ending
    // in a line break inside the settings section.
    write(read() + "url=http://gw.test/smsgbk.aspx\n");
    saveSign(path, QStringLiteral("物业办"));
    const AppSettings s = loadAppSettings(path);
    EXPECT_EQ(s.input, QStringLiteral("fcitx"));
    EXPECT_EQ(s.sign, QStringLiteral("物业办"));
    EXPECT_EQ(s.url, QStringLiteral("http://gw.test/smsgbk.aspx"));
}

// Both bounds are included: 2 and 4096 are taken, while 1 and 4097 give 0 instead of being moved
// to the nearest bound. "64MB" is refused whole, not read as 64.
TEST_F(IniFileTest, PageCacheSettingTakesWholeMegabytesWithinItsBounds) {
    const struct {
        const char* text;
        int expected;  // 0: not given, the connection keeps its default
    } cases[] = {
        {"", 0},       {"256", 256}, {" 128 ", 128}, {"2", 2},   {"4096", 4096},
        {"1", 0},      {"4097", 0},  {"-64", 0},     {"64MB", 0}, {"大", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        write(QStringLiteral("[zavuri]\nPageCacheMB=%1\n").arg(QString::fromUtf8(c.text)).toUtf8());
        EXPECT_EQ(loadAppSettings(path).pageCacheMB, c.expected);
    }
}

TEST_F(IniFileTest, FailedSaveThrows) {
    IniFile ini(dir.filePath(QStringLiteral("no/such/folder/x.INI")));
    // Setting a value touches memory only, so the missing folder is not noticed until save.
    ini.setValue(QStringLiteral("zavuri"), QStringLiteral("sign"), QStringLiteral("x"));
    EXPECT_THROW(ini.save(), AppError);
}
