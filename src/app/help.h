#pragma once
// "软件帮助": the operator's manual readme.htm, opened in the system's browser, or in a window of
// the program's own when no browser can be opened.
#include <QString>
#include <QUrl>

#include <functional>

// Opens a URL in the system's handler; false when nothing could take it.
using UrlOpener = std::function<bool(const QUrl&)>;

enum class HelpShown {
    Missing,        // the file does not exist: "操作手册不存在！"
    InBrowser,      // handed to the system's handler
    NeedsOwnWindow  // no handler could take it: show it in the program's own window
};

// The default opener runs xdg-open and says false when there is none, or when it fails because
// no browser can take the file.
HelpShown openHelpFile(const QString& readmePath, const UrlOpener& open = {});

class QWidget;
// The command "软件帮助": opens the manual and never stays silent (the error box when it is
// missing, the program's own help window when no browser opens it).
void showHelp(QWidget* parent, const QString& readmePath, const UrlOpener& open = {});
