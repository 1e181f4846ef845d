#include "app/windows.h"

#include "app/commands.h"
#include "app/dashboard.h"
#include "app/help.h"
#include "app/main_form.h"
#include "common/app_paths.h"
#include "register/cshds.h"
#include "register/fxsz.h"
#include "ui/modal.h"
#include "ui/message_box.h"

void createWindows(AppContext& ctx) {
    TmainForm& main = ctx.mainForm;

    // The main window's own commands.
    ctx.commands.setHandler(QStringLiteral("软件帮助"),
                            [&main] { ui::showOutcome(&main, openHelpFile(readmePath())); });
    ctx.commands.setHandler(QStringLiteral("退出系统"), [&main] { main.requestExit(); });

    // The windows of the subsystems, one block each, in menu order.
    auto* fxsz = new TfxszForm(ctx.dm, &main);
    ctx.commands.setHandler(QStringLiteral("费项设置"), [fxsz] {
        fxsz->prepare();
        ui::execModal(*fxsz);
    });
    auto* cshds = new TcshdsForm(ctx.dm, &main);
    ctx.commands.setHandler(QStringLiteral("初始化表读数"), [cshds] {
        cshds->prepare();
        ui::execModal(*cshds);
    });
}
