/*
 * Turns the cells of an imported list into text, areas, amounts and dates, or into a reason for
 * refusing the row. The import functions follow one path: a cell the reader marked invalid is
 * refused first, an empty area, amount or date gets its default, and the rest is converted and
 * checked. Text areas, amounts and dates go through the parse functions, which know nothing of
 * cells or import limits; cells that are already numeric skip them.
 */
#include "sheets/import_cells.h"

#include "common/dates.h"
#include "common/decimal_text.h"
#include "sheets/xls_reader.h"

#include <QRegularExpression>
#include <QTime>

#include <cmath>

namespace {

// "1,234,567.5" -> "1234567.5"; a text whose commas do not group thousands is left as it is
// (and then fails as a number).
QString withoutSeparators(const QString& text) {
    // Commas must split the whole part into groups of three after one to three leading digits:
    // "12,34" does not match, "1,234.5" does.
    static const QRegularExpression grouped(QStringLiteral(R"(^([+-]?)(\d{1,3}(?:,\d{3})+)(\.\d*)?$)"));
    const QRegularExpressionMatch m = grouped.match(text);
    if (!m.hasMatch()) return text;
    return m.captured(1) + m.captured(2).remove(u',') + m.captured(3);
}

void fail(QString* why, const QString& reason) {
    if (why) *why = reason;
}

// A cell the reader could not take: its row is refused, saying why.
bool refusedInvalid(const XlsCell& cell, const QString& title, QString* why) {
    // For an invalid cell the value is the reader's reason, placed after the column title in the
    // message.
    if (cell.kind != XlsCell::Kind::Invalid) return false;
    fail(why, QStringLiteral("%1%2！").arg(title, cell.value.toString()));
    return true;
}

}  // namespace

std::optional<double> parseImportNumber(const QString& text) {
    return parseDecimalText(withoutSeparators(text.trimmed()));
}

std::optional<Money> parseImportAmount(const QString& text) {
    QString t = text.trimmed();
    QString sign;
    // The sign comes off first because the currency sign stands between it and the digits:
    // "-￥1,200.5元" leaves "-" and "1,200.5", which are joined again at the end and passed on as
    // "-1200.5".
    if (t.startsWith(u'-') || t.startsWith(u'+')) {
        sign = t.left(1);
        t = t.mid(1).trimmed();
    }
    for (const QString& currency : {QStringLiteral("￥"), QStringLiteral("¥"), QStringLiteral("RMB")}) {
        if (t.startsWith(currency)) {
            t = t.mid(currency.size()).trimmed();
            break;
        }
    }
    if (t.endsWith(u'元')) t.chop(1);
    return Money::parse(withoutSeparators(sign + t.trimmed()));
}

std::optional<QDate> parseImportDate(const QString& text) {
    QString t = text.trimmed();
    // A time after the date is shown but not kept: the fields hold dates.
    static const QRegularExpression time(QStringLiteral(R"(^(.*\S)\s+(\d{1,2}):(\d{2})(?::(\d{2}))?$)"));
    const QRegularExpressionMatch tm = time.match(t);
    if (tm.hasMatch()) {
        // A time without seconds has an empty fourth group, which toInt() reads as 0; an
        // impossible time such as 25:00 refuses the whole value.
        if (!QTime(tm.captured(2).toInt(), tm.captured(3).toInt(), tm.captured(4).toInt()).isValid())
            return std::nullopt;
        t = tm.captured(1);
    }
    static const QRegularExpression chinese(QStringLiteral(R"(^(\d{4})\s*年\s*(\d{1,2})\s*月\s*(\d{1,2})\s*日$)"));
    const QRegularExpressionMatch cm = chinese.match(t);
    if (cm.hasMatch()) {
        const QDate d(cm.captured(1).toInt(), cm.captured(2).toInt(), cm.captured(3).toInt());
        if (d.isValid()) return d;
        return std::nullopt;
    }
    for (const QString& format : {QStringLiteral("yyyy-MM-dd"), QStringLiteral("yyyy-M-d"), QStringLiteral("yyyy/M/d"),
                                  QStringLiteral("yyyy.M.d"), QStringLiteral("yyyyMMdd")}) {
        const QDate date = QDate::fromString(t, format);
        if (date.isValid()) return date;
    }
    return std::nullopt;
}

std::optional<QString> importText(const XlsCell& cell, const QString& title, QString* why) {
    if (refusedInvalid(cell, title, why)) return std::nullopt;
    // This has to come before text(), which would pass on the damaged number as if it were the
    // code that was typed.
    if (cell.isNumber() && cell.lostDigits()) {
        fail(why, QStringLiteral("%1在表格中是数字，位数太多，已丢失位数，请将此列设为文本格式后重新填写！").arg(title));
        return std::nullopt;
    }
    const QString text = cell.text();
    if (text.size() > kMaxImportTextChars) {
        fail(why, QStringLiteral("%1过长（不能超过%2个字符）！").arg(title).arg(kMaxImportTextChars));
        return std::nullopt;
    }
    return text;
}

std::optional<double> importArea(const XlsCell& cell, const QString& title, QString* why) {
    if (refusedInvalid(cell, title, why)) return std::nullopt;
    if (cell.isEmpty()) return 0.0;
    std::optional<double> v;
    if (cell.isNumber()) v = cell.value.toDouble();
    else if (cell.kind == XlsCell::Kind::Text && cell.text().size() <= kMaxImportTextChars)
        v = parseImportNumber(cell.text());
    // NaN has to be caught here: both comparisons of the range check below are false for it, so it
    // would pass. An overlong text or a cell of another kind, such as a date, leaves v empty and
    // fails here too.
    if (!v || !std::isfinite(*v) || std::fpclassify(*v) == FP_SUBNORMAL) {
        fail(why, QStringLiteral("%1不是有效的数字！").arg(title));
        return std::nullopt;
    }
    if (*v < 0 || *v > kMaxImportArea) {
        fail(why, QStringLiteral("%1应在0至%2之间！").arg(title).arg(qlonglong(kMaxImportArea)));
        return std::nullopt;
    }
    return *v;
}

std::optional<double> importAmount(const XlsCell& cell, const QString& title, QString* why) {
    if (refusedInvalid(cell, title, why)) return std::nullopt;
    if (cell.isEmpty()) return 0.0;
    std::optional<Money> money;
    if (cell.isNumber()) {
        const double v = cell.value.toDouble();
        if (std::fpclassify(v) == FP_SUBNORMAL) {
            fail(why, QStringLiteral("%1不是有效的数字！").arg(title));
            return std::nullopt;
        }
        // Bounding the number before the conversion keeps the count of fen within 64 bits: 1e15
        // yuan is 1e17 fen, against a maximum of about 9.2e18. The narrower import limit is tested
        // in fen below.
        if (std::isfinite(v) && std::fabs(v) < 1e15) money = Money::fromDouble(v);
        else {
            fail(why, QStringLiteral("%1超出范围！").arg(title));
            return std::nullopt;
        }
    } else if (cell.kind == XlsCell::Kind::Text && cell.text().size() <= kMaxImportTextChars) {
        money = parseImportAmount(cell.text());
    }
    if (!money) {
        fail(why, QStringLiteral("%1不是有效的数字！").arg(title));
        return std::nullopt;
    }
    if (money->fen() < 0) {
        fail(why, QStringLiteral("%1不能为负数！").arg(title));
        return std::nullopt;
    }
    if (money->fen() > kMaxImportAmountFen) {
        fail(why, QStringLiteral("%1超出范围！").arg(title));
        return std::nullopt;
    }
    return money->toDouble();
}

std::optional<QString> importDate(const XlsCell& cell, const QString& title, QString* why) {
    if (refusedInvalid(cell, title, why)) return std::nullopt;
    if (cell.isEmpty()) return todayText();
    std::optional<QDate> date;
    // Only the first ten characters are parsed, the length of yyyy-MM-dd, so a time behind the
    // date is dropped. A plain number is not read as a date: it leaves date empty and is refused.
    if (cell.kind == XlsCell::Kind::Date || cell.kind == XlsCell::Kind::DateTime)
        date = parseImportDate(cell.text().left(10));
    else if (cell.kind == XlsCell::Kind::Text && cell.text().size() <= kMaxImportTextChars)
        date = parseImportDate(cell.text());
    if (!date) {
        fail(why, QStringLiteral("%1不是有效的日期！").arg(title));
        return std::nullopt;
    }
    return date->toString(QStringLiteral("yyyy-MM-dd"));
}
