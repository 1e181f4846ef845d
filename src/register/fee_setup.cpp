#include "register/fee_setup.h"

#include "common/audit_log.h"
#include "common/money.h"
#include "books/fee_rows.h"
#include "estate/common_meter_rows.h"
#include "estate/estate_changes.h"
#include "estate/estate_lookups.h"
#include "estate/fee_items.h"
#include "register/register_datasets.h"
#include "storage/sql_helpers.h"
#include "storage/statement.h"
#include "storage/dataset.h"
#include "storage/errors.h"
#include "storage/transaction.h"
#include "storage/zavuriDM.h"

#include <algorithm>


namespace {

const QString kTick = QStringLiteral("选择");
const QString kShared = QStringLiteral("公用");

// Reopens a dataset and puts its current record back where it was (or on the last row).
void reopenKeepingRow(Dataset& ds) {
    const int at = ds.currentIndex();
    ds.close();
    ds.open();
    // The position is kept, not the record: after a deletion the cursor stands on the row that
    // followed. With five rows and the cursor on index 4, one deletion gives min(4, 3) = 3, the
    // new last row.
    if (at > 0) ds.moveTo(std::min(at, ds.recordCount() - 1));
}

// A null or missing flag counts as false, and any nonzero number as true.
bool isTrue(const QVariant& v) { return v.isValid() && v.toLongLong() != 0; }

}  // namespace

FeeSetup::FeeSetup(TzavuriDMForm& dm) : dm_(dm) {}

Dataset* FeeSetup::items() const { return ADODS_fxxx(dm_); }
Dataset* FeeSetup::workTable() const { return ADODS_tmpfwwyf(dm_); }
Dataset* FeeSetup::meteredItems() const { return ADODS_gtffb(dm_); }

void FeeSetup::openWindow() {
    // This comes before rebuildWorkTable(), which applies the ticks of the chosen node; with the
    // mode at None every row starts unticked.
    setNoNode();
    items()->close();
    items()->clearFilter();
    items()->open();
    rebuildWorkTable();
    meteredItems()->close();
    meteredItems()->clearFilter();
    meteredItems()->open();
}

void FeeSetup::closeWindow() {
    for (Dataset* ds : {items(), workTable(), meteredItems()}) {
        ds->clearFilter();
        ds->close();
    }
    setNoNode();
}

void FeeSetup::setNoNode() {
    mode_ = AssignMode::None;
    buildingCode_.clear();
    buildingName_.clear();
    houseNumber_.clear();
    buttonsEnabled_ = false;
    resetVisible_ = true;
    caption_ = fxsz_messages::kCaptionNone;
    note_ = fxsz_messages::kNoteBuilding;
}

// ---- Item dialog ---------------------------------------------------------------------------

FeeItemValues FeeSetup::startAdd() {
    adding_ = true;
    editedId_ = 0;
    editedCode_.clear();
    FeeItemValues v;
    v.method = fee_items::kPerHousehold;
    v.price = UnitPrice();
    v.months = 1;
    return v;
}

std::optional<FeeItemValues> FeeSetup::startEdit() {
    Dataset& ds = *items();
    if (!ds.isOpen() || ds.recordCount() == 0) return std::nullopt;
    adding_ = false;
    editedId_ = ds.field(QStringLiteral("编号")).toLongLong();
    FeeItemValues v;
    v.code = ds.field(QStringLiteral("费项编号")).toString();
    v.name = ds.field(QStringLiteral("费项名称")).toString();
    v.method = ds.field(QStringLiteral("收费方式")).toString();
    v.price = UnitPrice::fromDouble(ds.field(QStringLiteral("单位价格")).toDouble());
    v.months = std::clamp(int(ds.field(QStringLiteral("收费周期(月)")).toLongLong()), 1, 12);
    editedCode_ = v.code;
    return v;
}

Outcome FeeSetup::saveItem(const FeeItemValues& values) {
    using namespace fxsz_messages;
    Connection& conn = dm_.mainADOC;
    const QString code = adding_ ? values.code.trimmed() : editedCode_;
    const QString name = values.name.trimmed();
    if (code.isEmpty()) return Outcome::error(kCodeEmpty, FeeItemField::ItemCode);
    if (name.isEmpty()) return Outcome::error(kNameEmpty, FeeItemField::ItemName);
    const UnitPrice price = values.price.value_or(UnitPrice());
    if (price == UnitPrice()) return Outcome::error(kPriceMissing, FeeItemField::ItemPrice);
    if (adding_ && fee_items::byCode(conn, code)) return Outcome::error(kDuplicateCode, FeeItemField::ItemCode);
    if (fee_items::nameTaken(conn, name, adding_ ? std::nullopt : std::optional<qint64>(editedId_)))
        return Outcome::error(kDuplicateName, FeeItemField::ItemName);
    const QString method =
        fee_items::chargeMethods().contains(values.method.trimmed()) ? values.method.trimmed() : fee_items::kPerHousehold;
    const fee_items::FeeItem item{editedId_, code, name, method, price, std::clamp(values.months, 1, 12)};

    if (adding_) {
        fee_items::add(conn, item);
    } else {
        Transaction tx(conn);
        const std::optional<fee_items::FeeItem> old = fee_items::byId(conn, editedId_);
        if (old && old->price != price)
            recordAudit(conn, {audit_op::kPriceChange, {}, code, Money(), Money(),
                               QStringLiteral("%1 单价：%2→%3").arg(name, old->price.toString(), price.toString())});
        fee_items::update(conn, item);
        // The item's meters and unpaid fee rows follow a new name; paid rows keep the name they
        // were billed under.
        if (old && old->name != name) {
            common_meter_rows::renameItem(conn, old->name, name);
            fee_rows::renameUnpaidItem(conn, old->name, name);
            EstateChanges::of(conn).manyHouses();
        }
        tx.commit();
    }
    itemsChanged();
    return Outcome::success();
}

Outcome FeeSetup::deleteCurrentItem(const AskOkCancel& ask) {
    Dataset& ds = *items();
    if (!ds.isOpen() || ds.recordCount() == 0) return Outcome::stop();
    const qint64 id = ds.field(QStringLiteral("编号")).toLongLong();
    const QString code = ds.field(QStringLiteral("费项编号")).toString();
    if (!ask(fxsz_messages::kDeleteQuestion)) return Outcome::stop();
    fee_items::remove(dm_.mainADOC, id, code);
    itemsChanged();
    return Outcome::success();
}

void FeeSetup::itemsChanged() {
    reopenKeepingRow(*items());
    // The ticks are read again from the stored assignments, so ticks not yet saved return to their
    // saved state.
    rebuildWorkTable();
    reopenKeepingRow(*meteredItems());
}

void FeeSetup::rebuildWorkTable() {
    Connection& conn = dm_.mainADOC;
    {
        Transaction t(conn);
        conn.exec(QStringLiteral("delete from [临时房屋物业费]"));
        Statement insert(conn, QStringLiteral(
            "insert into [临时房屋物业费] ([选择],[费项编号],[费项名称],[收费方式],[单位价格],[收费周期(月)],[公用]) "
            "values(0,:fxbh,:fxmc,:sffs,:dwjg,:sfzq,0)"));
        for (const fee_items::FeeItem& item : fee_items::all(conn)) {
            insert.reset();
            insert.bind(QStringLiteral("fxbh"), item.code);
            insert.bind(QStringLiteral("fxmc"), item.name);
            insert.bind(QStringLiteral("sffs"), item.method);
            insert.bind(QStringLiteral("dwjg"), item.price.toDouble());
            insert.bind(QStringLiteral("sfzq"), item.months);
            insert.exec();
        }
        t.commit();
    }
    // The chosen node keeps its ticks: a save after an item change must not drop what the
    // node already pays.
    applyNodeTicks();
    workTable()->close();
    workTable()->open();
}

// ---- Assignment ----------------------------------------------------------------------------

std::vector<TreeEstate> FeeSetup::loadTree() const { return loadOwnedHouseTree(dm_); }

void FeeSetup::selectNode(const HouseTreeNode& node) {
    mode_ = AssignMode::None;
    buildingCode_.clear();
    buildingName_.clear();
    houseNumber_.clear();
    // Returning here leaves the mode at None, which makes clickCell() and save() decline. Level 1
    // is a building, and anything deeper is treated as a house.
    if (node.level <= 0) {
        buttonsEnabled_ = false;
        return;
    }
    buttonsEnabled_ = true;
    buildingName_ = node.buildingName;
    if (node.level == 1) {
        mode_ = AssignMode::Building;
        resetVisible_ = true;
        caption_ = node.buildingName + QStringLiteral("  所属房屋共有的物业费");
        note_ = fxsz_messages::kNoteBuilding;
    } else {
        mode_ = AssignMode::House;
        resetVisible_ = false;
        houseNumber_ = node.houseNumber;
        caption_ = node.houseNumber + QStringLiteral("  应交的物业费");
        note_ = fxsz_messages::kNoteHouse;
    }
    // The building's code: the node carries it; the name finds it where the node has none.
    buildingCode_ = node.buildingCode;
    // If the name finds nothing either, the code stays empty. clickCell() then asks for a node,
    // and in building mode save() and resetBuilding() stop without writing.
    if (buildingCode_.isEmpty()) {
        buildingCode_ = estate_lookups::buildingCode(dm_.mainADOC, node.buildingName).value_or(QString());
    }
    applyNodeTicks();
    workTable()->close();
    workTable()->open();
}

// The ticks are stored as 0/1 (a truth value is not a number on the database server).
void FeeSetup::applyNodeTicks() {
    if (mode_ == AssignMode::None) return;
    Connection& conn = dm_.mainADOC;
    Transaction t(conn, Transaction::Lock::Read);
    conn.exec(QStringLiteral("update [临时房屋物业费] set [公用]=0,[选择]=0"));
    Statement shared(conn, QStringLiteral("update [临时房屋物业费] set [公用]=1,[选择]=1 where [费项编号]=:fxbh"));
    for (const QString& code : fee_items::buildingItemCodes(conn, buildingCode_)) {
        shared.reset();
        shared.bind(QStringLiteral("fxbh"), code);
        shared.exec();
    }
    if (mode_ == AssignMode::House) {
        Statement own(conn, QStringLiteral("update [临时房屋物业费] set [选择]=1 where [费项编号]=:fxbh"));
        for (const QString& code : fee_items::houseItemCodes(conn, houseNumber_)) {
            own.reset();
            own.bind(QStringLiteral("fxbh"), code);
            own.exec();
        }
    }
    t.commit();
}

Outcome FeeSetup::clickCell(int row, const QString& field) {
    Dataset& ds = *workTable();
    if (!ds.isOpen() || ds.recordCount() == 0) return Outcome::stop();
    // The node is checked before the column, so without a node a click on any column brings the
    // message.
    if (buildingCode_.isEmpty() || mode_ == AssignMode::None)
        return Outcome::warning(fxsz_messages::kChooseNode);
    if (field != kTick || row < 0 || row >= ds.recordCount()) return Outcome::stop();
    ds.moveTo(row);
    // A house cannot drop what its building pays. In building mode the stored items carry the flag
    // as well, so a click cannot clear them; resetBuilding() does.
    if (isTrue(ds.value(row, kShared))) return Outcome::warning(fxsz_messages::kSharedItem);
    const int col = ds.fieldIndex(kTick);
    ds.setValue(row, col, isTrue(ds.value(row, col)) ? 0 : 1);
    return Outcome::success();
}

void FeeSetup::tickAll() {
    // Only the tick is set. The shared flags stay as they are, so for a house save() still leaves
    // out the building's items.
    dm_.mainADOC.exec(QStringLiteral("update [临时房屋物业费] set [选择]=1"));
    workTable()->close();
    workTable()->open();
}

void FeeSetup::untickAll() {
    // A null flag counts as not shared, as in isTrue().
    dm_.mainADOC.exec(QStringLiteral("update [临时房屋物业费] set [选择]=0 where [公用]=0 or [公用] is null"));
    workTable()->close();
    workTable()->open();
}

Outcome FeeSetup::resetBuilding(const AskOkCancel& ask) {
    if (mode_ != AssignMode::Building || buildingCode_.isEmpty()) return Outcome::stop();
    if (!ask(fxsz_messages::kResetQuestion)) return Outcome::stop();
    Connection& conn = dm_.mainADOC;
    {
        Transaction t(conn);
        fee_items::removeHouseItemsOfBuilding(conn, buildingCode_);
        fee_items::removeBuildingItems(conn, buildingCode_);
        conn.exec(QStringLiteral("update [临时房屋物业费] set [选择]=0,[公用]=0"));
        t.commit();
    }
    workTable()->close();
    workTable()->open();
    return Outcome::success();
}

Outcome FeeSetup::save() {
    Connection& conn = dm_.mainADOC;
    Dataset& ds = *workTable();
    if (mode_ == AssignMode::Building) {
        if (buildingCode_.isEmpty()) return Outcome::stop();
        const QString estateCode = estate_lookups::estateOfBuilding(conn, buildingCode_).value_or(kNoMatchName);
        QStringList codes;
        for (int r = 0; r < ds.recordCount(); ++r)
            if (isTrue(ds.value(r, kTick))) codes << ds.value(r, QStringLiteral("费项编号")).toString();
        fee_items::setBuildingItems(conn, estateCode, buildingCode_, codes);
    } else if (mode_ == AssignMode::House) {
        if (houseNumber_.isEmpty()) return Outcome::stop();
        const auto place = estate_lookups::placeOfHouse(conn, houseNumber_);
        const QString estateCode = place ? place->estateCode : kNoMatchName;
        QStringList codes;
        for (int r = 0; r < ds.recordCount(); ++r)
            if (isTrue(ds.value(r, kTick)) && !isTrue(ds.value(r, kShared)))
                codes << ds.value(r, QStringLiteral("费项编号")).toString();
        fee_items::setHouseItems(conn, houseNumber_, buildingCode_, estateCode, codes);
    } else {
        return Outcome::stop();
    }
    return Outcome::success(fxsz_messages::kSaved, MessageIcon::Warning);
}

// ---- Unit price ----------------------------------------------------------------------------

Outcome FeeSetup::startPriceChange(PriceTarget* target) const {
    Dataset& ds = *workTable();
    if (!ds.isOpen() || ds.recordCount() == 0) return Outcome::stop();
    if (ds.field(QStringLiteral("收费方式")).toString() != fee_items::kCustom)
        return Outcome::warning(fxsz_messages::kNotCustom);
    target->code = ds.field(QStringLiteral("费项编号")).toString();
    target->name = ds.field(QStringLiteral("费项名称")).toString();
    target->price = UnitPrice::fromDouble(ds.field(QStringLiteral("单位价格")).toDouble());
    return Outcome::success();
}

Outcome FeeSetup::changePrice(const PriceTarget& target, std::optional<UnitPrice> price) {
    const UnitPrice p = price.value_or(UnitPrice());
    if (p == UnitPrice()) return Outcome::error(fxsz_messages::kPriceMissing, FeeItemField::NewPrice);
    Connection& conn = dm_.mainADOC;
    {
        Transaction t(conn);
        const std::optional<fee_items::FeeItem> old = fee_items::byCode(conn, target.code);
        recordAudit(conn, {audit_op::kPriceChange, {}, target.code, Money(), Money(),
                           QStringLiteral("%1 单价：%2→%3")
                               .arg(target.name, (old ? old->price : UnitPrice()).toString(), p.toString())});
        runSql(conn, QStringLiteral("update [临时房屋物业费] set [单位价格]=:dwjg where [费项编号]=:fxbh"),
               {{"dwjg", p.toDouble()}, {"fxbh", target.code}});
        fee_items::setPrice(conn, target.code, p);
        t.commit();
    }
    reopenKeepingRow(*workTable());
    reopenKeepingRow(*items());
    reopenKeepingRow(*meteredItems());
    return Outcome::success();
}
