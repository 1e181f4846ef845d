/*
 * Maintains the fee items and assigns them to buildings and houses. The work table 临时房屋物业费 holds
 * one row per item with a tick (选择) and a shared flag (公用): rebuildWorkTable() fills it from the
 * item list and applyNodeTicks() marks what the chosen node pays. selectNode() sets the mode and
 * codes that the later steps rely on, cell clicks change only the work table, and save() turns its
 * ticks into assignment rows. Changes made by SQL are followed by closing and reopening the
 * datasets, so that the grids show them.
 */
#include "register/fee_setup.h"

#include "common/audit_log.h"
#include "common/money.h"
#include "estate/estate_lookups.h"
#include "register/fee_assignments.h"
#include "storage/sql_helpers.h"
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

Dataset* FeeSetup::items() const { return dm_.ADODS_fxxx; }
Dataset* FeeSetup::workTable() const { return dm_.ADODS_tmpfwwyf; }
Dataset* FeeSetup::meteredItems() const { return dm_.ADODS_gtffb; }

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
    // saveItem() decides between insert and update by adding_, and finds the edited row by
    // editedId_ and editedCode_. So startAdd() or startEdit() must run before each use of the
    // dialog.
    adding_ = true;
    editedId_ = 0;
    editedCode_.clear();
    FeeItemValues v;
    v.method = fee_items::kPerHousehold;
    v.price = 0.0;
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
    v.price = ds.field(QStringLiteral("单位价格")).toDouble();
    // The dialog takes 1 to 12 months, so a stored 0 or null is shown as 1 and a stored 24 as 12.
    // Saving then writes the shown value.
    v.months = std::clamp(int(ds.field(QStringLiteral("收费周期(月)")).toLongLong()), 1, 12);
    editedCode_ = v.code;
    return v;
}

Outcome FeeSetup::saveItem(const FeeItemValues& values) {
    using namespace fxsz_messages;
    using namespace fxsz_controls;
    Connection& conn = dm_.mainADOC;
    // On an edit the code from the dialog is ignored. The assignment tables refer to an item by
    // its code and are not updated here, so a changed code would cut the item off from its
    // buildings and houses.
    const QString code = adding_ ? values.code.trimmed() : editedCode_;
    const QString name = values.name.trimmed();
    if (code.isEmpty()) return Outcome::error(kCodeEmpty, kItemCode);
    if (name.isEmpty()) return Outcome::error(kNameEmpty, kItemName);
    // A box without a number becomes 0, so the next check refuses it together with a price that
    // rounds to zero.
    const double price = values.price ? roundPrice(*values.price) : 0.0;
    if (price == 0.0) return Outcome::error(kPriceMissing, kItemPrice);
    // Only a new item is checked for its code; an edited one keeps its code and would find itself.
    if (adding_ &&
        hasRow(conn, dm_.ADOQ_fxxxbh->sql(), {{"fxbh", code}}))
        return Outcome::error(kDuplicateCode, kItemCode);
    const QStringList sameName = readTexts(
        conn, QStringLiteral("select [编号] from [费项信息] where [费项名称]=:fxmc"), {{"fxmc", name}});
    // An edited item finds its own row by name, so that id is passed over. For item 7, a result of
    // 7 alone is accepted, while 7 and 9 is refused. Names must stay unique because meters and fee
    // rows refer to the item by name.
    for (const QString& id : sameName)
        if (adding_ || id.toLongLong() != editedId_) return Outcome::error(kDuplicateName, kItemName);
    // A method outside the list is stored as per-household rather than refused.
    const QString method =
        fee_items::chargeMethods().contains(values.method.trimmed()) ? values.method.trimmed() : fee_items::kPerHousehold;
    const double months = std::clamp(values.months, 1, 12);

    if (adding_) {
        runSql(conn,
               QStringLiteral("insert into [费项信息] ([费项编号],[费项名称],[收费方式],[单位价格],[收费周期(月)]) "
                              "values(:fxbh,:fxmc,:sffs,:dwjg,:sfzq)"),
               {{"fxbh", code}, {"fxmc", name}, {"sffs", method}, {"dwjg", price}, {"sfzq", months}});
    } else {
        Transaction tx(conn);
        // The old name and price are read before the update overwrites them: the price goes into
        // the audit entry, and the name finds the rows to rename.
        const QStringList oldName =
            readTexts(conn, QStringLiteral("select [费项名称] from [费项信息] where [编号]=:bh"), {{"bh", editedId_}});
        const QStringList oldPrice =
            readTexts(conn, QStringLiteral("select [单位价格] from [费项信息] where [编号]=:bh"), {{"bh", editedId_}});
        // The stored price is rounded like the new one before comparing, so a mere difference in
        // decimals is not logged as a price change.
        if (!oldPrice.isEmpty() && roundPrice(oldPrice.first().toDouble()) != price)
            recordAudit(conn, {audit_op::kPriceChange, {}, code, Money(), Money(),
                               QStringLiteral("%1 单价：%2→%3").arg(name, formatPrice(oldPrice.first().toDouble()), formatPrice(price))});
        runSql(conn,
               QStringLiteral("update [费项信息] set [费项编号]=:fxbh,[费项名称]=:fxmc,[收费方式]=:sffs,"
                              "[单位价格]=:dwjg,[收费周期(月)]=:sfzq where [编号]=:bh"),
               {{"fxbh", code}, {"fxmc", name}, {"sffs", method}, {"dwjg", price}, {"sfzq", months},
                {"bh", editedId_}});
        // The item's meters and unpaid fee rows follow a new name; paid rows keep the name they
        // were billed under.
        if (!oldName.isEmpty() && oldName.first() != name) {
            runSql(conn, QStringLiteral("update [公表信息] set [费用名称]=:xmc where [费用名称]=:jmc"),
                   {{"xmc", name}, {"jmc", oldName.first()}});
            runSql(conn,
                   QStringLiteral("update [物业费明细] set [费项名称]=:xmc where [费项名称]=:jmc and [是否已缴]=0"),
                   {{"xmc", name}, {"jmc", oldName.first()}});
        }
        tx.commit();
    }
    itemsChanged();
    return Outcome::success();
}

Outcome FeeSetup::deleteCurrentItem(const AskOkCancel& ask) {
    Dataset& ds = *items();
    if (!ds.isOpen() || ds.recordCount() == 0) return Outcome::stop();
    // Both keys are taken before the question and the deletes, so that all three statements
    // concern the same item: the assignments are keyed by 费项编号, the item row by 编号.
    const qint64 id = ds.field(QStringLiteral("编号")).toLongLong();
    const QString code = ds.field(QStringLiteral("费项编号")).toString();
    if (!ask(fxsz_messages::kDeleteQuestion)) return Outcome::stop();
    Connection& conn = dm_.mainADOC;
    {
        Transaction t(conn);
        runSql(conn, QStringLiteral("delete from [楼宇物业费] where [费项编号]=:fxbh"), {{"fxbh", code}});
        runSql(conn, QStringLiteral("delete from [房屋物业费] where [费项编号]=:fxbh"), {{"fxbh", code}});
        runSql(conn, QStringLiteral("delete from [费项信息] where [编号]=:bh"), {{"bh", id}});
        t.commit();
    }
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
        // Emptying and refilling form one transaction, so a failure leaves the former rows in
        // place instead of an empty table.
        Transaction t(conn);
        conn.exec(QStringLiteral("delete from [临时房屋物业费]"));
        conn.exec(QStringLiteral(
            "insert into [临时房屋物业费] ([选择],[费项编号],[费项名称],[收费方式],[单位价格],[收费周期(月)],[公用]) "
            "select 0,[费项编号],[费项名称],[收费方式],[单位价格],[收费周期(月)],0 from [费项信息] order by [编号]"));
        t.commit();
    }
    // The chosen node keeps its ticks: a save after an item change must not drop what the
    // node already pays.
    applyNodeTicks();
    // The ticks were written by SQL behind the dataset, so it is reopened only after
    // applyNodeTicks().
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
    Connection& conn = dm_.mainADOC;
    // For a building both flags come from the same table, so each stored item is ticked and shared
    // alike.
    if (mode_ == AssignMode::Building) {
        runSql(conn,
               QStringLiteral(
                   "update [临时房屋物业费] set "
                   "[公用]=case when exists(select 1 from [楼宇物业费] where [楼宇编号]=:lybh and [费项编号]=[临时房屋物业费].[费项编号]) then 1 else 0 end,"
                   "[选择]=case when exists(select 1 from [楼宇物业费] where [楼宇编号]=:lybh and [费项编号]=[临时房屋物业费].[费项编号]) then 1 else 0 end"),
               {{"lybh", buildingCode_}});
    } else if (mode_ == AssignMode::House) {
        // For a house the tick comes from either table, but the shared flag only from the
        // building's. If the building has item A and the house has item B, A gets tick 1 and
        // shared 1, B gets tick 1 and shared 0, and the others get 0 and 0.
        runSql(conn,
               QStringLiteral(
                   "update [临时房屋物业费] set "
                   "[公用]=case when exists(select 1 from [楼宇物业费] where [楼宇编号]=:lybh and [费项编号]=[临时房屋物业费].[费项编号]) then 1 else 0 end,"
                   "[选择]=case when exists(select 1 from [楼宇物业费] where [楼宇编号]=:lybh and [费项编号]=[临时房屋物业费].[费项编号]) "
                   "or exists(select 1 from [房屋物业费] where [门牌号]=:mph and [费项编号]=[临时房屋物业费].[费项编号]) then 1 else 0 end"),
               {{"lybh", buildingCode_}, {"mph", houseNumber_}});
    }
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
        // House rows also carry the building code, so one delete clears the single assignments of
        // all houses in the building.
        fee_assignments::removeHouseItemsOfBuilding(conn, buildingCode_);
        fee_assignments::removeBuildingItems(conn, buildingCode_);
        // 公用 has to be cleared along with the tick, or clickCell() would go on refusing the items
        // just removed.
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
        const QStringList estate = readTexts(
            conn, QStringLiteral("select [小区编号] from [楼宇信息] where [楼宇编号]=:lybh"), {{"lybh", buildingCode_}});
        // A building without a row in 楼宇信息 is still saved, with kNoMatchName in place of the
        // estate code.
        const QString estateCode = estate.isEmpty() ? kNoMatchName : estate.first();
        Transaction t(conn);
        // The whole set is replaced: the old rows go and each ticked item is inserted again, so an
        // unticked item disappears without a delete of its own. The transaction keeps the old set
        // if an insert fails.
        fee_assignments::removeBuildingItems(conn, buildingCode_);
        for (int r = 0; r < ds.recordCount(); ++r) {
            if (!isTrue(ds.value(r, kTick))) continue;
            runSql(conn, QStringLiteral("insert into [楼宇物业费] ([小区编号],[楼宇编号],[费项编号]) values(:xqbh,:lybh,:fxbh)"),
                   {{"xqbh", estateCode}, {"lybh", buildingCode_}, {"fxbh", ds.value(r, QStringLiteral("费项编号"))}});
        }
        t.commit();
    } else if (mode_ == AssignMode::House) {
        if (houseNumber_.isEmpty()) return Outcome::stop();
        const QStringList estate = readTexts(
            conn, QStringLiteral("select [小区编号] from [房屋信息] where [门牌号]=:mph"), {{"mph", houseNumber_}});
        const QString estateCode = estate.isEmpty() ? kNoMatchName : estate.first();
        Transaction t(conn);
        fee_assignments::removeHouseItems(conn, houseNumber_);
        for (int r = 0; r < ds.recordCount(); ++r) {
            // Shared items are ticked too, but they already reach the house through its building,
            // and a row here would assign them twice. With A shared and B ticked for the house
            // alone, only B is inserted.
            if (!isTrue(ds.value(r, kTick)) || isTrue(ds.value(r, kShared))) continue;
            runSql(conn,
                   QStringLiteral("insert into [房屋物业费] ([门牌号],[楼宇编号],[小区编号],[费项编号]) "
                                  "values(:mph,:lybh,:xqbh,:fxbh)"),
                   {{"mph", houseNumber_}, {"lybh", buildingCode_}, {"xqbh", estateCode},
                    {"fxbh", ds.value(r, QStringLiteral("费项编号"))}});
        }
        t.commit();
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
    // target must not be null, and it is written only after both checks have passed.
    target->code = ds.field(QStringLiteral("费项编号")).toString();
    target->name = ds.field(QStringLiteral("费项名称")).toString();
    target->price = ds.field(QStringLiteral("单位价格")).toDouble();
    return Outcome::success();
}

Outcome FeeSetup::changePrice(const PriceTarget& target, std::optional<double> price) {
    const double p = price ? roundPrice(*price) : 0.0;
    if (p == 0.0) return Outcome::error(fxsz_messages::kPriceMissing, fxsz_controls::kNewPrice);
    Connection& conn = dm_.mainADOC;
    {
        Transaction t(conn);
        // The old price is read before the update so that the audit entry holds both values.
        // Unlike saveItem(), this logs every confirmed change, even to the same price.
        const QStringList old = readTexts(conn, QStringLiteral("select [单位价格] from [费项信息] where [费项编号]=:fxbh"),
                                          {{"fxbh", target.code}});
        recordAudit(conn, {audit_op::kPriceChange, {}, target.code, Money(), Money(),
                           QStringLiteral("%1 单价：%2→%3").arg(target.name, formatPrice(old.value(0).toDouble()), formatPrice(p))});
        // The work table holds its own copy of the price. It is updated in place rather than
        // rebuilt, so this statement leaves the ticks alone.
        runSql(conn, QStringLiteral("update [临时房屋物业费] set [单位价格]=:dwjg where [费项编号]=:fxbh"),
               {{"dwjg", p}, {"fxbh", target.code}});
        runSql(conn, QStringLiteral("update [费项信息] set [单位价格]=:dwjg where [费项编号]=:fxbh"),
               {{"dwjg", p}, {"fxbh", target.code}});
        t.commit();
    }
    // The lists are reopened only after the commit, so a failed change never reaches them.
    reopenKeepingRow(*workTable());
    reopenKeepingRow(*items());
    reopenKeepingRow(*meteredItems());
    return Outcome::success();
}
