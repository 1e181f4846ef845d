#pragma once
// A deterministic demonstration register: estates, buildings, houses with owners, fee items
// and their assignment to buildings, and the starting readings of the metered items.
// Used by the administrators' tool ("demo --houses N") and by the benchmarks.
#include <QString>

class Connection;

struct DemoSummary {
    int estates = 0;
    int buildings = 0;
    int houses = 0;
    int owners = 0;
    int feeItems = 0;
};

// Fills an empty register in one transaction. Refuses (AppError) when houses already exist or
// when houses is not positive.
DemoSummary fillDemoRegister(Connection& conn, int houses);
