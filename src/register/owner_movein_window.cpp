/*
 * Connects the move-in list's rules to a house-list window. moveInListSetup describes the window
 * and its buttons, and each button calls back into TyzrzForm, which asks MoveInList whether the
 * action is allowed before it opens the dialog or writes. One TrzxxForm serves both move-in and
 * edit, and its saved signal reloads the list.
 */
#include "register/owner_movein_window.h"

#include "estate/estate_datasets.h"
#include "register/register_reports.h"
#include "ui/form_support.h"
#include "estate/house_tree.h"
#include "estate/house_tree_view.h"
#include "ui/list_export.h"
#include "register/move_in_dialog.h"
#include "reports/report_form.h"
#include "storage/zavuriDM.h"
#include "ui/message_box.h"
#include "ui/modal.h"
#include "ui/striped_grid.h"

namespace {

HouseListSetup moveInListSetup(TyzrzForm* w, TzavuriDMForm& dm) {
    HouseListSetup s;
    s.objectName = QStringLiteral("TyzrzForm");
    s.caption = QStringLiteral("业主入住");
    s.size = {1100, 620};
    // The setup is built for the base class, before logic_ exists. The lambda therefore fetches
    // logic_ when it is called, and it must not be called until construction has finished.
    auto logic = [w]() -> MoveInList& { return w->logic(); };
    setOwnerListBar(s, MoveInList::houseStateChoices(), MoveInList::useStateChoices(), logic);
    bindHouseListLogic(s, logic);
    s.actions = {{QStringLiteral("查询"), [w] { w->search(); }},     {QStringLiteral("入住"), [w] { w->moveIn(); }},
                 {QStringLiteral("置空"), [w] { w->vacate(); }},     {QStringLiteral("修改"), [w] { w->editOccupant(); }},
                 {QStringLiteral("导出"), [w] { w->exportList(); }}, {QStringLiteral("打印"), [w] { w->printList(); }}};
    s.rowDoubleClicked = [w] { w->moveIn(); };
    s.gridName = QStringLiteral("DBGrid_yzxx");
    s.list = ADODS_yzxx(dm);
    s.layOutColumns = [](ui::StripedGrid& grid) {
        grid.setColumnLayout({QStringLiteral("银行帐号"), QStringLiteral("帐号姓名")},
                             {70, 70, 80, 100, 70, 70, 60, 50, 50, 50, 70, 70, 80, 80, 120, 70, 150});
    };
    s.vacantInBlue = true;
    s.exportName = QStringLiteral("业主入住");
    return s;
}

}  // namespace

TyzrzForm::TyzrzForm(TzavuriDMForm& dm, QWidget* parent)
    : HouseListWindow(dm, moveInListSetup(this, dm), parent), logic_(dm), rzxx_(new TrzxxForm(dm, this)) {
    connect(rzxx_, &TrzxxForm::saved, this, [this](const OccupantValues&, MoveInMode mode) {
        // Reloading keeps the edited house current where it is still listed. Both moveIn and
        // editOccupant fill the dialog with FromList, so both lead here.
        if (mode == MoveInMode::FromList) runGuarded(this, [this] { logic_.reopenList(); });
    });
}

void TyzrzForm::moveIn() {
    MoveInDialogData data;
    const Outcome o = logic_.startMoveIn(&data);
    ui::showOutcome(this, o);
    if (!o.ok) return;
    rzxx_->setup(data);
    ui::execModal(*rzxx_);
}

void TyzrzForm::editOccupant() {
    MoveInDialogData data;
    const Outcome o = logic_.startEdit(&data);
    ui::showOutcome(this, o);
    if (!o.ok) return;
    rzxx_->setup(data);
    ui::execModal(*rzxx_);
}

void TyzrzForm::vacate() {
    const Outcome o = logic_.prepareVacate();
    if (!o.ok) return;
    // Only a house with an owner name brings up the question; without one, vacating goes ahead at
    // once. Cancelling leaves before anything is written.
    if (o.icon == MessageIcon::Question && !ui::askOkCancel(this, o.message)) return;
    Outcome done;
    // The outcome is shown only when the guarded call succeeds, as done is not filled otherwise.
    if (runGuarded(this, [&] { done = logic_.vacateCurrent(); })) ui::showOutcome(this, done);
}

void TyzrzForm::printList() {
    runGuarded(this, [this] {
        // The report exists only inside this lambda and prints the list as it is filtered now.
        TyzxxreportForm report;
        fillOwnerListReport(report, *logic_.list());
        report.preview(this);
    });
}
