/*
 * Drives the house sales list: it filters the ADODS_xsxx dataset, moves its current row and
 * gathers that row into the data of a contract dialog. openWindow() loads the list and
 * closeWindow() releases it, both dropping the filter. startSale() and startEdit() split on the
 * owner's name: a house without one can be sold, a house with one can have its contract edited.
 * They fill only the caller's data and write nothing to the dataset.
 */
#include "services/house_sales.h"

#include "common/dates.h"
#include "common/money.h"
#include "estate/estate_datasets.h"
#include "estate/house_list_filters.h"
#include "reports/report_form.h"
#include "storage/dataset.h"
#include "storage/zavuriDM.h"

namespace {

const QString kAll = QStringLiteral("所有");

QString text(const Dataset& ds, const QString& field) { return ds.field(field).toString(); }

// Tests for an open dataset first, so a closed one is not asked for its count.
bool listHasRows(const Dataset* ds) { return ds->isOpen() && ds->recordCount() > 0; }

// The owner's name decides whether a house counts as sold, not the 房屋状态 column. A null name reads
// as empty.
bool hasOwner(const Dataset& ds) { return !text(ds, QStringLiteral("业主名称")).isEmpty(); }

// A null stays blank instead of showing as 0.
QString plainNumber(const QVariant& v) { return v.isNull() ? QString() : formatNumber(v.toDouble()); }

}  // namespace

SalesList::SalesList(TzavuriDMForm& dm) : dm_(dm) {}

Dataset* SalesList::list() const { return ADODS_xsxx(dm_); }

QStringList SalesList::houseStateChoices() { return {kAll, QStringLiteral("空闲"), QStringLiteral("已售")}; }

QStringList SalesList::useStateChoices() { return QStringList{kAll} + useStates(); }

void SalesList::openWindow() {
    list()->clearFilter();
    list()->reopen();
}

void SalesList::closeWindow() {
    list()->clearFilter();
    list()->close();
}

void SalesList::filterByTreeNode(const QString& nodeText, bool isRoot) {
    filterByEstateOrBuilding(*list(), nodeText, isRoot);
}

void SalesList::filterByStates(const QString& houseState, const QString& useState) {
    search(houseState, useState, {}, {});
}

void SalesList::search(const QString& houseState, const QString& useState, const QString& houseNumber,
                       const QString& owner) {
    HouseListConditions c;
    // "所有" is a choice in the list, not a stored state, so it goes on as empty text: "已售" with
    // "所有" gives "已售" and "".
    c.equal = {{QStringLiteral("房屋状态"), houseState == kAll ? QString() : houseState},
               {QStringLiteral("使用状态"), useState == kAll ? QString() : useState}};
    c.containing = {{QStringLiteral("门牌号"), houseNumber}, {QStringLiteral("业主名称"), owner}};
    applyHouseListConditions(*list(), c);
}

void SalesList::fillHouse(ContractDialogData* data) const {
    const Dataset& ds = *list();
    data->house.address = houseAddressLine(text(ds, QStringLiteral("小区名称")), text(ds, QStringLiteral("楼宇名称")),
                                           text(ds, QStringLiteral("单元号")), text(ds, QStringLiteral("楼层")),
                                           text(ds, QStringLiteral("门牌号")));
    data->house.state = text(ds, QStringLiteral("房屋状态"));
    data->house.layout = text(ds, QStringLiteral("户型"));
    data->house.orientation = text(ds, QStringLiteral("朝向"));
    data->house.area = plainNumber(ds.field(QStringLiteral("房屋面积")));
    // Wipes what an earlier contract left behind, so callers must set their own values after
    // fillHouse(), not before.
    data->values = {};
    data->values.houseNumber = text(ds, QStringLiteral("门牌号"));
}

Outcome SalesList::startSale(ContractDialogData* data) const {
    const Dataset* ds = list();
    if (!listHasRows(ds)) return Outcome::stop();
    if (hasOwner(*ds)) return Outcome::warning(xsgl_messages::kAlreadySold);
    fillHouse(data);
    ContractValues& v = data->values;
    // Proposes the house number as the contract number, so house 101 starts with contract 101.
    v.contractNo = v.houseNumber;
    v.useState = useStates().first();
    v.paymentTerms = paymentTerms().first();
    v.amount = formatMoney(0);
    v.contractDate = todayText();
    return Outcome::success();
}

Outcome SalesList::startEdit(ContractDialogData* data) const {
    const Dataset* ds = list();
    if (!listHasRows(ds)) return Outcome::stop();
    if (!hasOwner(*ds)) return Outcome::warning(xsgl_messages::kNoOwner);
    fillHouse(data);
    ContractValues& v = data->values;
    v.contractNo = text(*ds, QStringLiteral("合同编号"));
    v.idNumber = text(*ds, QStringLiteral("身份证号"));
    v.name = text(*ds, QStringLiteral("业主名称"));
    v.phone = text(*ds, QStringLiteral("电话"));
    v.mobile = text(*ds, QStringLiteral("手机"));
    v.remarks = text(*ds, QStringLiteral("合同备注"));
    v.useState = text(*ds, QStringLiteral("使用状态"));
    v.paymentTerms = text(*ds, QStringLiteral("付款方式"));
    const QVariant amount = ds->field(QStringLiteral("合同金额"));
    // A missing amount becomes the same formatted zero that a new sale starts with.
    v.amount = formatMoney(amount.isNull() ? 0.0 : amount.toDouble());
    // A stored date with a time keeps only its date.
    v.contractDate = text(*ds, QStringLiteral("合同日期")).trimmed().left(10);
    return Outcome::success();
}

// Makes the first listed row with this house number current. The filter in force stays, and
// without a match the current row does not move.
void SalesList::showHouse(const QString& houseNumber) {
    Dataset* ds = list();
    if (!ds->isOpen()) ds->open();
    for (int r = 0; r < ds->recordCount(); ++r) {
        if (ds->value(r, QStringLiteral("门牌号")).toString() == houseNumber) {
            ds->moveTo(r);
            return;
        }
    }
}

void SalesList::fillReport(report::ReportForm& form) const {
    const Dataset* ds = list();
    // The form borrows the dataset and reads it when rendering, so the list must stay open until
    // then.
    form.setDataset(ds);
    form.setCaptionValue(QStringLiteral("打印时间："), nowText() + QStringLiteral("  "));
    form.setRecordCount(ds->recordCount());
}
