/*
 * Checks how dates become text and how text becomes dates, including the strict parser for stored
 * values and the more lenient one for typed input. Tests that need a known day replace it through
 * a process-wide setting or a scoped clock, and both must be undone before the next test reads the
 * real date.
 */
#include "common/dates.h"

#include "support/midnight_clock.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

TEST(Dates, TextForms) {
    const QDate d(2024, 3, 5);
    EXPECT_EQ(dateText(d), QStringLiteral("2024-03-05"));
    EXPECT_EQ(yymmdd(d), QStringLiteral("240305"));
    // The year keeps its leading zero, so 2009 gives 09 and the result is always six digits here.
    EXPECT_EQ(yymmdd(QDate(2009, 12, 31)), QStringLiteral("091231"));
    EXPECT_EQ(dayStart(d), QStringLiteral("2024-03-05 00:00:00"));
    EXPECT_EQ(dayEnd(d), QStringLiteral("2024-03-05 23:59:59"));
    EXPECT_EQ(firstOfMonth(QDate(2024, 2, 29)), QDate(2024, 2, 1));
    EXPECT_EQ(datedFileName(QStringLiteral("收费图表"), d, QStringLiteral("png")), QStringLiteral("收费图表-2024-03-05.png"));
}

TEST(Dates, FixedTodayForTests) {
    setTodayForTesting(QDate(2024, 2, 29));
    EXPECT_EQ(today(), QDate(2024, 2, 29));
    EXPECT_EQ(todayText(), QStringLiteral("2024-02-29"));
    const QString now = nowText();
    EXPECT_TRUE(now.startsWith(QStringLiteral("2024-02-29 "))) << now.toStdString();
    // Ten characters of date, a space and eight of time: 10 + 1 + 8 = 19.
    EXPECT_EQ(now.size(), 19);
    // An invalid date removes the override. Without this the fixed day would leak into later tests
    // in the same process.
    setTodayForTesting(QDate());
    EXPECT_EQ(today(), QDate::currentDate());
}

TEST(Dates, NowIsOneReadingOfTheClock) {
    {
        // The clock's first reading is the last second of the 15th and the next one falls on the
        // 16th. Code that read date and time separately would mix the two days.
        MidnightClock clock(QDate(2024, 3, 15), QDate());
        EXPECT_EQ(nowText(), QStringLiteral("2024-03-15 23:59:59"));  // not the 15th's date with the 16th's time
        EXPECT_EQ(today(), QDate(2024, 3, 16));
        setTodayForTesting(QDate(2024, 2, 29));  // a fixed date still wins
        // Only the date is fixed; the time still comes from the clock, which has passed midnight
        // by now.
        EXPECT_EQ(nowText(), QStringLiteral("2024-02-29 00:00:00"));
    }
    // Leaving the block must undo both the clock and the fixed date set inside it.
    EXPECT_EQ(today(), QDate::currentDate());
}

TEST(Dates, ParseDateTextAcceptsOnlyRealDaysInTheStoredForm) {
    EXPECT_EQ(parseDateText(QStringLiteral("2024-02-29")), QDate(2024, 2, 29));
    EXPECT_EQ(parseDateText(QStringLiteral("1999-12-31")), QDate(1999, 12, 31));
    // Impossible days, missing zero padding, stray whitespace, other separators and an added time
    // are all refused.
    const char* rejected[] = {"", "2023-02-29", "2024-13-01", "2024-00-10", "2024-3-5", "2024-03-05 ",
                              " 2024-03-05", "2024-03-05\n", "2024/03/05", "20240305", "2024-03-05 00:00:00"};
    for (const char* text : rejected) EXPECT_FALSE(parseDateText(QString::fromLatin1(text))) << text;
    EXPECT_FALSE(parseDateText(QStringLiteral("２０２４-03-05")));  // full-width digits
}

TEST(Dates, ParseTypedDateTakesTheWholeDateInTheFormsOperatorsType) {
    // An invalid QDate in a row means the text must be rejected.
    struct Case { const char* typed; QDate date; };
    const Case cases[] = {
        {"2027-01-31", QDate(2027, 1, 31)}, {"2027/1/31", QDate(2027, 1, 31)}, {"20270131", QDate(2027, 1, 31)},
        {"2027.1.5", QDate(2027, 1, 5)},    {"2024-2-29", QDate(2024, 2, 29)}, {" 2027-01-31 ", QDate(2027, 1, 31)},
        {"2027-02-30", QDate()}, {"20270230", QDate()}, {"2027-13-01", QDate()}, {"2027-00-10", QDate()},
        {"2027", QDate()}, {"2027-1", QDate()}, {"27-1-31", QDate()}, {"2027131", QDate()},
        {"2027-01-311", QDate()}, {"2027--1-31", QDate()}, {"", QDate()},
    };
    for (const Case& c : cases) {
        const auto d = parseTypedDate(QString::fromLatin1(c.typed));
        if (c.date.isValid()) EXPECT_EQ(d, c.date) << c.typed;
        else EXPECT_FALSE(d) << c.typed;
    }
}
