/*
 * Describes the property list as data (two drop-down choices, one box, three actions, grid
 * columns) and hands it to HouseListWindow. Filtering and searching run through the setup's
 * lambdas into logic_, which also fills the printed report.
 */
#include "register/property_list_window.h"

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

// Runs before logic_ is constructed, so w may be captured here but its logic() must not be used
// yet.
HouseListSetup propertyListSetup(TfcxxForm* w, TzavuriDMForm& dm) {
    HouseListSetup s;
    s.objectName = QStringLiteral("TfcxxForm");
    s.caption = QStringLiteral("房产信息表");
    s.size = {1000, 600};
    // The state choices come from a static function and can be given at once. The layout choices
    // need logic(), so they are supplied as a callback.
    s.choices = {{QStringLiteral("房屋状态："), QStringLiteral("Combo_fwzt"), 80, PropertyQuery::houseStateChoices(), {}},
                 {QStringLiteral("户型："), QStringLiteral("Combo_hx"), 100, {}, [w] { return w->logic().layoutChoices(); }}};
    s.boxes = {{QStringLiteral("门牌编号："), QStringLiteral("Edit_mph")}};
    s.actions = {{QStringLiteral("查询"), [w] { w->search(); }},
                 {QStringLiteral("打印"), [w] { w->printList(); }},
                 {QStringLiteral("导出"), [w] { w->exportList(); }}};
    s.gridName = QStringLiteral("DBGrid_fcxx");
    s.list = ADODS_fcxx(dm);
    s.layOutColumns = [](ui::StripedGrid& grid) {
        grid.setColumnLayout({}, {70, 60, 70, 90, 60, 50, 60, 70, 70, 150});
    };
    s.exportName = QStringLiteral("房产信息");
    bindHouseListLogic(s, [w]() -> PropertyQuery& { return w->logic(); });
    // c follows the order of s.choices (state, then layout) and b that of s.boxes, so reordering
    // those lists means changing these indexes too.
    s.filterByChoices = [w](const QStringList& c) { w->logic().filterByChoices(c[0], c[1]); };
    s.search = [w](const QStringList& c, const QStringList& b) { w->logic().search(c[0], c[1], b[0]); };
    return s;
}

}  // namespace

TfcxxForm::TfcxxForm(TzavuriDMForm& dm, QWidget* parent)
    : HouseListWindow(dm, propertyListSetup(this, dm), parent), logic_(dm) {}

void TfcxxForm::printList() {
    runGuarded(this, [this] {
        TfcxxreportForm report;
        logic_.fillReport(report);
        report.preview(this);
    });
}
