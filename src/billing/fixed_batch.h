#pragma once
// The fixed-fee part of a generation batch (per household, by floor area, by usable area,
// custom): the working rows of every house the item is assigned to, generated or copied from
// each house's last fee row of the item, their checks and amounts, and their save.
//
// The working rows are made in memory and written to the working table once, for the grid. The
// save checks them in the grid's dataset, where the operator may have edited them; when every
// row still holds what the save stores, the engine copies them into the fee rows, otherwise
// each row is written as the save reads it.
#include "billing/batch_item.h"
#include "common/money.h"
#include "common/outcome.h"
#include "common/unit_price.h"

#include <QString>

#include <optional>
#include <vector>

class Connection;
class TzavuriDMForm;

// Units and amount of one fixed-fee working row.
struct FixedCharge {
    double units = 0;  // rounded to 2 decimals
    Money amount;
};

// The charge of a house by the item's charge method: floor or usable area × price × months, or
// one unit × price × months for every other method. The amount is worked out from the
// unrounded area and rounded to the fen, halves away from zero.
FixedCharge fixedCharge(const QString& method, double floorArea, double usableArea, UnitPrice price, int months);

// The amount of a stored working row: units × months × price, rounded to the fen.
Money fixedAmount(double units, int months, UnitPrice price);

// One row of the fixed-fee working table, with its values as numbers.
struct FixedWorkingRow {
    QString estate, building, house, owner;
    double units = 0;
    int months = 1;
    UnitPrice price;
    Money amount;
    FeePeriod dates;
    qlonglong id = 0;
};

class FixedBatch {
public:
    FixedBatch(TzavuriDMForm& dm, BatchItem& item) : dm_(dm), item_(item) {}

    // The working rows that generation makes, without writing anything.
    std::vector<FixedWorkingRow> rows(const FeePeriod& period, bool copyLast) const;
    // Fills the working table with them and enters new mode.
    void generate(const FeePeriod& period, bool copyLast);

    // One working row as every save stores it (see FeeBatch::fixedWorkingRow).
    std::optional<FixedWorkingRow> workingRow(int row, Outcome* refusal) const;
    Outcome recompute();
    // Writes the ledger and the fee rows and empties the working table, in one transaction.
    Outcome save(const QString& ledgerName, const QString& remarks);

private:
    // asStored: every row holds its numbers as the save writes them, so the engine may copy them.
    std::vector<FixedWorkingRow> readWorkingRows(Outcome* refusal, bool* asStored = nullptr) const;
    Connection& conn() const;

    TzavuriDMForm& dm_;
    BatchItem& item_;
};
