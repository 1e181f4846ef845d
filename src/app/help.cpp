#include "app/help.h"

#include "app/help_window.h"
#include "ui/message_box.h"
#include "ui/modal.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QStandardPaths>

namespace {
bool openInSystem(const QUrl& url) {
    if (QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty()) return false;
    return QDesktopServices::openUrl(url);
}
}  // namespace

HelpShown openHelpFile(const QString& readmePath, const UrlOpener& open) {
    const QFileInfo info(readmePath);
    if (!info.isFile()) return HelpShown::Missing;
    const QUrl url = QUrl::fromLocalFile(info.absoluteFilePath());
    const bool opened = open ? open(url) : openInSystem(url);
    return opened ? HelpShown::InBrowser : HelpShown::NeedsOwnWindow;
}

void showHelp(QWidget* parent, const QString& readmePath, const UrlOpener& open) {
    switch (openHelpFile(readmePath, open)) {
    case HelpShown::Missing:
        ui::showError(parent, QStringLiteral("操作手册不存在！"));
        break;
    case HelpShown::InBrowser:
        break;
    case HelpShown::NeedsOwnWindow: {
        THelpWindow window(readmePath, parent);
        ui::execModal(window);
        break;
    }
    }
}
