#pragma once
// The late-fee rules of the fee items (滞纳金设置): set in the register's window, read when a
// house's fees are collected (common/late_fee.h works the fee out).
#include "common/late_fee.h"

#include <QString>

#include <map>

class Connection;

// Every rule, by 费项名称. Empty: late fees are off.
std::map<QString, LateFeeRule> lateFeeRules(Connection& conn);
// The rule of one item; nothing when it has none.
bool lateFeeRule(Connection& conn, const QString& item, LateFeeRule* rule);
// Sets (a rate above zero) or removes (a rate of zero) the item's rule, in one transaction; a rule
// checkLateFeeRule() refuses throws AppError with its message and nothing is written.
void saveLateFeeRule(Connection& conn, const QString& item, const LateFeeRule& rule);
