/*
 * Lets the user pick a house from a tree and set the starting readings of its metered fee items.
 * selectNode() stores the house, refills a work table with its items and readings, and reopens the
 * meter change list. startInit() then copies the current row into a target, and applyReading()
 * writes the typed value to the stored readings and the work table. openWindow() comes before
 * these calls and closeWindow() after them; showsHouse_ decides which of two datasets the grid
 * shows.
 */
#include "register/reading_init.h"

#include "common/money.h"
#include "common/decimal_text.h"
#include "estate/current_readings.h"
#include "estate/meter_change_rows.h"
#include "estate/estate_lookups.h"
#include "register/house_readings.h"
#include "register/register_datasets.h"
#include "storage/sql_helpers.h"
#include "storage/dataset.h"
#include "storage/transaction.h"
#include "storage/zavuriDM.h"

#include <algorithm>

ReadingInit::ReadingInit(TzavuriDMForm& dm) : dm_(dm) {}

// Defined here, where Dataset is a complete type, because the header only declares it and
// unique_ptr needs the full type to delete it.
ReadingInit::~ReadingInit() = default;

Dataset* ReadingInit::meteredItems() const { return ADODS_gtffb(dm_); }
Dataset* ReadingInit::workTable() const { return ADODS_tmpfxds(dm_); }

Dataset* ReadingInit::meterChanges() {
    // The dataset is created on first use and owned by changes_, so callers must not delete the
    // returned pointer or keep it beyond this object.
    if (!changes_)
        changes_ = meter_change_rows::changesOfHouse(dm_.mainADOC);
    return changes_.get();
}

void ReadingInit::showMeterChanges() {
    Dataset* ds = meterChanges();
    ds->close();
    // With no house chosen a filler text is used as the door number, so the query still opens but
    // is meant to find no rows.
    ds->setParam(QStringLiteral("mph"), houseNumber_.isEmpty() ? QStringLiteral("XXXYYYZZZ") : houseNumber_);
    ds->open();
}

void ReadingInit::openWindow() {
    houseNumber_.clear();
    buildingName_.clear();
    showsHouse_ = false;
    meteredItems()->close();
    meteredItems()->clearFilter();
    meteredItems()->open();
    showMeterChanges();
}

void ReadingInit::closeWindow() {
    for (Dataset* ds : {meteredItems(), workTable()}) {
        ds->clearFilter();
        ds->close();
    }
    houseNumber_.clear();
    buildingName_.clear();
    showsHouse_ = false;
    meterChanges()->close();
}

std::vector<TreeEstate> ReadingInit::loadTree() const { return loadOwnedHouseTree(dm_); }

void ReadingInit::selectNode(const HouseTreeNode& node) {
    // Both names are cleared first, so a node that is not a house leaves none chosen.
    // showMeterChanges() has to come last because it reads houseNumber_.
    houseNumber_.clear();
    buildingName_.clear();
    selectHouse(node);
    showMeterChanges();
}

void ReadingInit::selectHouse(const HouseTreeNode& node) {
    // Such a node leaves showsHouse_ alone, so the grid keeps its dataset. Level 1 switches back
    // to the metered items, and higher levels are treated as houses.
    if (node.level <= 0) return;
    if (node.level == 1) {
        showsHouse_ = false;
        if (!meteredItems()->isOpen()) meteredItems()->open();
        return;
    }
    houseNumber_ = node.houseNumber;
    buildingName_ = node.buildingName;
    Connection& conn = dm_.mainADOC;
    QString buildingCode = node.buildingCode;
    if (buildingCode.isEmpty()) {
        // If the node carries no building code it is looked up by name; kNoMatchName stands in
        // when that finds nothing.
        buildingCode = estate_lookups::buildingCode(conn, buildingName_).value_or(kNoMatchName);
    }
    const std::vector<MeteredItem> items = meteredItemsOfHouse(dm_, houseNumber_, buildingCode);
    Dataset& ds = *workTable();
    ds.close();
    {
        // Clearing the old rows and inserting the new ones share one transaction, committed after
        // the last insert. Readings are rounded to two decimals for the list, so 12.346 is
        // inserted as 12.35.
        Transaction t(conn);
        conn.exec(QStringLiteral("delete from [临时费项读数]"));
        for (const MeteredItem& it : items)
            runSql(conn,
                   QStringLiteral("insert into [临时费项读数] ([费项编号],[费项名称],[当前表读数],[收费方式],[单位价格],"
                                  "[收费周期(月)]) values(:fxbh,:fxmc,:dqds,:sffs,:dwjg,:sfzq)"),
                   {{"fxbh", it.code}, {"fxmc", it.name},
                    {"dqds", roundTo(current_readings::houseReading(dm_.mainADOC, houseNumber_, it.code), 2)}, {"sffs", it.method},
                    {"dwjg", it.price.toDouble()}, {"sfzq", it.months}});
        t.commit();
    }
    ds.clearFilter();
    ds.open();
    showsHouse_ = true;
}

QString ReadingInit::caption() const {
    const Dataset& ds = *workTable();
    if (!showsHouse_ || houseNumber_.isEmpty() || !ds.isOpen() || ds.recordCount() == 0)
        return cshds_messages::kCaption;
    return QStringLiteral("初始化房屋 ") + houseNumber_ + QLatin1Char(' ') +
           ds.field(QStringLiteral("费项名称")).toString() + QStringLiteral("表读数");
}

Outcome ReadingInit::startInit(ReadingTarget* target) const {
    if (houseNumber_.isEmpty()) return Outcome::warning(cshds_messages::kChooseHouse);
    const Dataset& ds = *workTable();
    // A missing house gives a warning, but a house without rows stops silently. In both cases
    // target is left unfilled.
    if (!showsHouse_ || !ds.isOpen() || ds.recordCount() == 0) return Outcome::stop();
    target->itemCode = ds.field(QStringLiteral("费项编号")).toString();
    target->itemName = ds.field(QStringLiteral("费项名称")).toString();
    target->houseNumber = houseNumber_;
    target->reading = formatNumber(ds.field(QStringLiteral("当前表读数")).toDouble());
    return Outcome::success();
}

Outcome ReadingInit::applyReading(const ReadingTarget& target, const QString& text, const AskOkCancel& ask) {
    if (!ask(cshds_messages::kConfirm)) return Outcome::stop();
    // Blank input counts as 0; other text must parse as a number, or the error points to the
    // reading field and nothing is written.
    const QString typed = text.trimmed().isEmpty() ? QStringLiteral("0") : text;
    const std::optional<double> reading = parseDecimalText(typed);
    if (!reading) return Outcome::error(cshds_messages::kReadingInvalid, ReadingField::Reading);
    Connection& conn = dm_.mainADOC;
    {
        Transaction t(conn);
        // The stored reading is handed the number as typed, while the work table gets it rounded
        // to two decimals. Both writes precede the commit, so list and store change together.
        current_readings::writeHouseReading(conn, target.houseNumber, target.itemCode, *reading);
        runSql(conn, QStringLiteral("update [临时费项读数] set [当前表读数]=:dqds where [费项编号]=:fxbh"),
               {{"dqds", roundTo(*reading, 2)}, {"fxbh", target.itemCode}});
        t.commit();
    }
    Dataset& ds = *workTable();
    if (ds.isOpen()) {
        const int at = ds.currentIndex();
        ds.close();
        ds.open();
        // Reopening loses the row, so it is restored, capped at the last one: position 5 with 4
        // rows becomes 3.
        if (at > 0) ds.moveTo(std::min(at, ds.recordCount() - 1));
    }
    return Outcome::success();
}
