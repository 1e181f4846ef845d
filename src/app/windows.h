#pragma once
// Every window of the program is created here once, at start-up, and its command registered.
//
// To plug in a window: create it in createWindows() (parented to the main window, so it lives
// for the run), and register what its command does: the preparation the main window makes
// before showing it, then its modal display through ui::execModal. The permission check runs
// before the handler by itself (the command table knows each command's permission), and the
// menu item, toolbar button and page button of the command are enabled by the registration.
// A preparation either throws (the command shows the error) or, when it shows its own error,
// returns false: either way the window does not open half-prepared.
//
//     auto* fcsz = new TfcszForm(ctx.dm, &ctx.mainForm);
//     ctx.commands.setHandler(QStringLiteral("房产设置"), [&ctx, fcsz] {
//         fcsz->prepare();          // open its datasets, fill its lists, first page
//         ui::execModal(*fcsz);
//     });
//
// Dashboard buttons are registered the same way with ctx.dashboard.setActionHandler(); their
// guards (permission, selected owner or house, rows in the grid) run before the handler, and
// the handler reads the selection from ctx.dashboard.logic().card() and refreshes its tab
// with ctx.dashboard.refreshGrid().
#include "common/app_settings.h"

class CommandTable;
class DashboardPage;
class TmainForm;
class TzavuriDMForm;

struct AppContext {
    TzavuriDMForm& dm;
    CommandTable& commands;
    TmainForm& mainForm;
    DashboardPage& dashboard;
    const AppSettings& settings;
};

void createWindows(AppContext& ctx);
