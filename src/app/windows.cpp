/*
 * Makes the program's windows at start-up and ties menu commands, dashboard buttons and the
 * due-fee alert to handlers that prepare a window and then show it modally. The windows are
 * children of the main window, so handlers can keep plain pointers to them. What changes during
 * the run (the dashboard's card and grids, the company name, the operator) is read when a handler
 * runs, not when it is registered. Where the menu and the dashboard share a window, there is one
 * object with a different preparation for each way in. A block that uses a window must follow the
 * one that makes it.
 */
#include "app/windows.h"

#include "app/window_registry.h"

#include "app/commands.h"
#include "app/dashboard.h"
#include "app/help.h"
#include "app/main_form.h"
#include "app/rate_windows.h"
#include "app/workbook_texts.h"
#include "billing/payment_notice_window.h"
#include "billing/fee_batch_window.h"
#include "collection/collection_reports.h"
#include "collection/fee_collection_window.h"
#include "services/services_reports.h"
#include "storage/dataset.h"
#include "collection/prepayment_window.h"
#include "collection/other_charge_window.h"
#include "collection/receipt_query_window.h"
#include "collection/paid_rows_query_window.h"
#include "collection/fee_summary_window.h"
#include "collection/personal_statement_window.h"
#include "collection/payment_history_window.h"
#include "common/app_paths.h"
#include "register/starting_readings_window.h"
#include "register/property_setup_window.h"
#include "register/property_list_window.h"
#include "ui/form_support.h"
#include "register/fee_setup_window.h"
#include "register/owner_movein.h"
#include "register/move_in_dialog.h"
#include "register/owner_movein_window.h"
#include "register/owner_query_window.h"
#include "services/patrol_log_window.h"
#include "services/cleaning_log_window.h"
#include "services/repair_log_window.h"
#include "services/suggestion_log_window.h"
#include "services/parking_window.h"
#include "services/due_fees_window.h"
#include "services/todays_reminders_window.h"
#include "services/reminders_window.h"
#include "services/reminder_dialog.h"
#include "reports/report_form.h"
#include "services/house_sales_window.h"
#include "common/current_operator.h"
#include "maintenance/operator_rights_window.h"
#include "maintenance/password_change_dialog.h"
#include "maintenance/shift_login_dialog.h"
#include "maintenance/company_info_window.h"
#include "common/db_key.h"
#include "maintenance/database_files.h"
#include "maintenance/backup_window.h"
#include "maintenance/restore_window.h"
#include "collection/figures_agree.h"
#include "maintenance/sms_reminder_log_window.h"
#include "maintenance/audit_log_window.h"
#include "maintenance/books_check_window.h"
#include "maintenance/data_clearing_window.h"
#include "maintenance/compaction_window.h"
#include "maintenance/copyright_window.h"
#include "maintenance/sms_window.h"
#include "maintenance/input_method_dialog.h"
#include "maintenance/introduction_window.h"
#include <QTimer>
#include "ui/modal.h"

#include <QPlainTextEdit>
#include "ui/message_box.h"

// Handlers outlive this call, so they capture the objects behind ctx rather than ctx itself.
// Capturing a local reference such as main or dash by reference binds to the object it names,
// which stays valid after the function returns. A plain local captured by reference would dangle.
std::vector<RegisteredWindow> createWindows(AppContext& ctx) {
    TmainForm& main = ctx.mainForm;
    // The registry lasts only for this call. It collects the list that is returned, while the
    // windows themselves belong to the main window.
    WindowRegistry windows(ctx.commands, main);

    // The main window's own commands.
    ctx.commands.setHandler(QStringLiteral("软件帮助"),
                            [&main] { showHelp(&main, readmePath()); });
    ctx.commands.setHandler(QStringLiteral("退出系统"), [&main] { main.requestExit(); });

    // The windows of the subsystems, in menu order.
    // 销售管理, 房产信息 and 业主信息 (also the dashboard's buttons of those captions, which run
    // the same commands).
    windows.add<TxsglForm>(QStringLiteral("销售管理"), ctx.dm);
    windows.add<TfcxxForm>(QStringLiteral("房产信息"), ctx.dm);
    windows.add<TyzxxForm>(QStringLiteral("业主信息"), ctx.dm);
    windows.add<TyzrzForm>(QStringLiteral("业主入住"), ctx.dm);
    // The dashboard's "业主入住" / "修改信息" opens the same occupant dialog for the shown house
    // (the card follows what is saved by itself).
    auto* rzxx = windows.make<TrzxxForm>(ctx.dm);
    // An empty command puts the dialog in the returned list without a command to open it. Its way
    // in is the dashboard button set below.
    windows.note({}, rzxx);
    DashboardPage& dash = ctx.dashboard;
    dash.setActionHandler(DashboardAction::MoveIn, [&dash, &dm = ctx.dm, rzxx] {
        const HouseCard& c = dash.logic().card();
        // The remarks come from the text box as it stands at the click, while the other texts come
        // from the card.
        const DashboardOccupantTexts texts{c.houseNumber, c.houseInfo, c.houseState, c.layout,
                                           c.orientation, c.area, c.useState, c.moveInDate,
                                           dash.remarksBox()->toPlainText()};
        rzxx->setup(dashboardMoveInData(dm, texts));
        ui::execModal(*rzxx);
    });

    windows.add<TfcszForm>(QStringLiteral("房产设置"), ctx.dm);
    windows.add<TfxszForm>(QStringLiteral("费项设置"), ctx.dm);
    windows.add<TcshdsForm>(QStringLiteral("初始化表读数"), ctx.dm);

    // 收取物业费 from the menu and the toolbar (收费管理), and the dashboard's "收费" for the shown
    // house. The dashboard and the charts follow every change of money and fee rows by themselves,
    // whichever window made it.
    auto* sqwyf = windows.make<TsqwyfForm>(ctx.dm);
    // The name is handed over as a function, so a company renamed during the run is picked up the
    // next time the window asks for it. A string passed here would keep the name from start-up.
    sqwyf->setCompanyName([&main] { return main.companyName(); });
    windows.open(QStringLiteral("收取物业费"), sqwyf);
    ctx.dashboard.setActionHandler(DashboardAction::Collect, [&dash = ctx.dashboard, &main, sqwyf] {
        const Dataset* unpaid = dash.logic().gridDataset(DashboardGrid::Unpaid);
        // The order of the tests matters: the pointer is checked before isOpen(), and the dataset
        // must be open before its rows are counted. With no unpaid rows the operator gets the
        // warning and the window is not prepared.
        if (!unpaid || !unpaid->isOpen() || unpaid->recordCount() == 0) {
            ui::showWarning(&main, QStringLiteral("此业主没有欠费！"));
            return;
        }
        // Uses the house shown at the moment of the click. A false result keeps the window closed,
        // as with a checked prepare().
        if (sqwyf->prepareForHouse(dash.logic().card().houseNumber)) ui::execModal(*sqwyf);
    });
    auto* scwyf = windows.add<TscwyfForm>(QStringLiteral("生成物业费"), ctx.dm);
    // The sheet reader is passed in as a function, so the window gets rows of texts and needs no
    // knowledge of the workbook format.
    scwyf->setSheetReader(readWorkbookTexts);
    // 缴费通知 from the menu, the toolbar and the report page.
    windows.add<TjftzForm>(QStringLiteral("缴费通知"), ctx.dm);
    windows.add<TyskglForm>(QStringLiteral("预收款管理"), ctx.dm);
    // 其它收费 from the menu and the dashboard (for the shown owner, locked), 已收款汇总查询 and
    // 已收款明细查询.
    auto* lssf = windows.add<TlssfForm>(QStringLiteral("其它收费"), ctx.dm);
    lssf->setCompanyName([&main] { return main.companyName(); });
    ctx.dashboard.setActionHandler(DashboardAction::OtherCharge, [&dash = ctx.dashboard, lssf] {
        const HouseCard& c = dash.logic().card();
        // The menu opens this same window through its ordinary preparation. This path replaces
        // that step with one for the shown house and owner, and opens the window only when it
        // succeeds.
        if (lssf->prepareForOwner(c.houseNumber, c.ownerName)) ui::execModal(*lssf);
    });
    auto* yskcx = windows.add<TyskcxForm>(QStringLiteral("已收款汇总查询"), ctx.dm);
    yskcx->setCompanyName([&main] { return main.companyName(); });
    windows.add<TyskmxcxForm>(QStringLiteral("已收款明细查询"), ctx.dm);
    // 个人费用明细 and 费用汇总表; the dashboard's payment history and unpaid-list print.
    windows.add<TgrfymxForm>(QStringLiteral("个人费用明细"), ctx.dm);
    windows.add<TfyhztjForm>(QStringLiteral("费用汇总表"), ctx.dm);
    auto* lsjfxx = windows.make<TlsjfxxForm>(ctx.dm);
    windows.note({}, lsjfxx);
    dash.setActionHandler(DashboardAction::PaymentHistory, [&dash, lsjfxx] {
        const HouseCard& c = dash.logic().card();
        if (lsjfxx->prepareForHouse(c.houseNumber, c.ownerName)) ui::execModal(*lsjfxx);
    });
    dash.setActionHandler(DashboardAction::PrintUnpaid, [&dash] {
        // The report form is a local made for this one print, so nothing carries over from one
        // print to the next. Its preview opens only if the filling returns true.
        runGuarded(&dash, [&dash] {
            const HouseCard& c = dash.logic().card();
            TwjfymxreportForm report;
            if (fillUnpaidReport(report, *dash.logic().gridDataset(DashboardGrid::Unpaid), c.houseNumber, c.ownerName))
                report.preview(&dash);
        });
    });

    // The four service logs; the dashboard's repairs and suggestions tabs use the same dialogs.
    auto* bxgl = windows.make<TbxglForm>(ctx.dm);
    auto* jyyj = windows.make<TjyyjForm>(ctx.dm);
    // The list type is spelled out because the four windows have different classes and a bare
    // braced list could not deduce their common base. Each command name comes from the window's
    // own definition, so it is not repeated here. The last two are made in place since nothing
    // further down needs their pointers.
    for (ServiceLogWindow* w : std::initializer_list<ServiceLogWindow*>{
             bxgl, jyyj, windows.make<TbaxlForm>(ctx.dm), windows.make<TbjlhForm>(ctx.dm)})
        windows.open(w->logic().def().function, w);
    // One row for each dashboard tab, holding the log window, its grid and its three buttons. The
    // loop below wires every row the same way, so another tab of this sort needs a new row and not
    // new handlers.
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
        // The table and t are gone once this function returns, so the handlers take copies of the
        // grid, the dialog pointer and the kind instead of capturing t.
        const DashboardGrid grid = t.grid;
        // Handed to the dialog as a callback and copied into both handlers, so each refreshes the
        // tab it was made for.
        auto refresh = [&dash, grid] { dash.refreshGrid(grid); };
        dash.setActionHandler(t.add, [&dash, dialog, refresh] {
            const HouseCard& c = dash.logic().card();
            dialog->addFromDashboard(c.houseNumber, c.ownerName, c.phone, refresh);
        });
        // Editing hands over the dataset behind the tab, whereas adding needs just the house,
        // owner and phone from the card.
        dash.setActionHandler(t.edit, [&dash, dialog, grid, refresh] {
            dialog->modifyFromDashboard(*dash.logic().gridDataset(grid), refresh);
        });
        const ServiceLogKind kind = t.window->logic().def().kind;
        dash.setActionHandler(t.print, [&dash, grid, kind] {
            const Dataset& rows = *dash.logic().gridDataset(grid);
            // Capturing the locals by reference works here because runGuarded runs the lambda
            // before it returns.
            runGuarded(&dash, [&] { printServiceList(&dash, kind, rows, dashboardServiceCaptions(kind)); });
        });
    }

    // Reminders, today's reminders, the due-fee owners of the main window's alert, and the
    // dashboard's reminder tab.
    auto* txfw = windows.add<TtxfwForm>(QStringLiteral("提醒服务"), ctx.dm);
    windows.add<TmrtxForm>(QStringLiteral("今日提醒"), ctx.dm);
    auto* dqyz = windows.make<TdqyzForm>(ctx.dm);
    windows.note({}, dqyz);
    // The alert does not go through the command table, so the handler guards the preparation
    // itself. The window opens only when prepare() ran through.
    main.setDueAlertHandler([dqyz] {
        if (runGuarded(dqyz->parentWidget(), [dqyz] { dqyz->prepare(); })) ui::execModal(*dqyz);
    });
    // The dashboard borrows the dialog that belongs to the reminder window, so that window has to
    // be made first. Both setup calls name the dashboard as opener, which lets the dialog tell the
    // two uses apart.
    TzjtxForm* zjtx = txfw->dialog();
    dash.setActionHandler(DashboardAction::ReminderAdd, [&dash, zjtx] {
        zjtx->setupAdd(reminder::Opener::Dashboard, dash.logic().card().ownerName);
        ui::execModal(*zjtx);
    });
    dash.setActionHandler(DashboardAction::ReminderEdit, [&dash, zjtx] {
        // The dialog is shown only if it accepts the dataset of the reminder tab.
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
    auto* cwgl = windows.add<TcwglForm>(QStringLiteral("车位管理"), ctx.dm);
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
    auto* yhxx = windows.make<TyhxxForm>(ctx.dm);
    // Only noted, not opened through the registry, because the handler below has a step to do
    // before prepare(). The registry's own handler would prepare and show the window without it.
    windows.note(QStringLiteral("系统信息"), yhxx);
    QObject::connect(yhxx, &TyhxxForm::companyChanged, &main, [&main](const QString& name) {
        // Caption and status bar follow the new name; the due-fee alert stays as it was.
        main.setCompanyName(name);
    });
    ctx.commands.setHandler(QStringLiteral("系统信息"), [yhxx, &main] {
        // Must come before prepare(), so that the window prepares with the name the main window
        // shows now.
        yhxx->logic().setCurrentName(main.companyName());
        if (yhxx->prepare()) ui::execModal(*yhxx);
    });
    windows.add<TczyszForm>(QStringLiteral("操作权限"), ctx.dm);
    auto* ggmm = windows.make<TggmmForm>(ctx.dm);
    windows.note(QStringLiteral("更改密码"), ggmm);
    ctx.commands.setHandler(QStringLiteral("更改密码"), [ggmm] {
        // The operator is looked up at every opening. After a shift change the dialog therefore
        // works for the person logged in then, not for the one at start-up.
        ggmm->prepare(currentOperator());
        ui::execModal(*ggmm);
    });
    auto* hbdl = windows.add<ThbdlForm>(QStringLiteral("换班登录"), ctx.dm);
    QObject::connect(hbdl, &ThbdlForm::operatorChanged, &main, &TmainForm::setOperatorPanel);

    // 短信群发 (the gateway login it keeps lasts for the run), 设置输入法, 版权信息, 系统介绍.
    auto* fsdx = windows.add<TfsdxForm>(QStringLiteral("短信群发"), ctx.dm, iniPath(), ctx.settings.url, ctx.settings.sign);
    // Takes the registry so that its windows can join the same returned list, and the SMS window,
    // which therefore has to exist by now.
    createCollectionRateWindows(ctx, windows, *fsdx);
    windows.add<TsrfForm>(QStringLiteral("设置输入法"), iniPath());
    // No arguments are given here, but make() still appends the main window as parent.
    windows.add<TbqxxForm>(QStringLiteral("版权信息"));
    windows.add<TxtjsForm>(QStringLiteral("系统介绍"));

    // Backup, restore, compaction and clearing of the database file (the dashboard and the
    // charts follow what they announce).
    auto* files = new DatabaseMaintenance(ctx.dm, databasePath(), resolveDatabaseKey(databasePath()), &main);
    windows.add<TdatabackupForm>(QStringLiteral("数据备份"), *files);
    windows.add<TdatarestoreForm>(QStringLiteral("数据恢复"), *files);
    windows.add<TsjysForm>(QStringLiteral("数据压缩"), *files);
    windows.add<TsjqlForm>(QStringLiteral("数据清理"), *files);
    windows.add<TczrzForm>(QStringLiteral("操作日志"), ctx.dm);
    // The comparison is passed in as a function of the two dates, which keeps the collection code
    // out of the window. It captures the data module itself, not ctx.
    windows.add<TzmhdForm>(QStringLiteral("账目核对"), ctx.dm, [&dm = ctx.dm](const QDate& from, const QDate& to) {
        return collectionFiguresDifferences(dm, from, to);
    });
    windows.add<TcjdxjlForm>(QStringLiteral("催缴短信记录"), ctx.dm);
    // Returns a copy of the list. Its pointers do not own the windows, so the caller must not
    // delete them.
    return windows.windows();
}
