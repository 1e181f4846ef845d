#include "app/help.h"

#include "app/help_window.h"
#include "ui/message_box.h"
#include "ui/modal.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace {
// xdg-open answers at once with a failure when no browser can take the file (exit code 3 or 4);
// one that is still running after a few seconds has handed it to a browser. The process is left
// to finish on its own: it is deleted when it ends.
bool openInSystem(const QUrl& url) {
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty()) return false;
    auto* process = new QProcess(QCoreApplication::instance());
    QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
    QObject::connect(process, &QProcess::errorOccurred, process, &QObject::deleteLater);
    process->start(opener, {url.toString(QUrl::FullyEncoded)});
    if (!process->waitForStarted(3000)) return false;
    if (process->waitForFinished(4000))
        return process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0;
    return true;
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
