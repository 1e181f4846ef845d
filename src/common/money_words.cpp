/*
 * Spells an amount by splitting it into whole yuan and the two decimals. The yuan digits are cut
 * from the right into groups of four: integerReading recurses on the digits before 万 or 亿, and
 * groupReading spells a single group. Zero words inside a group come from groupReading and those
 * between groups from its callers, so a change at one level must not double the other's.
 */
#include "common/money_words.h"

namespace {

const QChar kDigits[10] = {u'零', u'壹', u'贰', u'叁', u'肆', u'伍', u'陆', u'柒', u'捌', u'玖'};

QString digitWord(QChar c) { return QString(kDigits[c.digitValue()]); }

// The reading of a group of at most four digits (not all zero).
QString groupReading(const QString& digits) {
    // Padding fixes the places: "50" becomes "0050", so d3 is 5 and the other three are zero.
    const QString d = digits.rightJustified(4, u'0');
    const int d1 = d[0].digitValue(), d2 = d[1].digitValue(), d3 = d[2].digitValue(), d4 = d[3].digitValue();
    QString thousands = d1 ? digitWord(d[0]) + u'仟' : QString();
    QString hundreds = d2 ? digitWord(d[1]) + u'佰' : (d1 ? QStringLiteral("零") : QString());
    QString tens;
    if (d3 == 1 && d1 == 0 && d2 == 0) tens = QStringLiteral("拾");
    else if (d3) tens = digitWord(d[2]) + u'拾';
    else if (d2) tens = QStringLiteral("零");
    QString ones = d4 ? digitWord(d[3]) : QString();
    // The zero words set above only bridge to a later digit, so they go when none follows: 1005
    // gives 壹仟零伍, but 1000 just 壹仟.
    if (d.endsWith(QLatin1String("000"))) hundreds.clear(), tens.clear(), ones.clear();
    else if (d.endsWith(QLatin1String("00"))) tens.clear(), ones.clear();
    return thousands + hundreds + tens + ones;
}

// A trailing group: its reading, after "零" when it is below 1000; empty for 0.
QString trailingGroup(const QString& digits) {
    const int value = digits.toInt();
    if (value == 0) return {};
    return (value < 1000 ? QStringLiteral("零") : QString()) + groupReading(digits);
}

// The reading of a non-negative integer given as digits without leading zeros.
QString integerReading(const QString& digits) {
    const int n = int(digits.size());
    if (digits.toLongLong() == 0) return QStringLiteral("零");
    if (n > 8) {
        const QString wanGroup = digits.mid(n - 8, 4);
        const QString last = digits.right(4);
        // The digits before 亿 can themselves number more than eight, hence the recursion.
        QString out = integerReading(digits.left(n - 8)) + u'亿';
        if (wanGroup.toInt() != 0) {
            out += (wanGroup.toInt() < 1000 ? QStringLiteral("零") : QString()) + groupReading(wanGroup) + u'万';
        } else if (last.toInt() >= 1000) {
            // 100005000 has an empty 万 group and reads 壹亿零伍仟. A last group below 1000 gets its 零
            // from trailingGroup instead.
            out += u'零';
        }
        return out + trailingGroup(last);
    }
    if (n > 4) return integerReading(digits.left(n - 4)) + u'万' + trailingGroup(digits.right(4));
    return groupReading(digits);
}

}  // namespace

QString moneyInWords(Money amount) {
    const qint64 signedFen = amount.fen();
    const QString sign = signedFen < 0 ? QStringLiteral("负") : QString();
    // The magnitude in unsigned arithmetic, so that even the most negative count has one.
    const quint64 fen = signedFen < 0 ? 0 - quint64(signedFen) : quint64(signedFen);
    const QString integer = integerReading(QString::number(fen / 100));
    const int jiao = int(fen % 100 / 10), cents = int(fen % 10);
    if (jiao == 0 && cents == 0) return sign + integer + QStringLiteral("元整");

    // After the return above at least one of jiao and cents is nonzero: 1.05 gives 壹元零伍分, 1.50
    // gives 壹元伍角.
    QString jiaoPart;
    if (jiao) jiaoPart = QString(kDigits[jiao]) + u'角';
    else if (integer != QStringLiteral("零")) jiaoPart = QStringLiteral("零");
    const QString fenPart = cents ? QString(kDigits[cents]) + u'分' : QString();
    if (integer == QStringLiteral("零")) return sign + jiaoPart + fenPart;
    return sign + integer + u'元' + jiaoPart + fenPart;
}
