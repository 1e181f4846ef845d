/*
 * Lists the charge methods in a fixed order, with the custom one last.
 */
#include "common/charge_methods.h"

namespace fee_items {
QStringList chargeMethods() { return {kPerHousehold, kByFloorArea, kByUsage, kByUsableArea, kCustom}; }
}  // namespace fee_items
