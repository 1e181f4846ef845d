#pragma once
// The fee ledgers (物业费档案): one row per saved batch of fee rows, under its name, with the
// day it was made, who made it, its item and its kind (a fee batch or a shared-cost batch).
// Every call runs inside the caller's transaction.
#include <QString>

class Connection;

namespace fee_ledgers {

struct NewLedger {
    QString name;
    QString madeOn;  // "yyyy-MM-dd"
    QString madeBy;
    QString item;
    QString kind;
    QString remarks;
};

// A ledger of that name is on record.
bool exists(Connection& conn, const QString& name);
void add(Connection& conn, const NewLedger& ledger);
// Forgets the ledger row of that id (its 编号); its fee rows are the caller's.
void remove(Connection& conn, qlonglong id);

// The house has a fee row of the item in a ledger of the kind saved after the ledger named.
bool laterHouseRow(Connection& conn, const QString& ledger, const QString& item, const QString& kind,
                   const QString& house);

}  // namespace fee_ledgers
