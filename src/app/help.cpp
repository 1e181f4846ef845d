#include "app/help.h"

#include <QDesktopServices>
#include <QFileInfo>

Outcome openHelpFile(const QString& readmePath, const UrlOpener& open) {
    const QFileInfo info(readmePath);
    if (!info.isFile()) return Outcome::error(QStringLiteral("操作手册不存在！"));
    const QUrl url = QUrl::fromLocalFile(info.absoluteFilePath());
    if (open)
        open(url);
    else
        QDesktopServices::openUrl(url);
    return Outcome::success();
}
