/*
 * Wires the collection rate window to the reminder window and adds the charts tab to the
 * dashboard. A reminder request turns the ageing rows into a list of houses, which is prepared
 * before the reminder window opens modally.
 */
#include "app/rate_windows.h"

#include "app/commands.h"
#include "app/dashboard.h"
#include "app/dashboard_charts.h"
#include "app/main_form.h"
#include "app/window_registry.h"
#include "collection/collection_rate_window.h"
#include "common/db_key.h"
#include "maintenance/arrears_notices_window.h"
#include "maintenance/sms_window.h"
#include "storage/connection.h"
#include "storage/zavuriDM.h"
#include "ui/modal.h"

#include <QTabWidget>

void createCollectionRateWindows(AppContext& ctx, WindowRegistry& windows, TfsdxForm& sms) {
    auto* sfltj = windows.add<TsfltjForm>(QStringLiteral("收费率统计"), ctx.dm);
    auto* dxcj = new TdxcjForm(ctx.dm, sms.logic(), sfltj);
    sfltj->setNoticeHandler([dxcj](const std::vector<collection_rate::AgeingRow>& rows, const QString& asOf) {
        std::vector<NoticeHouse> houses;
        for (const auto& r : rows) houses.push_back({r.house, r.owner, r.mobile, r.total()});
        dxcj->prepare(houses, asOf);
        ui::execModal(*dxcj);
    });

    // The charts read their figures on a connection of their own, away from the windows.
    TzavuriDMForm& dm = ctx.dm;
    // The outer function reads the data module when called and picks server or file; the opener it
    // returns holds copies of the connection text, or of path and key, and so no longer needs the
    // data module.
    auto* charts = new DashboardCharts(dm, [&dm]() -> DashboardCharts::Opener {
        if (dm.mainADOC.isServer())
            return [conninfo = dm.mainADOC.serverConninfo()](Connection& conn) { conn.openServer(conninfo); };
        return [path = dm.mainADOC.path(), key = resolveDatabaseKey(dm.mainADOC.path())](Connection& conn) {
            conn.open(path, key);
        };
    });
    ctx.dashboard.tabs()->addTab(charts, QStringLiteral("收费图表"));
}
