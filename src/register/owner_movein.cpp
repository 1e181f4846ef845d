/*
 * Holds the rules for moving an occupant in, editing one and vacating a house, without any
 * controls. MoveInList works on the current row of a shared dataset: its start methods check that
 * row and fill the dialog's data, and dashboardMoveInData does the same from the dashboard's card.
 * Writing is left to saveOccupant and vacateHouse, which lock the house, change it in one
 * transaction and report the change through EstateChanges after the commit. Lists are not reloaded
 * by these two; vacateCurrent does that itself.
 */
#include "register/owner_movein.h"

#include "common/audit_log.h"
#include "common/current_operator.h"
#include "common/dates.h"
#include "common/money.h"
#include "estate/common_meter_rows.h"
#include "estate/estate_changes.h"
#include "estate/estate_datasets.h"
#include "estate/estate_lookups.h"
#include "books/prepayment_vouchers.h"
#include "estate/house_account.h"
#include "estate/house_list_filters.h"
#include "estate/house_rows.h"
#include "storage/sql_helpers.h"
#include "reports/report_form.h"
#include "storage/dataset.h"
#include "storage/transaction.h"
#include "storage/zavuriDM.h"



namespace {

// These texts are written to the house row, and kVacant is also compared with the stored state and
// offered as a filter choice, so changing one affects existing rows.
const QString kVacant = QStringLiteral("空闲");
const QString kSold = QStringLiteral("已售");
const QString kBought = QStringLiteral("购买");

// The owner's name as the common meters' user lists show it for the house.
void nameOnCommonMeters(Connection& conn, const QString& houseNumber, const QString& owner) {
    common_meter_rows::nameOwner(conn, houseNumber, owner);
}
// A choice of the drop-downs only; search turns it into an empty condition before it reaches the
// filter.
const QString kAll = QStringLiteral("所有");

QString text(const Dataset& ds, const QString& field) { return ds.field(field).toString(); }

// isOpen comes first so that a closed list counts as empty and is not asked for its rows.
bool listHasRows(const Dataset* ds) { return ds->isOpen() && ds->recordCount() > 0; }

// A missing move-in date and an empty one both mean that nobody has moved in.
bool hasMoveInDate(const Dataset& ds) {
    const QVariant v = ds.field(QStringLiteral("进户日期"));
    return !v.isNull() && !v.toString().trimmed().isEmpty();
}

// A null area gives an empty text rather than 0, which would look like a measured value.
QString areaText(const QVariant& v) { return v.isNull() ? QString() : formatNumber(v.toDouble()); }

}  // namespace

MoveInDialogData dashboardMoveInData(TzavuriDMForm& dm, const DashboardOccupantTexts& card) {
    MoveInDialogData data;
    // The date shown on the card alone decides between edit and move-in. A card date of two blanks
    // trims to nothing, so the mode becomes DashboardMoveIn and the date becomes today.
    const bool occupied = !card.moveInDate.trimmed().isEmpty();
    data.mode = occupied ? MoveInMode::DashboardEdit : MoveInMode::DashboardMoveIn;
    data.caption = occupied ? QStringLiteral("修改信息") : QStringLiteral("业主入住");
    data.house = {card.houseInfo, card.houseState, card.layout, card.orientation, card.area};
    OccupantValues& v = data.values;
    v.houseNumber = card.houseNumber;
    v.useState = card.useState;
    v.remarks = card.remarks.trimmed();
    v.moveInDate = occupied ? card.moveInDate.trimmed() : todayText();

    Dataset* house = ADOQ_fwxxmph(dm);
    // The query is shared, so it is closed before the new house number is set and closed again
    // after reading. If no row comes back, the name, phone and bank fields stay empty while the
    // card's texts are still used.
    house->close();
    house->setParam(QStringLiteral("mph"), card.houseNumber);
    house->open();
    if (house->recordCount() > 0) {
        v.name = text(*house, QStringLiteral("业主名称"));
        v.phone = text(*house, QStringLiteral("电话"));
        v.mobile = text(*house, QStringLiteral("手机"));
        v.idNumber = text(*house, QStringLiteral("身份证号"));
        v.bankAccount = text(*house, QStringLiteral("银行帐号"));
        v.accountName = text(*house, QStringLiteral("帐号姓名"));
    }
    house->close();
    return data;
}

// ---------------------------------------------------------------- writes

Outcome saveOccupant(TzavuriDMForm& dm, const OccupantValues& v) {
    // Both checks run before the transaction starts, so a refused input takes no lock. The name is
    // tested after trimming: three blanks count as empty.
    const QString name = v.name.trimmed();
    if (name.isEmpty()) return Outcome::error(QStringLiteral("姓名不能为空！"), MoveInField::OccupantName);
    const auto date = parseDateText(v.moveInDate.trimmed());
    if (!date) return Outcome::error(QStringLiteral("请输入正确的入住日期！"), MoveInField::MoveInDate);

    // Only the house's own row and its names on the common meters: the house first, as a payment
    // locks it.
    Transaction tx(dm.mainADOC, Transaction::Lock::Rows);
    lockHouse(dm.mainADOC, v.houseNumber);
    // The values are passed by position, so swapping neighbours such as phone and mobile would
    // still compile. The date is written from its parsed form, not as typed.
    const int changed = house_rows::moveIn(
        dm.mainADOC, {v.houseNumber, kSold, v.useState.trimmed(), name, v.phone.trimmed(), v.mobile.trimmed(),
                      v.idNumber.trimmed(), v.bankAccount.trimmed(), v.accountName.trimmed(), kBought, dateText(*date),
                      v.remarks.trimmed()});
    // No row changed means that the house no longer exists; leaving here skips the commit and the
    // common meters.
    if (changed == 0) return Outcome::warning(kHouseGoneMessage);
    nameOnCommonMeters(dm.mainADOC, v.houseNumber, name);
    tx.commit();
    // Reported after the commit, so that whoever reloads on this notice reads the new data.
    EstateChanges::of(dm.mainADOC).houseRecord(v.houseNumber);
    return Outcome::success();
}

Outcome vacateHouse(TzavuriDMForm& dm, const QString& houseNumber) {
    const QString empty;
    // The house first, as a payment locks it; the balance is read once it is ours.
    Transaction tx(dm.mainADOC, Transaction::Lock::Rows);
    lockHouse(dm.mainADOC, houseNumber);
    const Money balance = houseBalance(dm.mainADOC, houseNumber);
    WrittenVoucher refund;
    // A zero balance needs no voucher. Otherwise the voucher carries the opposite amount: a
    // balance of 150 is booked as -150, while the audit entry records 150 together with the
    // balance left after the voucher.
    if (!balance.isZero()) {
        // The owner must be read before vacate clears the name, as the voucher names the person.
        const QString owner = estate_lookups::ownerName(dm.mainADOC, houseNumber).value_or(QString());
        refund = writeBalanceVoucher(dm, {houseNumber, owner, yzrz_messages::kVacateRefundSummary, currentOperator(),
                                          -balance});
        recordAudit(dm.mainADOC, {audit_op::kVacateRefund, houseNumber, refund.number, balance, refund.balanceAfter,
                                  yzrz_messages::kVacateRefundSummary});
    }
    house_rows::vacate(dm.mainADOC, houseNumber, kVacant);
    // Comes after the voucher, which has to be booked against the balance that is cleared here.
    clearHouseBalance(dm.mainADOC, houseNumber);
    nameOnCommonMeters(dm.mainADOC, houseNumber, empty);
    tx.commit();
    EstateChanges::of(dm.mainADOC).houseRecord(houseNumber);
    EstateChanges::of(dm.mainADOC).houseMoney(houseNumber);
    if (balance.isZero()) return Outcome::success();
    return Outcome::success(yzrz_messages::kVacateRefunded.arg(balance.toString(), refund.number));
}

void fillOwnerListReport(report::ReportForm& form, const Dataset& list) {
    // The form receives a pointer to the list, so the list has to stay alive while the form uses
    // it.
    form.setDataset(&list);
    form.setCaptionValue(QStringLiteral("打印时间："), nowText() + QStringLiteral("    "));
    form.setRecordCount(list.recordCount());
}

// ---------------------------------------------------------------- the move-in window

MoveInList::MoveInList(TzavuriDMForm& dm) : dm_(dm) {}

Dataset* MoveInList::list() const { return ADODS_yzxx(dm_); }

QStringList MoveInList::houseStateChoices() { return {kAll, kVacant, kSold}; }
QStringList MoveInList::useStateChoices() { return {kAll, QStringLiteral("自用"), QStringLiteral("转租"), kVacant}; }
QString MoveInList::allChoice() { return kAll; }

void MoveInList::openWindow() {
    list()->clearFilter();
    list()->reopen();
}

void MoveInList::closeWindow() {
    list()->clearFilter();
    list()->close();
}

void MoveInList::reopenList() {
    Dataset* ds = list();
    // The house number is noted before reopening, because the row position cannot be relied on
    // afterwards.
    const QString key = listHasRows(ds) ? text(*ds, QStringLiteral("门牌号")) : QString();
    ds->reopen();
    if (key.isEmpty()) return;
    // The rows are compared without moving the current one. If the house is no longer among them,
    // the position stays where reopening left it.
    for (int r = 0; r < ds->recordCount(); ++r) {
        if (ds->value(r, QStringLiteral("门牌号")).toString() == key) {
            ds->moveTo(r);
            return;
        }
    }
}

void MoveInList::filterByTreeNode(const QString& nodeText, bool isRoot) {
    filterByEstateOrBuilding(*list(), nodeText, isRoot);
}

void MoveInList::filterByStates(const QString& houseState, const QString& useState) {
    // Passes empty texts, so changing a drop-down does not apply what is typed in the house number
    // and owner boxes.
    search(houseState, useState, {}, {});
}

void MoveInList::search(const QString& houseState, const QString& useState, const QString& houseNumber,
                        const QString& owner) {
    HouseListConditions c;
    // With "已售" and "所有" chosen, the conditions become "已售" for the house state and an empty text
    // for the use state, which does not narrow the list.
    c.equal = {{QStringLiteral("房屋状态"), houseState == kAll ? QString() : houseState},
               {QStringLiteral("使用状态"), useState == kAll ? QString() : useState}};
    c.containing = {{QStringLiteral("门牌号"), houseNumber}, {QStringLiteral("业主名称"), owner}};
    applyHouseListConditions(*list(), c);
}

// Reads the current row, so callers must first make sure there is one. The caption and the move-in
// date are left to them, since move-in and edit differ there.
void MoveInList::fillDialog(MoveInDialogData* data) const {
    const Dataset& ds = *list();
    data->mode = MoveInMode::FromList;
    data->house.address = houseAddressLine(text(ds, QStringLiteral("小区名称")), text(ds, QStringLiteral("楼宇名称")),
                                           text(ds, QStringLiteral("单元号")), text(ds, QStringLiteral("楼层")),
                                           text(ds, QStringLiteral("门牌号")));
    data->house.state = text(ds, QStringLiteral("房屋状态"));
    data->house.layout = text(ds, QStringLiteral("户型"));
    data->house.orientation = text(ds, QStringLiteral("朝向"));
    data->house.area = areaText(ds.field(QStringLiteral("房屋面积"))) + QStringLiteral("平方米");

    OccupantValues& v = data->values;
    v.houseNumber = text(ds, QStringLiteral("门牌号"));
    v.name = text(ds, QStringLiteral("业主名称"));
    v.phone = text(ds, QStringLiteral("电话"));
    v.mobile = text(ds, QStringLiteral("手机"));
    v.idNumber = text(ds, QStringLiteral("身份证号"));
    v.bankAccount = text(ds, QStringLiteral("银行帐号"));
    v.accountName = text(ds, QStringLiteral("帐号姓名"));
    v.remarks = text(ds, QStringLiteral("备注"));
    v.useState = text(ds, QStringLiteral("使用状态"));
}

Outcome MoveInList::startMoveIn(MoveInDialogData* data) const {
    const Dataset* ds = list();
    if (!listHasRows(ds)) return Outcome::stop();
    // The state is tested before the date, so an unsold house gets its own warning. A house that
    // passes is sold and has no move-in date.
    if (text(*ds, QStringLiteral("房屋状态")) == kVacant)
        return Outcome::warning(QStringLiteral("此房屋尚未出售，不能进行此项操作！"));
    if (hasMoveInDate(*ds)) return Outcome::warning(QStringLiteral("此房屋已有人居住，不能进行此项操作！"));
    fillDialog(data);
    data->caption = QStringLiteral("业主入住");
    data->values.moveInDate = todayText();
    return Outcome::success();
}

// Only the move-in date decides here; the house state is not looked at.
Outcome MoveInList::startEdit(MoveInDialogData* data) const {
    const Dataset* ds = list();
    if (!listHasRows(ds)) return Outcome::stop();
    if (!hasMoveInDate(*ds)) return Outcome::warning(QStringLiteral("此房屋无人居住，不能进行此项操作！"));
    fillDialog(data);
    data->caption = QStringLiteral("修改信息");
    data->values.moveInDate = text(*ds, QStringLiteral("进户日期"));
    return Outcome::success();
}

Outcome MoveInList::prepareVacate() const {
    const Dataset* ds = list();
    if (!listHasRows(ds)) return Outcome::stop();
    // The result is ok but carries a question, so the caller must check the icon and ask before it
    // vacates.
    if (!text(*ds, QStringLiteral("业主名称")).isEmpty())
        return {true, MessageIcon::Question, yzrz_messages::kVacateQuestion, {}};
    return Outcome::success();
}

QString MoveInList::currentHouseNumber() const {
    const Dataset* ds = list();
    return listHasRows(ds) ? text(*ds, QStringLiteral("门牌号")) : QString();
}

Outcome MoveInList::vacateCurrent() {
    // The number is taken before the write, and an empty one means there is no current row. The
    // outcome is kept while the list reloads, so its refund notice still reaches the caller.
    const QString mph = currentHouseNumber();
    if (mph.isEmpty()) return Outcome::stop();
    const Outcome done = vacateHouse(dm_, mph);
    reopenList();
    return done;
}
