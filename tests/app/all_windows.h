#pragma once
// The main window with every window of the program created and its command registered, as
// start-up makes them.
#include "app/commands.h"
#include "app/dashboard.h"
#include "app/main_form.h"
#include "app/window_registry.h"
#include "app/windows.h"
#include "common/app_settings.h"

struct AllWindows {
    explicit AllWindows(TzavuriDMForm& dm) : commands(dm), main(dm, commands, settings) {
        AppContext ctx{dm, commands, main, *main.dashboard(), settings};
        windows = createWindows(ctx);
    }
    AppSettings settings;
    CommandTable commands;
    TmainForm main;
    std::vector<RegisteredWindow> windows;
};
