/*
 * Reads the settings from the INI file into one struct and writes single keys back. Each call
 * opens the file anew, so nothing is cached and a loaded AppSettings does not follow later saves.
 */
#include "common/app_settings.h"

#include "common/ini_file.h"

namespace {
void saveSetting(const QString& iniPath, const QString& key, const QString& text) {
    // The existing file is read first, so that saving writes the other keys back along with the
    // changed one.
    IniFile ini(iniPath);
    ini.setValue(kSettingsSection, key, text);
    ini.save();
}
}  // namespace

AppSettings loadAppSettings(const QString& iniPath) {
    const IniFile ini(iniPath);
    AppSettings s{ini.value(kSettingsSection, QStringLiteral("Input")),
                  ini.value(kSettingsSection, QStringLiteral("sign"), kDefaultSign),
                  ini.value(kSettingsSection, QStringLiteral("url"), kDefaultSmsUrl)};
    bool ok = false;
    const int cache = ini.value(kSettingsSection, QStringLiteral("PageCacheMB")).trimmed().toInt(&ok);
    // Text such as "64" is taken, while "1", "5000" or "64MB" leaves the field at 0, which stands
    // for the default.
    if (ok && cache >= kMinPageCacheMB && cache <= kMaxPageCacheMB) s.pageCacheMB = cache;
    return s;
}

void saveSign(const QString& iniPath, const QString& text) { saveSetting(iniPath, QStringLiteral("sign"), text); }
void saveInput(const QString& iniPath, const QString& text) { saveSetting(iniPath, QStringLiteral("Input"), text); }
