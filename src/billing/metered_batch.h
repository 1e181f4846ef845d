#pragma once
// The metered part of a generation batch: the working rows of one building (every occupied
// house the item is billed to, starting from its current reading), the reading window's row,
// usage and amounts, and the save that moves each house's current reading forward.
#include "billing/batch_item.h"
#include "billing/meter_changes.h"
#include "billing/reading_finding.h"
#include "common/money.h"
#include "common/outcome.h"
#include "common/unit_price.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class Connection;
class TzavuriDMForm;

// Usage and amount of one metered row: usage = this reading − previous reading (negative when
// the new reading is lower) rounded to 2 decimals, amount = that rounded usage × price rounded
// to the fen, halves away from zero; so the stored amount is always the stored usage × price.
struct MeteredCharge {
    double usage = 0;  // rounded to 2 decimals
    Money amount;
};
MeteredCharge meteredCharge(double previous, double current, UnitPrice price);

// One row of the metered working table, with its values as numbers.
struct MeteredWorkingRow {
    QString estate, building, house, owner, meter;
    double previous = 0, current = 0, usage = 0;
    UnitPrice price;
    Money amount;
    FeePeriod dates;
    qlonglong id = 0;
    // The meter was replaced or wrapped since its last reading: usage runs over the change.
    std::optional<meter_changes::MeterChange> change;
};

// How a save treats the houses whose meter was not read (this reading equals the previous
// one): billed with no usage, or left out of the ledger with their current reading kept, so
// their next batch bills from that reading.
enum class UnreadMeters { Bill, LeaveOut };

class MeteredBatch {
public:
    MeteredBatch(TzavuriDMForm& dm, BatchItem& item) : dm_(dm), item_(item) {}

    QStringList buildingNames(const QString& estateName) const;
    std::vector<MeteredWorkingRow> rows(const FeePeriod& period, const QString& estate, const QString& building,
                                        bool copyLast) const;
    void generate(const FeePeriod& period, const QString& estate, const QString& building, bool copyLast);

    // The reading window (see FeeBatch::currentReading and writeReading).
    struct ReadingView {
        QString meter, building, owner, house, previousDate, thisDate, deadline, previous, current;
    };
    std::optional<ReadingView> currentReading() const;
    void writeReading(const QString& thisDate, const QString& deadline, const QString& previous,
                      const QString& current, int step);

    std::optional<MeteredWorkingRow> workingRow(int row, Outcome* refusal) const;
    // The change of the current working row's meter is recorded ("登记换表"): replaced with
    // the old meter's final and the new one's first reading, or wrapped after `range`.
    Outcome recordReplacement(const QString& oldFinal, const QString& newFirst, const QString& date);
    Outcome recordWrap(int range, const QString& date);
    Outcome recompute();
    // The houses of the working rows whose reading equals the previous one, in grid order (rows
    // that do not read as numbers are left to the save's refusal).
    QStringList unreadHouses() const;
    // The ledger and fee rows, the houses' current readings, the emptied working table: one
    // transaction. Leaving every row out is refused and writes nothing.
    Outcome save(const QString& ledgerName, const QString& remarks, UnreadMeters unread = UnreadMeters::Bill);

    // Abnormal readings (billing/abnormal_readings.h) of the working rows; refusal as for the
    // save when a row does not read as numbers.
    std::vector<abnormal_readings::Finding> abnormalReadings(Outcome* refusal) const;
    // Readings the operator confirmed after checking them: the next save writes one line of
    // the money record for each that it bills, then forgets them (so does a new batch).
    void setConfirmed(std::vector<abnormal_readings::Finding> confirmed) { confirmed_ = std::move(confirmed); }
    const std::vector<abnormal_readings::Finding>& confirmed() const { return confirmed_; }

private:
    std::vector<MeteredWorkingRow> readWorkingRows(Outcome* refusal) const;
    Connection& conn() const;

    TzavuriDMForm& dm_;
    BatchItem& item_;
    std::vector<abnormal_readings::Finding> confirmed_;
};
