// The cells of an imported list read as the values they show, and what is refused.
#include "sheets/import_cells.h"

#include "common/dates.h"
#include "sheets/xls_reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace {

// Cells are built by hand, so these tests check the import functions alone, with no workbook to
// read.
XlsCell text(const QString& t) {
    XlsCell c;
    c.kind = XlsCell::Kind::Text;
    c.value = t;
    return c;
}
XlsCell number(double v) {
    XlsCell c;
    c.kind = XlsCell::Kind::Number;
    c.value = v;
    return c;
}
// The value of an Invalid cell is the rest of a message: importArea puts the field name before it
// and "！" after it, so "不是有效的数字" becomes "房屋面积不是有效的数字！".
XlsCell invalid(const char* why) {
    XlsCell c;
    c.kind = XlsCell::Kind::Invalid;
    c.value = QString::fromUtf8(why);
    return c;
}
// The value is text whatever the kind; the kind alone tells the importer whether the cell shows a
// day, a day with a time, or just a time.
XlsCell dateCell(XlsCell::Kind kind, const char* t) {
    XlsCell c;
    c.kind = kind;
    c.value = QString::fromUtf8(t);
    return c;
}

// Each text goes through parseImportDate, which yields a date or nothing, and through importDate,
// which takes a cell, returns yyyy-MM-dd text and words the refusal. The two must agree on every
// case.
TEST(ImportCells, DateTextsAreReadAsTheDatesTheyShow) {
    struct Case {
        const char* text;
        const char* date;  // nullptr: refused
    };
    // A time after the date is checked and then dropped: "2024-03-01 10:00:59" gives 2024-03-01,
    // while 25:00 or 10:61 refuses the whole text. Days are checked against the calendar, so 30
    // February is refused instead of moving into March, and a missing day is not filled in.
    for (const Case& c : {Case{"2024-03-01", "2024-03-01"}, Case{"2024-3-1", "2024-03-01"},
                          Case{"2024/3/1", "2024-03-01"}, Case{"2024.03.01", "2024-03-01"},
                          Case{"20240301", "2024-03-01"}, Case{"2024-03-01 10:00", "2024-03-01"},
                          Case{"2024-03-01 10:00:59", "2024-03-01"}, Case{"2024/3/1 9:05", "2024-03-01"},
                          Case{"2024年3月1日", "2024-03-01"}, Case{"2024年03月01日", "2024-03-01"},
                          Case{" 2024 年 3 月 1 日 ", "2024-03-01"}, Case{"2024年3月1日 10:00", "2024-03-01"},
                          Case{"2024-02-30", nullptr}, Case{"2024年2月30日", nullptr}, Case{"2024年13月1日", nullptr},
                          Case{"2024-03-01 25:00", nullptr}, Case{"2024-03-01 10:61", nullptr},
                          Case{"下月", nullptr}, Case{"10:00", nullptr}, Case{"2024年3月", nullptr}}) {
        SCOPED_TRACE(c.text);
        const auto got = parseImportDate(QString::fromUtf8(c.text));
        if (!c.date) {
            EXPECT_FALSE(got.has_value());
            QString why;
            EXPECT_FALSE(importDate(text(QString::fromUtf8(c.text)), "进户日期", &why));
            EXPECT_EQ(why, "进户日期不是有效的日期！");
            continue;
        }
        // An ASSERT, since the next line dereferences the optional.
        ASSERT_TRUE(got.has_value());
        EXPECT_EQ(got->toString("yyyy-MM-dd"), c.date);
        EXPECT_EQ(importDate(text(QString::fromUtf8(c.text)), "进户日期", nullptr), QString::fromUtf8(c.date));
    }
    EXPECT_EQ(importDate(dateCell(XlsCell::Kind::DateTime, "2024-03-01 10:30:00"), "合同日期", nullptr), "2024-03-01");
    EXPECT_EQ(importDate(dateCell(XlsCell::Kind::Date, "2024-03-01"), "合同日期", nullptr), "2024-03-01");
    // An empty cell is no error here: it stands for today.
    EXPECT_EQ(importDate(XlsCell{}, "合同日期", nullptr), todayText());
    // The message pointer is null in this refusal and the next, so importDate has to test it
    // before writing a reason.
    EXPECT_FALSE(importDate(number(45352), "合同日期", nullptr));  // a bare number is no date
    EXPECT_FALSE(importDate(dateCell(XlsCell::Kind::Time, "10:00:00"), "合同日期", nullptr));
}

TEST(ImportCells, AmountsWithSeparatorsOrACurrencySign) {
    // Amounts are compared in fen, hundredths of a yuan, as whole numbers: 300000.50 is 30000050.
    // An empty fen marks a refused text, and why is then the complete message.
    struct Case {
        const char* text;
        std::optional<qint64> fen;
        const char* why;
    };
    const char* notNumber = "合同金额不是有效的数字！";
    // Commas are accepted only between proper groups of three, so "30,00.50" and "1,2345" are
    // refused. A third decimal is rounded: 12.345 is 1234.5 fen and becomes 1235. The minus sign
    // is recognised before a currency sign too, so "-￥5.00" is reported as negative, not as
    // unreadable.
    for (const Case& c : {Case{"300000.50", 30000050, nullptr}, Case{"300,000.50", 30000050, nullptr},
                          Case{"￥300000.50", 30000050, nullptr}, Case{"¥300,000.50", 30000050, nullptr},
                          Case{"￥ 1,234,567", 123456700, nullptr}, Case{"RMB 12.345", 1235, nullptr},
                          Case{"300000元", 30000000, nullptr}, Case{"0", 0, nullptr},
                          Case{"30,00.50", std::nullopt, notNumber}, Case{"1,2345", std::nullopt, notNumber},
                          Case{"三十万", std::nullopt, notNumber}, Case{"$300", std::nullopt, notNumber},
                          Case{"1e5", std::nullopt, notNumber}, Case{"￥", std::nullopt, notNumber},
                          Case{"-5", std::nullopt, "合同金额不能为负数！"},
                          Case{"-￥5.00", std::nullopt, "合同金额不能为负数！"},
                          Case{"1000000000000000", std::nullopt, "合同金额超出范围！"}}) {
        SCOPED_TRACE(c.text);
        QString why;
        const auto got = importAmount(text(QString::fromUtf8(c.text)), "合同金额", &why);
        // This asks whether a value is present, not whether it is nonzero, so the case "0" takes
        // the accepted branch.
        if (c.fen) {
            ASSERT_TRUE(got.has_value()) << why.toStdString();
            EXPECT_EQ(Money::fromDouble(*got).fen(), *c.fen);
        } else {
            EXPECT_FALSE(got.has_value());
            EXPECT_EQ(why, c.why);
        }
    }
    QString why;
    // Number cells are rounded to the fen as well, and the comparison is exact: the result must be
    // the very double written as 300000.51.
    EXPECT_EQ(importAmount(number(300000.505), "合同金额", nullptr), 300000.51);
    EXPECT_FALSE(importAmount(number(-0.01), "合同金额", &why));
    EXPECT_EQ(why, "合同金额不能为负数！");
    // Turning 1e308 into fen would overflow a double to infinity, so a huge amount must end in the
    // range message and not in a converted value.
    EXPECT_FALSE(importAmount(number(1e308), "合同金额", &why));
    EXPECT_EQ(why, "合同金额超出范围！");
    // An empty amount is 0, unlike an empty date, which becomes today.
    EXPECT_EQ(importAmount(XlsCell{}, "合同金额", nullptr), 0.0);
}

TEST(ImportCells, AreasFromZeroToAMillion) {
    struct Case {
        XlsCell cell;
        std::optional<double> area;
        const char* why;
    };
    const char* range = "房屋面积应在0至1000000之间！";
    // Both bounds are included: 1000000 passes and 1000000.01 does not. NaN compares false with
    // either bound, so a range check alone would let it through; it must be caught as no number.
    // The same message is due for 1e-320, which is inside the range but too small for a normal
    // double, and for the text "1e3", as exponents are not taken from typed text.
    for (const Case& c : {Case{number(85.5), 85.5, nullptr}, Case{text("1,234.5"), 1234.5, nullptr},
                          Case{text(" 60.25 "), 60.25, nullptr}, Case{XlsCell{}, 0.0, nullptr},
                          Case{number(1000000), 1000000.0, nullptr}, Case{number(-5), std::nullopt, range},
                          Case{text("-5"), std::nullopt, range}, Case{number(1e308), std::nullopt, range},
                          Case{text("1" + QString(20, u'0')), std::nullopt, range},
                          Case{number(1000000.01), std::nullopt, range},
                          Case{text("大约60"), std::nullopt, "房屋面积不是有效的数字！"},
                          Case{text("1e3"), std::nullopt, "房屋面积不是有效的数字！"},
                          Case{dateCell(XlsCell::Kind::Date, "2024-03-01"), std::nullopt, "房屋面积不是有效的数字！"},
                          Case{number(std::nan("")), std::nullopt, "房屋面积不是有效的数字！"},
                          Case{number(1e-320), std::nullopt, "房屋面积不是有效的数字！"},
                          Case{invalid("不是有效的数字"), std::nullopt, "房屋面积不是有效的数字！"},
                          Case{invalid("（F2）是没有保存计算结果的公式"), std::nullopt, "房屋面积（F2）是没有保存计算结果的公式！"}}) {
        SCOPED_TRACE(c.cell.text().left(20).toStdString());
        QString why;
        const auto got = importArea(c.cell, "房屋面积", &why);
        if (c.area) {
            ASSERT_TRUE(got.has_value()) << why.toStdString();
            EXPECT_DOUBLE_EQ(*got, *c.area);
        } else {
            EXPECT_FALSE(got.has_value());
            EXPECT_EQ(why, c.why);
        }
    }
}

TEST(ImportCells, TextsThatLostDigitsOrAreTooLongAreRefused) {
    struct Case {
        XlsCell cell;
        std::optional<QString> text;
    };
    // Below 2^53 = 9007199254740992 neighbouring whole numbers have different doubles, so the 16
    // digits of 6222020200001111 are kept. At 2^53 this ends: 2^53 + 1 is stored as 2^53, and the
    // digits shown may not be those typed. The sign does not matter, and the same long number held
    // as text passes. Texts are trimmed, keep leading zeros, and may have 255 characters but not
    // 256.
    for (const Case& c : {Case{number(13900001111.0), QStringLiteral("13900001111")},
                          Case{number(999999999999999.0), QStringLiteral("999999999999999")},
                          Case{number(85.5), QStringLiteral("85.5")},
                          Case{text(QStringLiteral(" 0101 ")), QStringLiteral("0101")},
                          Case{text(QStringLiteral("330106199001011234")), QStringLiteral("330106199001011234")},
                          Case{text(QString(255, u'长')), QString(255, u'长')},
                          Case{number(1000000000000000.0), QStringLiteral("1000000000000000")},
                          Case{number(6222020200001111.0), QStringLiteral("6222020200001111")},
                          Case{number(9007199254740992.0), std::nullopt},
                          Case{number(330106199001011234.0), std::nullopt},
                          Case{number(6222020200001111222.0), std::nullopt},
                          Case{number(-330106199001011234.0), std::nullopt},
                          Case{text(QString(256, u'长')), std::nullopt},
                          Case{text(QString(32767, u'x')), std::nullopt}}) {
        QString why;
        const auto got = importText(c.cell, "身份证号", &why);
        EXPECT_EQ(got, c.text) << why.toStdString();
        if (!c.text) {
            EXPECT_TRUE(why.startsWith("身份证号")) << why.toStdString();
            // The expected reason follows from the cell: a refused number has lost digits, a
            // refused text is too long. A case refused for another reason would need its own field
            // for the message.
            EXPECT_TRUE(why.contains(c.cell.isNumber() ? "丢失位数" : "过长")) << why.toStdString();
        }
    }
}

}  // namespace
