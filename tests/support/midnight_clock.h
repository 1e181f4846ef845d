#pragma once
// The clock of a test of what happens at midnight: while the object lives every reading is 10 ms
// after the one before, the first at 23:59:59.995 of `day`, so the second reading is on the next
// day. When it goes, the system clock is back and the date is fixed to `afterwards`.
#include "common/dates.h"

class MidnightClock {
public:
    MidnightClock(const QDate& day, const QDate& afterwards) : next_(day, QTime(23, 59, 59, 995)), afterwards_(afterwards) {
        setTodayForTesting(QDate());
        setClockForTesting([this] {
            const QDateTime moment = next_;
            next_ = next_.addMSecs(10);
            return moment;
        });
    }
    ~MidnightClock() {
        setClockForTesting({});
        setTodayForTesting(afterwards_);
    }
    MidnightClock(const MidnightClock&) = delete;
    MidnightClock& operator=(const MidnightClock&) = delete;

private:
    QDateTime next_;
    QDate afterwards_;
};
