/*
 * Shows the manual in a text browser above a single close button; whether the file exists is not
 * checked here, so the caller tests that first.
 */
#include "app/help_window.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

THelpWindow::THelpWindow(const QString& readmePath, QWidget* parent) : QDialog(parent), browser_(new QTextBrowser(this)) {
    setObjectName(QStringLiteral("THelpWindow"));
    setWindowTitle(QStringLiteral("软件帮助"));
    browser_->setObjectName(QStringLiteral("manual"));
    // Links between pages of the manual stay inside the window; other addresses are not followed.
    browser_->setOpenExternalLinks(false);
    // The path is made absolute so that relative links and pictures in the manual resolve against
    // its own directory, whatever the working directory is.
    browser_->setSource(QUrl::fromLocalFile(QFileInfo(readmePath).absoluteFilePath()));

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* close = buttons->addButton(QStringLiteral("关闭"), QDialogButtonBox::RejectRole);
    close->setObjectName(QStringLiteral("close"));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(browser_);
    layout->addWidget(buttons);
    resize(900, 680);
}
