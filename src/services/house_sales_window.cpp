/*
 * Describes the sales window to its base class as a setup record and routes its buttons to the
 * sales logic. Selling and editing share one path: the logic fills a ContractDialogData and
 * returns an Outcome, openContract shows that outcome, and the contract dialog opens only if it is
 * ok. The dialog reports a save by signal, which moves the list to the saved house.
 */
#include "services/house_sales_window.h"

#include "estate/estate_datasets.h"
#include "services/services_reports.h"
#include "ui/form_support.h"
#include "estate/house_tree.h"
#include "estate/house_tree_view.h"
#include "estate/house_contract_dialog.h"
#include "reports/report_form.h"
#include "storage/zavuriDM.h"
#include "ui/message_box.h"
#include "ui/modal.h"
#include "ui/striped_grid.h"

namespace {

// Runs while the base class constructor's arguments are evaluated, before logic_ is constructed.
// The lambdas therefore hold only the window pointer and ask for the logic when they run; calling
// one in here would touch an unbuilt member.
HouseListSetup salesListSetup(TxsglForm* w, TzavuriDMForm& dm) {
    HouseListSetup s;
    s.objectName = QStringLiteral("TxsglForm");
    s.caption = QStringLiteral("销售管理");
    s.size = {1100, 620};
    auto logic = [w]() -> SalesList& { return w->logic(); };
    setOwnerListBar(s, SalesList::houseStateChoices(), SalesList::useStateChoices(), logic);
    bindHouseListLogic(s, logic);
    s.actions = {{QStringLiteral("查询"), [w] { w->search(); }},   {QStringLiteral("销售"), [w] { w->sell(); }},
                 {QStringLiteral("修改"), [w] { w->editSale(); }}, {QStringLiteral("导出"), [w] { w->exportList(); }},
                 {QStringLiteral("打印"), [w] { w->printList(); }}};
    s.rowDoubleClicked = [w] { w->sell(); };
    s.gridName = QStringLiteral("DBGrid_xsxx");
    s.list = ADODS_xsxx(dm);
    s.layOutColumns = [](ui::StripedGrid& grid) { grid.setHiddenColumns({QStringLiteral("付款方式")}); };
    s.vacantInBlue = true;
    s.exportName = QStringLiteral("销售信息");
    return s;
}

}  // namespace

TxsglForm::TxsglForm(TzavuriDMForm& dm, QWidget* parent)
    : HouseListWindow(dm, salesListSetup(this, dm), parent), logic_(dm), htyz_(new ThtyzForm(dm, this)) {
    connect(htyz_, &ThtyzForm::saved, this, [this](const ContractValues& v) {
        runGuarded(this, [&] { logic_.showHouse(v.houseNumber); });
    });
}

void TxsglForm::openContract(const Outcome& outcome, const ContractDialogData& data) {
    ui::showOutcome(this, outcome);
    if (!outcome.ok) return;
    htyz_->setup(data.house, data.values);
    ui::execModal(*htyz_);
}

void TxsglForm::sell() {
    ContractDialogData data;
    Outcome o;
    // If the guarded call fails, o may never have been assigned, so neither it nor data is passed
    // on.
    if (!runGuarded(this, [&] { o = logic_.startSale(&data); })) return;
    openContract(o, data);
}

void TxsglForm::editSale() {
    ContractDialogData data;
    Outcome o;
    if (!runGuarded(this, [&] { o = logic_.startEdit(&data); })) return;
    openContract(o, data);
}

void TxsglForm::printList() {
    runGuarded(this, [this] {
        TxsxxreportForm report;
        logic_.fillReport(report);
        report.preview(this);
    });
}
