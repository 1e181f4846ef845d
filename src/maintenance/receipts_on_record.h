#pragma once
// The money on record before and after the clearing and the restore of the data, as the money
// record writes it (common/audit_log.h: 数据清理, 数据恢复).
#include "common/money.h"

class Connection;

// The total 实收金额 of the receipts on record, added in fen row by row, not as a sum of doubles.
Money receiptsOnRecord(Connection& conn);
