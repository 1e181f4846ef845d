#pragma once
// One reading of a metered batch found abnormal (billing/abnormal_readings.h).
#include <QString>

namespace abnormal_readings {

struct Finding {
    QString house, owner, meter;
    double previous = 0, current = 0, usage = 0;
    QString reason;
    bool mustCorrect = false;  // a lower reading: corrected, never confirmed
};

}  // namespace abnormal_readings
