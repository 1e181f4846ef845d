// The two receipt bills and the prepayment ticket as they come off the printer: every text, box
// and rule of every page, with its font, alignment and place to the thousandth of a millimetre,
// against the pages recorded in tests/collection/printed_bills/. A change of layout that moves
// one box or one caption shows here as the line that differs.
#include "collection/collection_reports.h"
#include "collection/fee_collection.h"
#include "collection/prepayment.h"
#include "reports/report_form.h"
#include "reports/row_source.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTextStream>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Fixed three decimals, so 12.5 is written 12.500 and numbers can be compared as plain text. Point
// sizes go through here as well as lengths.
QString mm(double v) { return QString::number(v, 'f', 3); }

// Left and top, then width and height, not the right and bottom edges: a box from 10 to 60 across
// shows 10.000 and a width of 50.000.
QString rectText(const QRectF& r) {
    return QStringLiteral("[%1 %2 %3 %4]").arg(mm(r.left()), mm(r.top()), mm(r.width()), mm(r.height()));
}

// The rendered report, one line per page setting, font and draw item, in drawing order.
QStringList printedLines(const report::ReportForm& form) {
    const report::RenderedReport r = form.render();
    QStringList out;
    // All three values go into one arg call, which fills the places in a single pass. Chained
    // calls would take a percent sign and digit inside a caption for the next place.
    out << QStringLiteral("class %1 caption %2 dataset %3")
               .arg(form.className(), r.caption, form.datasetName());
    out << QStringLiteral("paper %1 x %2").arg(mm(r.paper.width()), mm(r.paper.height()));
    // Text items name their font only by its index, so the font table is written out first.
    // Reordering the fonts therefore changes the text lines too. Fonts count from 0, pages from 1.
    for (size_t i = 0; i < r.fonts.size(); ++i)
        out << QStringLiteral("font %1: %2 pt bold %3 struck %4")
                   .arg(i)
                   .arg(mm(r.fonts[i].pointSize))
                   .arg(int(r.fonts[i].bold))
                   .arg(int(r.fonts[i].strikeOut));
    for (size_t p = 0; p < r.pages.size(); ++p) {
        out << QStringLiteral("page %1").arg(p + 1);
        for (const report::DrawItem& item : r.pages[p]) {
            // There is no default branch: a new kind of draw item needs a case here, or it would
            // be drawn without leaving a line to compare.
            switch (item.kind) {
            case report::DrawItem::Kind::Text:
                out << QStringLiteral("text font %1 flags 0x%2 clip %3 %4 %5")
                           .arg(int(item.font))
                           .arg(item.flags, 0, 16)
                           .arg(int(item.clip))
                           .arg(rectText(item.rect), item.text);
                break;
            case report::DrawItem::Kind::Frame: out << QStringLiteral("frame ") + rectText(item.rect); break;
            case report::DrawItem::Kind::Line: out << QStringLiteral("line ") + rectText(item.rect); break;
            }
        }
    }
    return out;
}

// The file is found by the form's class name, so tests of the same class would share one record.
// QINGHE_TEST_SOURCE must hold the source root. A file that cannot be opened gives an empty list,
// which expectAsRecorded reports as having no recorded pages.
QStringList recordedLines(const QString& className) {
    QFile file(qEnvironmentVariable("QINGHE_TEST_SOURCE") + QStringLiteral("/tests/collection/printed_bills/") +
               className + QStringLiteral(".txt"));
    if (!file.open(QIODevice::ReadOnly)) return {};
    QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    // The newline that ends the file leaves one empty piece after the split: "a\nb\n" gives a, b
    // and an empty string. Only that one is dropped.
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

// Compares with the recorded pages; on a difference writes what was printed beside the
// temporary files, so it can be looked at (and, for a wanted change, recorded).
void expectAsRecorded(const report::ReportForm& form) {
    const QStringList printed = printedLines(form);
    const QStringList recorded = recordedLines(form.className());
    if (printed == recorded) return;
    // Written before the assertion below, so the printout is there even when nothing has been
    // recorded yet. It ends with a newline, as recordedLines expects, and a later failure of the
    // same class overwrites it.
    const QString path = QDir::temp().filePath(QStringLiteral("qinghe-printed-%1.txt").arg(form.className()));
    QFile out(path);
    if (out.open(QIODevice::WriteOnly | QIODevice::Truncate)) out.write((printed.join(QLatin1Char('\n')) + "\n").toUtf8());
    ASSERT_FALSE(recorded.isEmpty()) << "no recorded pages for " << form.className().toStdString() << "; printed in "
                                     << path.toStdString();
    // Runs to the longer of the two lists; value() gives an empty string past the end, so a
    // surplus printed line is shown against a blank one.
    for (qsizetype i = 0; i < std::max(printed.size(), recorded.size()); ++i)
        if (printed.value(i) != recorded.value(i)) {
            // Only the first difference is reported, since one added or missing item shifts all
            // the lines after it.
            ADD_FAILURE() << form.className().toStdString() << " line " << i + 1 << "\n  recorded: "
                          << recorded.value(i).toStdString() << "\n  printed:  " << printed.value(i).toStdString()
                          << "\n  whole printout in " << path.toStdString();
            return;
        }
}

TEST(PrintedBills, TheFeeBillPrintsItsLinesBoxedOverTwoPages) {
    TjfdmxreportForm bill;
    report::TableRows rows({{QStringLiteral("费项名称"), FieldKind::Text},
                            {QStringLiteral("计费单价"), FieldKind::Price},
                            {QStringLiteral("费项周期"), FieldKind::Text},
                            {QStringLiteral("本次用量"), FieldKind::Number},
                            {QStringLiteral("费用金额"), FieldKind::Money}});
    // A name too long for its box wraps and its line grows; six lines push the totals over.
    rows.addRow({QStringLiteral("电梯维修公共分摊费（二〇二四年上半年，按建筑面积）"), 0.35, QStringLiteral("6"), 85.5,
                 179.55});
    for (int i = 1; i <= 5; ++i)
        rows.addRow({QStringLiteral("物业管理费%1月").arg(i), 1.5, QStringLiteral("1"), 85.5, 128.25});
    bill.setRows(&rows);
    // The totals are handed over as finished texts and agree with the rows above: 179.55 + 5 ×
    // 128.25 = 820.80, and 820.80 less 800.00 leaves 20.80. Changing a row means changing these by
    // hand.
    fillFeeBill(bill, FeeBill{QStringLiteral("青禾物业管理有限公司"), QStringLiteral("0101-0502"), QStringLiteral("欧阳明"),
                              QStringLiteral("SF2405060001"), QStringLiteral("一至五月物业费及电梯分摊"),
                              QStringLiteral("820.80"), QStringLiteral("800.00"), QStringLiteral("现金"),
                              QStringLiteral("李出纳"), QStringLiteral("2024-05-06 09:05"), QStringLiteral("20.80")});
    expectAsRecorded(bill);
}

TEST(PrintedBills, TheOtherChargeBillPrintsItsOneChargeInBoxes) {
    TskdreportForm bill;
    // This bill has no row source; its single charge is set caption by caption. Labels ending in a
    // colon go through setCaptionValue, the others through setCaption.
    bill.setCaption(QStringLiteral("用户名称"), QStringLiteral("青禾物业管理有限公司"));
    bill.setCaptionValue(QStringLiteral("门 牌 号："), QStringLiteral("0101-0502"));
    bill.setCaptionValue(QStringLiteral("业主姓名："), QStringLiteral("欧阳明"));
    bill.setCaption(QStringLiteral("费项名称"), QStringLiteral("装修押金"));
    bill.setCaption(QStringLiteral("费用金额"), QStringLiteral("500.00"));
    bill.setCaption(QStringLiteral("收款方式"), QStringLiteral("银行卡"));
    bill.setCaption(QStringLiteral("备注"), QStringLiteral("厨房改造，完工验收后退还"));
    bill.setCaptionValue(QStringLiteral("收 款 人："), QStringLiteral("李出纳"));
    bill.setCaptionValue(QStringLiteral("收款时间："), QStringLiteral("2024-05-06 09:05"));
    expectAsRecorded(bill);
}

TEST(PrintedBills, ThePrepaymentTicketWrapsALongCompanyNameAndTheAmountInWords) {
    TyskreportForm ticket;
    // The voucher is filled in by hand instead of being saved, so the test needs no database.
    SavedVoucher v;
    v.input.kind = VoucherKind::Withdrawal;
    v.input.voucherNumber = QStringLiteral("PZ2405060001");
    v.input.houseNumber = QStringLiteral("0101-0502");
    v.input.ownerName = QStringLiteral("欧阳明");
    v.input.handler = QStringLiteral("李出纳");
    // 12,345,678.90 yuan: nine digits in a row that are not zero, which makes the amount in words
    // long enough to wrap.
    v.input.amount = Money::fromFen(1234567890);
    v.date = QStringLiteral("2024-05-06");
    v.enteredBy = QStringLiteral("王会计");
    // The moment is fixed instead of being read from the clock, so the ticket can match its record
    // on any day.
    fillVoucherTicket(ticket, v, QStringLiteral("青禾物业管理有限公司第一分公司（西湖区）"),
                      QDateTime(QDate(2024, 5, 6), QTime(9, 5, 30)));
    expectAsRecorded(ticket);
}

}  // namespace
