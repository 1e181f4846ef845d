#pragma once
// The file engine's planner statistics (sqlite_stat1): how many rows each table and index holds
// and how many rows a value of an index's leading columns finds. They are taken once a file has
// its schema (after an upgrade, a compaction) and again when the fee rows have grown or shrunk by
// more than a quarter since (a large batch), so they say what the file holds now. The statements
// that read ten years of history keep their plans with statistics and without them.
// The server keeps its own statistics: nothing is done there.
class Connection;

namespace planner_statistics {

// Fewer fee rows than this: no statistics are taken (every plan is quick on so few rows).
inline constexpr long long kFewestFeeRows = 10000;

// Takes the statistics of every table and index of the file (ANALYZE) when it holds
// kFewestFeeRows fee rows: after an upgrade or a compaction. True when they were taken.
bool take(Connection& conn);
// Takes them when the fee rows (counted by their counter's span) differ from what the last
// statistics found by more than a quarter, or none were taken yet and there are kFewestFeeRows of
// them. True when they were taken.
bool takeWhenStale(Connection& conn);
// The fee rows the last statistics found; 0 when none were taken.
long long feeRowsTaken(Connection& conn);

}  // namespace planner_statistics
