#pragma once
// 收费率统计's late fees: what was charged (the 滞纳金 fee rows dated in the range) and waived (the
// record's 减免滞纳金 rows of the range) in the scope's estate and building.
#include "collection/collection_rate.h"
#include "common/late_fee.h"

class Connection;

LateFeeTotals lateFeesInScope(Connection& conn, const collection_rate::Scope& scope);
