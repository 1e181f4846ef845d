#pragma once
// The shared-meter part of a generation batch: one meter row per common meter of the item with
// its last reading, one share row per named household of each meter, the apportionment of each
// meter's cost among its households, the share dialog's row, and the save that moves the
// meters' readings forward.
#include "billing/batch_item.h"
#include "common/money.h"
#include "common/outcome.h"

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

class SharedMeterBatch {
public:
    SharedMeterBatch(TzavuriDMForm& dm, BatchItem& item) : dm_(dm), item_(item) {}

    void generate(const FeePeriod& period);
    // Each meter's usage and cost, to the meter rows.
    Outcome recomputeMeters();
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

    // The ledger, the fee rows of the shares, the saved meter rows and the meters' readings,
    // the emptied working tables: one transaction.
    Outcome save(const QString& ledgerName, const QString& remarks);

private:
    Connection& conn() const;

    TzavuriDMForm& dm_;
    BatchItem& item_;
};
