/*
 * Describes the owner list as data (caption, one search box, three actions, grid columns) and
 * passes that description to HouseListWindow. Searches go from the window's box through the
 * setup's lambdas to logic_, and printing fills a report from the same logic_.
 */
#include "register/owner_query_window.h"

#include "register/register_datasets.h"
#include "register/register_reports.h"
#include "ui/form_support.h"
#include "estate/house_tree.h"
#include "estate/house_tree_view.h"
#include "ui/list_export.h"
#include "ui/query_window.h"
#include "reports/report_form.h"
#include "storage/zavuriDM.h"
#include "ui/striped_grid.h"

namespace {

// Called while the base class is still being constructed, before logic_ exists, so w may only be
// captured here. The lambdas fetch logic() at the moment they run.
HouseListSetup ownerQuerySetup(TyzxxForm* w, TzavuriDMForm& dm) {
    HouseListSetup s;
    s.objectName = QStringLiteral("TyzxxForm");
    s.caption = QStringLiteral("业主信息查询");
    s.size = {1100, 600};
    s.boxes = {{QStringLiteral("请输入门牌号、姓名、电话："), QStringLiteral("Edit_cx"), 160}};
    s.actions = {{QStringLiteral("查询"), [w] { w->search(); }},
                 {QStringLiteral("导出"), [w] { w->exportList(); }},
                 {QStringLiteral("打印"), [w] { w->printList(); }}};
    s.gridName = QStringLiteral("DBGrid_yzxx");
    s.list = ADODS_yzxx1(dm);
    s.layOutColumns = [](ui::StripedGrid& grid) {
        grid.setColumnLayout({}, {70, 80, 100, 70, 70, 70, 90, 120, 70, 70, 60, 50, 60, 70, 150});
    };
    s.exportName = QStringLiteral("业主信息");
    bindHouseListLogic(s, [w]() -> OwnerQuery& { return w->logic(); });
    // The choices argument is ignored because this window defines none; b[0] is its single text
    // box.
    s.search = [w](const QStringList&, const QStringList& b) { w->logic().search(b[0]); };
    return s;
}

}  // namespace

TyzxxForm::TyzxxForm(TzavuriDMForm& dm, QWidget* parent)
    : HouseListWindow(dm, ownerQuerySetup(this, dm), parent), logic_(dm) {}

void TyzxxForm::printList() {
    runGuarded(this, [this] {
        TyzxxreportForm report;
        logic_.fillReport(report);
        report.preview(this);
    });
}
