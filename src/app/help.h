#pragma once
// "软件帮助": the operator's manual readme.htm beside the executable, opened with the
// system's default handler for it.
#include "common/outcome.h"

#include <QString>
#include <QUrl>

#include <functional>

using UrlOpener = std::function<bool(const QUrl&)>;

// Success when the file exists and was handed to the opener (QDesktopServices by default);
// else the error "操作手册不存在！".
Outcome openHelpFile(const QString& readmePath, const UrlOpener& open = {});
