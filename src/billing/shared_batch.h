#pragma once
// The shared-meter part of a generation batch: one meter row per common meter of the item with
// its last reading, one share row per named household of each meter, the apportionment of each
// meter's cost among its households, the share dialog's row, and the save that moves the
// meters' readings forward.
#include "billing/batch_item.h"
#include "billing/metered_batch.h"
#include "common/money.h"
#include "common/outcome.h"

#include <QSet>
#include <QString>

#include <optional>
#include <vector>

class Connection;
class TzavuriDMForm;

// A common meter's cost split equally over all its households, to the fen: every household's
// share is cost ÷ households truncated to the fen, and the fen left over go one each to the
// first households in the meter's user order, so the shares of all households add up to the
// cost. Returns the shares of the households at `positions` (0-based, in that order): only
// named households are billed, and each pays its own share and never another's. A position
// outside the households gets the truncated share.
std::vector<Money> splitEvenly(Money cost, int households, const std::vector<int>& positions);

// A meter row of a shared-meter batch, as numbers.
struct SharedMeterRow {
    QString meter;
    qlonglong households = 0;
    double previous = 0, current = 0;
    MeteredCharge charge;
    FeePeriod dates;
    std::optional<meter_changes::MeterChange> change;  // replaced or wrapped since the last reading
};

class SharedMeterBatch {
public:
    SharedMeterBatch(TzavuriDMForm& dm, BatchItem& item) : dm_(dm), item_(item) {}

    void generate(const FeePeriod& period);
    // Each meter's usage and cost, to the meter rows.
    Outcome recomputeMeters();
    // "登记换表" for the current meter row: replaced (old final and new first reading) or
    // wrapped after `range`; the meter rows are recomputed over it.
    Outcome recordChange(bool wrapped, const QString& oldFinal, const QString& newFirst, int range, const QString& date);
    // "分摊费用" (see FeeBatch::apportion).
    Outcome apportion();

    struct ShareView {
        QString building, house, owner;
        double quantity = 0;
        Money amount;
    };
    bool hasShareRows() const;
    std::optional<ShareView> currentShare() const;
    void setCurrentShare(double quantity, Money amount);
    void filterShares(const QString& meter);

    // The meters whose reading equals the last one (and that have no change to bill).
    QStringList unreadMeters() const;
    // The ledger, the fee rows of the shares, the saved meter rows and the meters' readings,
    // the emptied working tables: one transaction. Meters left out as not read write nothing.
    Outcome save(const QString& ledgerName, const QString& remarks, UnreadMeters unread = UnreadMeters::Bill);

private:
    Connection& conn() const;
    QString editLedger() const;  // the ledger reopened for correction, empty in new mode
    // The share rows of a meter (visible rows), the even split of a cost over them, and writing
    // that split with the meter's usage into them (inside the caller's transaction).
    std::vector<int> sharesOf(const QString& meter) const;
    std::vector<Money> evenShares(const QString& meter, int households, Money cost, const std::vector<int>& mine) const;
    void splitMeter(const QString& meter, int households, double usage, Money cost);
    // Before a save: the shares of every meter whose readings changed since it was last
    // apportioned (or that was never apportioned and whose shares do not bill an even split of
    // its cost) are split again from the readings being saved.
    void refreshStaleShares(const std::vector<SharedMeterRow>& meters);
    static QString meterKey(const QString& meter, double previous, double current, Money cost);

    TzavuriDMForm& dm_;
    BatchItem& item_;
    QSet<QString> apportionedAt_;  // meter and the readings and cost its shares were split from
};
