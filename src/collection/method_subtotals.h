#pragma once
// The collection report's subtotals by payment method (收款方式), so the cash drawer can be held
// against the cash alone: 现金 first, then 预收款, then any other method in the order it first
// appears, and the grand total of them all.
#include "collection/collected_queries.h"

#include <QString>

#include <vector>

class Dataset;

struct MethodSubtotal {
    QString method;  // "" for receipts without a method
    ReceiptTotals totals;
};

// Over the receipts the dataset shows (its filter applies); empty when it is closed.
std::vector<MethodSubtotal> methodSubtotals(const Dataset& receipts);

// The lines the report prints under its totals:
//   按收款方式小计：
//   现金：3 笔，费用金额 219.00 元，优惠金额 1.00 元，实收金额 218.00 元
//   …
//   合计：5 笔，费用金额 441.20 元，优惠金额 1.00 元，实收金额 440.20 元
QString methodSubtotalsText(const Dataset& receipts);
