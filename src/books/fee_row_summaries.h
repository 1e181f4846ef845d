#pragma once
// The fee rows added up over a span of days, row by row or by house, building or estate: the
// statements of the fee summary, paid (by payment day) or unpaid (billing periods inside the span).
#include <QString>

namespace fee_row_summaries {

enum class Grouping { Rows, PerHouse, PerBuilding, PerEstate };

// The statement of one grouping. Its parameters: :time1 (paid) or :day1 (unpaid) opens the span
// and :time2 closes it; with byItem, :fxmc is the item.
QString statement(Grouping g, bool paid, bool byItem);

}  // namespace fee_row_summaries
