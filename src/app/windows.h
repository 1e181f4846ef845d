#pragma once
// Every window of the program is created here once, at start-up, and its command registered.
//
// To plug in a window: add it in createWindows() through the WindowRegistry
// (app/window_registry.h), which creates it parented to the main window (so it lives for the
// run) and registers its command: the window's prepare() (when it has one), then its modal
// display through ui::execModal. The permission check runs before the handler by itself (the
// command table knows each command's permission), and the menu item, toolbar button and page
// button of the command are enabled by the registration. A preparation either throws (the
// command shows the error) or, when it shows its own error, returns false: either way the
// window does not open half-prepared. Add the window to src/WINDOWS.md as well.
//
//     windows.add<TfcszForm>(QStringLiteral("房产设置"), ctx.dm);
//
// Dashboard buttons are registered the same way with ctx.dashboard.setActionHandler(); their
// guards (permission, selected owner or house, rows in the grid) run before the handler, and
// the handler reads the selection from ctx.dashboard.logic().card() and refreshes its tab
// with ctx.dashboard.refreshGrid(). A change of money or fee rows needs no wiring here: the
// operation announces it (estate/estate_changes.h) and the dashboard and the charts follow.
#include "common/app_settings.h"

#include <QString>

#include <vector>

class CommandTable;
class DashboardPage;
class TmainForm;
class QDialog;
class TzavuriDMForm;

struct AppContext {
    TzavuriDMForm& dm;
    CommandTable& commands;
    TmainForm& mainForm;
    DashboardPage& dashboard;
    const AppSettings& settings;
};

// A window made at start-up with the command that opens it (empty for a window opened only
// from the dashboard or the main window's alert). Its own dialogs are its children.
struct RegisteredWindow {
    QString command;
    QDialog* window = nullptr;
};

// Returns the windows it made, each with the command that opens it.
std::vector<RegisteredWindow> createWindows(AppContext& ctx);
