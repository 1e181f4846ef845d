#pragma once
// What a fee ledger still asks for, as the money record writes it when the ledger is saved again
// or deleted (common/audit_log.h).
#include "common/money.h"

#include <QString>

class Connection;

// The total 应交费用 of the ledger's unpaid fee rows, added in fen.
Money unpaidLedgerTotal(Connection& conn, const QString& ledgerName);
