#pragma once
// "收费率统计" with its arrears reminders by text message, and the charts page of the front desk.
#include "app/windows.h"

class TfsdxForm;
class WindowRegistry;

// The charts redraw themselves after every change of fee rows their data module announces.
void createCollectionRateWindows(AppContext& ctx, WindowRegistry& windows, TfsdxForm& sms);
