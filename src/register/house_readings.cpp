/*
 * Works out which metered fee items a house pays and moves their readings through a work table:
 * prepare() fills it from the stored readings, the operator edits it, and save() checks the values
 * and writes them back. prepare() has to come first, because it opens the table and remembers the
 * house number that save() writes to. A completed save() and cancel() both leave the table closed,
 * so another edit needs another prepare().
 */
#include "register/house_readings.h"

#include "common/money.h"
#include "common/decimal_text.h"
#include "estate/current_readings.h"
#include "estate/estate_lookups.h"
#include "estate/fee_items.h"
#include "register/register_datasets.h"
#include "storage/sql_helpers.h"
#include "storage/dataset.h"
#include "storage/statement.h"
#include "storage/transaction.h"
#include "storage/zavuriDM.h"

#include <QSet>

std::vector<MeteredItem> meteredItemsOfHouse(TzavuriDMForm& dm, const QString& houseNumber,
                                             const QString& buildingCode) {
    Connection& conn = dm.mainADOC;
    const QStringList codes =
        fee_items::buildingItemCodes(conn, buildingCode) + fee_items::houseItemCodes(conn, houseNumber);
    std::vector<MeteredItem> items;
    QSet<QString> seen;
    // Building codes come first, so an item assigned to both keeps the building's position. A code
    // without a fee item, or with another charging method, is passed over.
    for (const QString& code : codes) {
        if (seen.contains(code)) continue;
        const std::optional<fee_items::FeeItem> item = fee_items::byCode(conn, code);
        if (item && item->method == fee_items::kByUsage) {
            items.push_back({item->code, item->name, item->method, item->price, item->months});
            seen.insert(code);
        }
    }
    return items;
}

HouseReadings::HouseReadings(TzavuriDMForm& dm) : dm_(dm) {}

Dataset* HouseReadings::workTable() const { return ADODS_tmpzhbds(dm_); }

void HouseReadings::prepare(const QString& houseNumber) {
    houseNumber_ = houseNumber;
    Connection& conn = dm_.mainADOC;
    const auto place = estate_lookups::placeOfHouse(conn, houseNumber);
    const QString buildingCode = place ? place->buildingCode : kNoMatchName;
    const std::vector<MeteredItem> items = meteredItemsOfHouse(dm_, houseNumber, buildingCode);
    Dataset& ds = *workTable();
    // The table stays closed while its rows are replaced and is opened after the commit, so it
    // loads the new rows.
    ds.close();
    {
        // Only this workstation's working rows are written: no other counter waits for it.
        Transaction t(conn, Transaction::Lock::Read);
        conn.exec(QStringLiteral("delete from [临时住户表读数]"));
        for (const MeteredItem& it : items)
            runSql(conn,
                   QStringLiteral("insert into [临时住户表读数] ([费项编号],[费项名称],[当前表读数]) values(:fxbh,:fxmc,:dqds)"),
                   {{"fxbh", it.code}, {"fxmc", it.name},
                    {"dqds", roundTo(current_readings::houseReading(dm_.mainADOC, houseNumber, it.code), 2)}});
        t.commit();
    }
    ds.clearFilter();
    ds.open();
}

Outcome HouseReadings::save() {
    Dataset& ds = *workTable();
    if (!ds.isOpen()) return Outcome::stop();
    if (ds.state() == Dataset::State::Edit || ds.state() == Dataset::State::Insert) ds.post();
    struct Reading {
        QString code;
        double value;
    };
    std::vector<Reading> readings;
    QSet<QString> seen;
    for (int r = 0; r < ds.recordCount(); ++r) {
        const QString code = ds.value(r, QStringLiteral("费项编号")).toString();
        const QVariant raw = ds.value(r, QStringLiteral("当前表读数"));
        // Null and blank cells keep this 0 and are stored as 0; numeric values are taken as they
        // are, and other text must parse.
        double value = 0;
        if (raw.typeId() == QMetaType::Double || raw.typeId() == QMetaType::LongLong ||
            raw.typeId() == QMetaType::Int) {
            value = raw.toDouble();
        } else if (raw.isValid() && !raw.toString().trimmed().isEmpty()) {
            const std::optional<double> parsed = parseDecimalText(raw.toString());
            if (!parsed) {
                // Moves to the refused row so the operator finds it. Nothing has been written yet,
                // since the transaction starts only after the last row is converted.
                ds.moveTo(r);
                return Outcome::error(
                    initbds_messages::kReadingInvalid.arg(ds.value(r, QStringLiteral("费项名称")).toString()),
                    ReadingsField::List);
            }
            value = *parsed;
        }
        // Comes after the conversion, so bad text in a repeated row also stops the save; of two
        // valid rows with one code, the first wins.
        if (seen.contains(code)) continue;  // one stored reading per house and item
        seen.insert(code);
        readings.push_back({code, value});
    }
    Connection& conn = dm_.mainADOC;
    {
        Transaction t(conn);
        // Clearing first also removes readings of items that are no longer listed; the removal and
        // the new rows share one commit.
        current_readings::clearHouseReadings(conn, houseNumber_);
        for (const Reading& r : readings) current_readings::writeHouseReading(conn, houseNumber_, r.code, r.value);
        t.commit();
    }
    ds.close();
    return Outcome::success();
}

void HouseReadings::cancel() {
    Dataset& ds = *workTable();
    if (ds.state() == Dataset::State::Edit || ds.state() == Dataset::State::Insert) ds.cancel();
    ds.close();
}
