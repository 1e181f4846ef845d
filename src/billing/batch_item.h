#pragma once
// What every part of a generation batch shares: the chosen fee item (its category, name,
// charge method, code, price and months) and the ledger the batch is saved under.
#include "billing/batch_texts.h"
#include "billing/fee_period.h"
#include "common/charge_methods.h"
#include "common/unit_price.h"

#include <QString>

struct BatchItem {
    QString category, item, method, code;
    UnitPrice price;
    int months = 1;
    // New mode: the rows are saved under a new ledger; edit mode: in place of the unpaid rows of
    // ledgerName.
    bool newLedger = false;
    QString ledgerName;

    BatchKind kind() const {
        if (category == scwyf_text::kSharedRoot) return BatchKind::Shared;
        return method == fee_items::kByUsage ? BatchKind::Metered : BatchKind::Fixed;
    }
    void resetItem() {
        item.clear();
        method.clear();
        code.clear();
        price = UnitPrice();
        months = 1;
    }
    // A freshly generated batch goes under a new ledger.
    void enterNewMode() {
        newLedger = true;
        ledgerName.clear();
    }
};
