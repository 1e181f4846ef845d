#pragma once
// The program's settings in section "zavuri" of its INI file. A missing file or key gives the
// default.
#include <QString>

inline const QString kSettingsSection = QStringLiteral("zavuri");
inline const QString kDefaultSign = QStringLiteral("青禾软件");
// The gateway's host is deployment data: this placeholder is replaced in the INI file.
inline const QString kDefaultSmsUrl = QStringLiteral("http://sms.example.invalid/smsgbk.aspx");

// Bounds of "PageCacheMB"; a value outside them, or not a number, counts as not given.
inline constexpr int kMinPageCacheMB = 2;
inline constexpr int kMaxPageCacheMB = 4096;

struct AppSettings {
    QString input;  // "Input": preferred input method, empty = no preference
    QString sign;   // "sign": SMS signature
    QString url;    // "url": SMS gateway address
    int pageCacheMB = 0;  // "PageCacheMB": the database page cache for this machine; 0 = the default
};

AppSettings loadAppSettings(const QString& iniPath);
// Each writes one key and keeps the rest of the file as it was.
void saveSign(const QString& iniPath, const QString& text);
void saveInput(const QString& iniPath, const QString& text);
