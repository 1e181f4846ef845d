#pragma once
// The shared costs (物业公摊费): one row per common meter of a saved shared-cost ledger, with its
// households, its readings, its usage and the cost it shares out. Every call runs inside the
// caller's transaction.
#include "common/money.h"

#include <QString>
#include <QVariant>

class Connection;

namespace shared_costs {

struct SharedCost {
    QString meter;
    qlonglong households = 0;
    double previous = 0, current = 0, usage = 0;
    Money amount;
    QString start, end, deadline;  // "yyyy-MM-dd"
};

void add(Connection& conn, const SharedCost& cost, const QString& ledger);
// Forgets every shared cost of the ledger.
void removeLedger(Connection& conn, const QString& ledger);

// The meter has a shared cost in a ledger saved after the ledger named.
bool laterMeterCost(Connection& conn, const QString& ledger, const QString& meter);
// The period end (本次日期) of the item's latest shared cost, as stored; invalid when it has none.
QVariant lastPeriodEndOfItem(Connection& conn, const QString& itemName);

}  // namespace shared_costs
