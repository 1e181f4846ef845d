#pragma once
// "收费率统计" with its arrears reminders by text message, and the charts page of the front desk.
#include "app/windows.h"

#include <QList>

class QDialog;
class TfsdxForm;
class WindowRegistry;

// moneyWindows: the windows after whose closing the charts are redrawn (collection, other
// charges, fee generation, the receipt query with its reversal).
void createCollectionRateWindows(AppContext& ctx, WindowRegistry& windows, TfsdxForm& sms, const QList<QDialog*>& moneyWindows);
