#include "app/windows.h"

#include "app/commands.h"
#include "app/dashboard.h"
#include "app/help.h"
#include "app/main_form.h"
#include "app/rate_windows.h"
#include "billing/jftz.h"
#include "billing/scwyf.h"
#include "collection/sqwyf.h"
#include "storage/dataset.h"
#include "collection/yskgl.h"
#include "collection/lssf.h"
#include "collection/yskcx.h"
#include "collection/yskmxcx.h"
#include "collection/fyhztj.h"
#include "collection/grfymx.h"
#include "collection/lsjfxx.h"
#include "common/app_paths.h"
#include "register/cshds.h"
#include "register/fcsz.h"
#include "register/fcxx.h"
#include "ui/form_support.h"
#include "register/fxsz.h"
#include "register/owner_movein.h"
#include "register/rzxx.h"
#include "register/yzrz.h"
#include "register/yzxx.h"
#include "services/baxl.h"
#include "services/bjlh.h"
#include "services/bxgl.h"
#include "services/jyyj.h"
#include "services/cwgl.h"
#include "services/dqyz.h"
#include "services/mrtx.h"
#include "services/txfw.h"
#include "services/zjtx.h"
#include "reports/report_form.h"
#include "services/xsgl.h"
#include "common/current_operator.h"
#include "maintenance/czysz.h"
#include "maintenance/ggmm.h"
#include "maintenance/hbdl.h"
#include "maintenance/yhxx.h"
#include "common/db_key.h"
#include "maintenance/database_files.h"
#include "maintenance/databackup.h"
#include "maintenance/datarestore.h"
#include "maintenance/czrz.h"
#include "maintenance/sjql.h"
#include "maintenance/sjys.h"
#include "maintenance/bqxx.h"
#include "maintenance/fsdx.h"
#include "maintenance/srf.h"
#include "maintenance/xtjs.h"
#include <QTimer>
#include "ui/modal.h"

#include <QPlainTextEdit>
#include "ui/message_box.h"

void createWindows(AppContext& ctx) {
    TmainForm& main = ctx.mainForm;

    // The main window's own commands.
    ctx.commands.setHandler(QStringLiteral("软件帮助"),
                            [&main] { showHelp(&main, readmePath()); });
    ctx.commands.setHandler(QStringLiteral("退出系统"), [&main] { main.requestExit(); });

    // The windows of the subsystems, one block each, in menu order.
    // 销售管理, 房产信息 and 业主信息 (also the dashboard's buttons of those captions, which run
    // the same commands).
    auto* xsgl = new TxsglForm(ctx.dm, &main);
    ctx.commands.setHandler(QStringLiteral("销售管理"), [xsgl] {
        xsgl->prepare();
        ui::execModal(*xsgl);
    });
    auto* fcxx = new TfcxxForm(ctx.dm, &main);
    ctx.commands.setHandler(QStringLiteral("房产信息"), [fcxx] {
        fcxx->prepare();
        ui::execModal(*fcxx);
    });
    auto* yzxx = new TyzxxForm(ctx.dm, &main);
    ctx.commands.setHandler(QStringLiteral("业主信息"), [yzxx] {
        yzxx->prepare();
        ui::execModal(*yzxx);
    });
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

    // 收取物业费 from the menu and the toolbar (收费管理), and the dashboard's "收费" for the shown
    // house; paying the shown house refreshes its fee grids.
    auto* sqwyf = new TsqwyfForm(ctx.dm, &main);
    sqwyf->setCompanyName([&main] { return main.companyName(); });
    sqwyf->setDashboardHouse([&dash = ctx.dashboard] { return dash.logic().card().houseNumber; });
    QObject::connect(sqwyf, &TsqwyfForm::dashboardHousePaid, &ctx.dashboard,
                     [&dash = ctx.dashboard](const PaymentResult& paid) {
        dash.refreshGrid(DashboardGrid::Unpaid);
        dash.refreshGrid(DashboardGrid::Paid);
        dash.applyBalance(paid.balanceAfter.toString());
    });
    ctx.commands.setHandler(QStringLiteral("收取物业费"), [sqwyf] {
        if (sqwyf->prepare()) ui::execModal(*sqwyf);
    });
    ctx.dashboard.setActionHandler(DashboardAction::Collect, [&dash = ctx.dashboard, &main, sqwyf] {
        const Dataset* unpaid = dash.logic().gridDataset(DashboardGrid::Unpaid);
        if (!unpaid || !unpaid->isOpen() || unpaid->recordCount() == 0) {
            ui::showWarning(&main, QStringLiteral("此业主没有欠费！"));
            return;
        }
        if (sqwyf->prepareForHouse(dash.logic().card().houseNumber)) ui::execModal(*sqwyf);
    });
    auto* scwyf = new TscwyfForm(ctx.dm, &main);
    ctx.commands.setHandler(QStringLiteral("生成物业费"), [scwyf] {
        if (scwyf->prepare()) ui::execModal(*scwyf);
    });
    // 缴费通知 from the menu, the toolbar and the report page.
    auto* jftz = new TjftzForm(ctx.dm, &main);
    ctx.commands.setHandler(QStringLiteral("缴费通知"), [jftz] {
        if (jftz->prepare()) ui::execModal(*jftz);
    });
    auto* yskgl = new TyskglForm(ctx.dm, &main);
    QObject::connect(yskgl, &TyskglForm::houseMoneyChanged, &ctx.dashboard, &DashboardPage::houseMoneyChanged);
    ctx.commands.setHandler(QStringLiteral("预收款管理"), [yskgl] {
        if (yskgl->prepare()) ui::execModal(*yskgl);
    });
    // 其它收费 from the menu and the dashboard (for the shown owner, locked), 已收款汇总查询 and
    // 已收款明细查询; a charge of the shown house refreshes its paid grid.
    auto* lssf = new TlssfForm(ctx.dm, &main);
    lssf->setCompanyName([&main] { return main.companyName(); });
    QObject::connect(lssf, &TlssfForm::charged, &ctx.dashboard,
                     [&dash = ctx.dashboard](const SavedCharge& c) { dash.houseMoneyChanged(c.houseNumber); });
    ctx.commands.setHandler(QStringLiteral("其它收费"), [lssf] {
        if (lssf->prepare()) ui::execModal(*lssf);
    });
    ctx.dashboard.setActionHandler(DashboardAction::OtherCharge, [&dash = ctx.dashboard, lssf] {
        const HouseCard& c = dash.logic().card();
        if (lssf->prepareForOwner(c.houseNumber, c.ownerName)) ui::execModal(*lssf);
    });
    auto* yskcx = new TyskcxForm(ctx.dm, &main);
    yskcx->setCompanyName([&main] { return main.companyName(); });
    // A reversal (反结账) of the shown house: its fees are unpaid again, its balance may be back.
    QObject::connect(yskcx, &TyskcxForm::houseMoneyChanged, &ctx.dashboard, &DashboardPage::houseMoneyChanged);
    ctx.commands.setHandler(QStringLiteral("已收款汇总查询"), [yskcx] {
        if (yskcx->prepare()) ui::execModal(*yskcx);
    });
    auto* yskmxcx = new TyskmxcxForm(ctx.dm, &main);
    ctx.commands.setHandler(QStringLiteral("已收款明细查询"), [yskmxcx] {
        if (yskmxcx->prepare()) ui::execModal(*yskmxcx);
    });
    // 个人费用明细 and 费用汇总表; the dashboard's payment history and unpaid-list print.
    auto* grfymx = new TgrfymxForm(ctx.dm, &main);
    ctx.commands.setHandler(QStringLiteral("个人费用明细"), [grfymx] {
        if (grfymx->prepare()) ui::execModal(*grfymx);
    });
    auto* fyhztj = new TfyhztjForm(ctx.dm, &main);
    ctx.commands.setHandler(QStringLiteral("费用汇总表"), [fyhztj] {
        if (fyhztj->prepare()) ui::execModal(*fyhztj);
    });
    auto* lsjfxx = new TlsjfxxForm(ctx.dm, &main);
    dash.setActionHandler(DashboardAction::PaymentHistory, [&dash, lsjfxx] {
        const HouseCard& c = dash.logic().card();
        if (lsjfxx->prepareForHouse(c.houseNumber, c.ownerName)) ui::execModal(*lsjfxx);
    });
    dash.setActionHandler(DashboardAction::PrintUnpaid, [&dash] {
        runGuarded(&dash, [&dash] {
            const HouseCard& c = dash.logic().card();
            TwjfymxreportForm report;
            if (fillUnpaidReport(report, *dash.logic().gridDataset(DashboardGrid::Unpaid), c.houseNumber, c.ownerName))
                report.preview(&dash);
        });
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

    // Reminders, today's reminders, the due-fee owners of the main window's alert, and the
    // dashboard's reminder tab.
    auto* txfw = new TtxfwForm(ctx.dm, &main);
    ctx.commands.setHandler(QStringLiteral("提醒服务"), [txfw] {
        txfw->prepare();
        ui::execModal(*txfw);
    });
    auto* mrtx = new TmrtxForm(ctx.dm, &main);
    ctx.commands.setHandler(QStringLiteral("今日提醒"), [mrtx] {
        mrtx->prepare();
        ui::execModal(*mrtx);
    });
    auto* dqyz = new TdqyzForm(ctx.dm, &main);
    main.setDueAlertHandler([dqyz] {
        if (runGuarded(dqyz->parentWidget(), [dqyz] { dqyz->prepare(); })) ui::execModal(*dqyz);
    });
    TzjtxForm* zjtx = txfw->dialog();
    dash.setActionHandler(DashboardAction::ReminderAdd, [&dash, zjtx] {
        zjtx->setupAdd(reminder::Opener::Dashboard, dash.logic().card().ownerName);
        ui::execModal(*zjtx);
    });
    dash.setActionHandler(DashboardAction::ReminderEdit, [&dash, zjtx] {
        if (zjtx->setupEdit(reminder::Opener::Dashboard, dash.logic().gridDataset(DashboardGrid::Reminders)))
            ui::execModal(*zjtx);
    });
    dash.setActionHandler(DashboardAction::ReminderPrint, [&dash] {
        runGuarded(&dash, [&dash] {
            TsjtxreportForm report;
            fillReminderReport(report, *dash.logic().gridDataset(DashboardGrid::Reminders), reminder::kAllKinds);
            report.preview(&dash);
        });
    });

    // Parking spaces, from the menu and for the dashboard's house.
    auto* cwgl = new TcwglForm(ctx.dm, &main);
    ctx.commands.setHandler(QStringLiteral("车位管理"), [cwgl] {
        cwgl->prepare();
        ui::execModal(*cwgl);
    });
    dash.setActionHandler(DashboardAction::Parking, [&dash, cwgl] {
        cwgl->prepareForHouse(dash.logic().card().houseNumber);
        ui::execModal(*cwgl);
    });
    dash.setActionHandler(DashboardAction::ParkingPrint, [&dash] {
        runGuarded(&dash, [&dash] {
            TcwglreportForm report;
            fillParkingReport(report, *dash.logic().gridDataset(DashboardGrid::Parking), parking::kAllStates);
            report.preview(&dash);
        });
    });

    // Operators, their rights and passwords, shift login and the company record.
    auto* yhxx = new TyhxxForm(ctx.dm, &main);
    QObject::connect(yhxx, &TyhxxForm::companyChanged, &main, [&main](const QString& name) {
        // Caption and status bar follow the new name; the due-fee alert stays as it was.
        main.setCompanyName(name);
    });
    ctx.commands.setHandler(QStringLiteral("系统信息"), [yhxx, &main] {
        yhxx->logic().setCurrentName(main.companyName());
        if (yhxx->prepare()) ui::execModal(*yhxx);
    });
    auto* czysz = new TczyszForm(ctx.dm, &main);
    ctx.commands.setHandler(QStringLiteral("操作权限"), [czysz] {
        if (czysz->prepare()) ui::execModal(*czysz);
    });
    auto* ggmm = new TggmmForm(ctx.dm, &main);
    ctx.commands.setHandler(QStringLiteral("更改密码"), [ggmm] {
        ggmm->prepare(currentOperator());
        ui::execModal(*ggmm);
    });
    auto* hbdl = new ThbdlForm(ctx.dm, &main);
    QObject::connect(hbdl, &ThbdlForm::operatorChanged, &main, &TmainForm::setOperatorPanel);
    ctx.commands.setHandler(QStringLiteral("换班登录"), [hbdl] {
        if (hbdl->prepare()) ui::execModal(*hbdl);
    });

    // 短信群发 (the gateway login it keeps lasts for the run), 设置输入法, 版权信息, 系统介绍.
    auto* fsdx = new TfsdxForm(ctx.dm, iniPath(), ctx.settings.url, ctx.settings.sign, &main);
    ctx.commands.setHandler(QStringLiteral("短信群发"), [fsdx] {
        if (fsdx->prepare()) ui::execModal(*fsdx);
    });
    createCollectionRateWindows(ctx, *fsdx, {sqwyf, lssf, scwyf, yskcx});
    auto* srf = new TsrfForm(iniPath(), &main);
    ctx.commands.setHandler(QStringLiteral("设置输入法"), [srf] {
        srf->prepare();
        ui::execModal(*srf);
    });
    auto* bqxx = new TbqxxForm(&main);
    ctx.commands.setHandler(QStringLiteral("版权信息"), [bqxx] { ui::execModal(*bqxx); });
    auto* xtjs = new TxtjsForm(&main);
    ctx.commands.setHandler(QStringLiteral("系统介绍"), [xtjs] { ui::execModal(*xtjs); });

    // Backup, restore, compaction and clearing of the database file; after a reconnection or a
    // clearing the dashboard is reset, because its grids may show rows that are gone.
    auto* files = new DatabaseMaintenance(ctx.dm, databasePath(), resolveDatabaseKey(databasePath()), &main);
    files->setAfterChange([&board = ctx.dashboard] { board.reset(); });
    auto* databackup = new TdatabackupForm(*files, &main);
    ctx.commands.setHandler(QStringLiteral("数据备份"), [databackup] {
        databackup->prepare();
        ui::execModal(*databackup);
    });
    auto* datarestore = new TdatarestoreForm(*files, &main);
    ctx.commands.setHandler(QStringLiteral("数据恢复"), [datarestore] {
        datarestore->prepare();
        ui::execModal(*datarestore);
    });
    auto* sjys = new TsjysForm(*files, &main);
    ctx.commands.setHandler(QStringLiteral("数据压缩"), [sjys] { ui::execModal(*sjys); });
    auto* sjql = new TsjqlForm(*files, &main);
    ctx.commands.setHandler(QStringLiteral("数据清理"), [sjql] { ui::execModal(*sjql); });
    auto* czrz = new TczrzForm(ctx.dm, &main);
    ctx.commands.setHandler(QStringLiteral("操作日志"), [czrz] {
        if (czrz->prepare()) ui::execModal(*czrz);
    });
}
