#include "app/windows.h"

#include "app/commands.h"
#include "app/dashboard.h"
#include "app/help.h"
#include "app/main_form.h"
#include "billing/scwyf.h"
#include "collection/yskgl.h"
#include "common/app_paths.h"
#include "register/cshds.h"
#include "register/fcsz.h"
#include "register/form_support.h"
#include "register/fxsz.h"
#include "register/owner_movein.h"
#include "register/rzxx.h"
#include "register/yzrz.h"
#include "services/baxl.h"
#include "services/bjlh.h"
#include "services/bxgl.h"
#include "services/jyyj.h"
#include "ui/modal.h"

#include <QPlainTextEdit>
#include "ui/message_box.h"

void createWindows(AppContext& ctx) {
    TmainForm& main = ctx.mainForm;

    // The main window's own commands.
    ctx.commands.setHandler(QStringLiteral("软件帮助"),
                            [&main] { ui::showOutcome(&main, openHelpFile(readmePath())); });
    ctx.commands.setHandler(QStringLiteral("退出系统"), [&main] { main.requestExit(); });

    // The windows of the subsystems, one block each, in menu order.
    auto* yzrz = new TyzrzForm(ctx.dm, &main);
    ctx.commands.setHandler(QStringLiteral("业主入住"), [yzrz] {
        yzrz->prepare();
        ui::execModal(*yzrz);
    });
    // The dashboard's "业主入住" / "修改信息" opens the same occupant dialog for the shown house,
    // and the card follows what it saved.
    auto* rzxx = new TrzxxForm(ctx.dm, &main);
    DashboardPage& dash = ctx.dashboard;
    QObject::connect(rzxx, &TrzxxForm::saved, &dash, [&dash](const OccupantValues& v, MoveInMode mode) {
        if (mode == MoveInMode::FromList) return;
        dash.applyOccupant(v.name.trimmed(), v.useState, v.phone, v.mobile, v.moveInDate, v.idNumber);
    });
    dash.setActionHandler(DashboardAction::MoveIn, [&dash, &dm = ctx.dm, rzxx] {
        const HouseCard& c = dash.logic().card();
        const DashboardOccupantTexts texts{c.houseNumber, c.houseInfo, c.houseState, c.layout,
                                           c.orientation, c.area, c.useState, c.moveInDate,
                                           dash.remarksBox()->toPlainText()};
        rzxx->setup(dashboardMoveInData(dm, texts));
        ui::execModal(*rzxx);
    });

    auto* fcsz = new TfcszForm(ctx.dm, &main);
    ctx.commands.setHandler(QStringLiteral("房产设置"), [fcsz] {
        fcsz->prepare();
        ui::execModal(*fcsz);
    });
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
    auto* scwyf = new TscwyfForm(ctx.dm, &main);
    ctx.commands.setHandler(QStringLiteral("生成物业费"), [scwyf] {
        scwyf->prepare();
        ui::execModal(*scwyf);
    });
    auto* yskgl = new TyskglForm(ctx.dm, &main);
    ctx.commands.setHandler(QStringLiteral("预收款管理"), [yskgl] {
        yskgl->prepare();
        ui::execModal(*yskgl);
    });

    // The four service logs; the dashboard's repairs and suggestions tabs use the same dialogs.
    auto* bxgl = new TbxglForm(ctx.dm, &main);
    auto* jyyj = new TjyyjForm(ctx.dm, &main);
    for (ServiceLogWindow* w : std::initializer_list<ServiceLogWindow*>{
             bxgl, jyyj, new TbaxlForm(ctx.dm, &main), new TbjlhForm(ctx.dm, &main)}) {
        ctx.commands.setHandler(w->logic().def().function, [w] {
            w->prepare();
            ui::execModal(*w);
        });
    }
    const struct {
        ServiceLogWindow* window;
        DashboardGrid grid;
        DashboardAction add, edit, print;
    } logTabs[] = {
        {bxgl, DashboardGrid::Repairs, DashboardAction::RepairAdd, DashboardAction::RepairEdit,
         DashboardAction::RepairPrint},
        {jyyj, DashboardGrid::Suggestions, DashboardAction::SuggestionAdd, DashboardAction::SuggestionEdit,
         DashboardAction::SuggestionPrint},
    };
    for (const auto& t : logTabs) {
        ServiceRecordDialog* dialog = t.window->recordDialog();
        const DashboardGrid grid = t.grid;
        auto refresh = [&dash, grid] { dash.refreshGrid(grid); };
        dash.setActionHandler(t.add, [&dash, dialog, refresh] {
            const HouseCard& c = dash.logic().card();
            dialog->addFromDashboard(c.houseNumber, c.ownerName, c.phone, refresh);
        });
        dash.setActionHandler(t.edit, [&dash, dialog, grid, refresh] {
            dialog->modifyFromDashboard(*dash.logic().gridDataset(grid), refresh);
        });
        const ServiceLogKind kind = t.window->logic().def().kind;
        dash.setActionHandler(t.print, [&dash, grid, kind] {
            const Dataset& rows = *dash.logic().gridDataset(grid);
            runGuarded(&dash, [&] { printServiceList(&dash, kind, rows, dashboardServiceCaptions(kind)); });
        });
    }
}
