// Other charges and the collected-fee queries over them.
#include "collection/collected_queries.h"
#include "collection/collection_reports.h"
#include "collection/method_subtotals.h"
#include "collection/other_charge.h"
#include "collection/receipts.h"
#include "prepayment_fixture.h"
#include "reports/report_form.h"
#include "storage/errors.h"
#include "support/refused_write.h"
#include "support/midnight_clock.h"

namespace {

// Saves other charges and runs the queries, reversals and reports over them, checking the stored
// rows as well as the lists. A charge writes four rows under one LS number: the issued number, the
// receipt, the charge and a paid fee row. Deleting or reversing works on a query's current row,
// keeps the number issued and lists the voided record with its reason. Tests usually build an
// input with charge(), save it with take() and read it back with row() and count(); addReceipt()
// puts in receipts directly where exact times and amounts matter. Numbers and dates follow the
// test clock, and the collector follows the current operator.
class OtherChargeTest : public PrepaymentTest {
protected:
    void SetUp() override {
        PrepaymentTest::SetUp();
        exec(QStringLiteral("insert into [其它费项名称] ([费项名称],[费用金额]) values('装修押金',500),('门禁卡',25.5)"));
    }

    // Method and remark carry blanks on purpose, so that reading the rows back shows the trimming.
    // Without a paid amount the payer hands over exactly what is due.
    OtherChargeInput charge(const char* house, const char* payer, const char* item, const char* due,
                            const char* paid = nullptr) {
        OtherChargeInput in;
        in.houseNumber = QString::fromUtf8(house);
        in.payer = QString::fromUtf8(payer);
        in.item = QString::fromUtf8(item);
        in.method = QStringLiteral(" 现金 ");
        in.remark = QStringLiteral(" 备注一 ");
        in.due = yuan(due);
        in.paid = yuan(paid ? paid : due);
        return in;
    }
    // For charges that must succeed. A refusal is recorded as a failure but the call still
    // returns, with an empty SavedCharge, because a fatal assertion cannot be used in a function
    // that returns a value.
    SavedCharge take(const OtherChargeInput& in) {
        SavedCharge saved;
        const Outcome o = saveOtherCharge(dm(), in, &saved);
        EXPECT_TRUE(o.ok) << o.message.toStdString();
        return saved;
    }
    // Without a number it counts the whole table, otherwise only the rows carrying that number.
    qlonglong count(const char* table, const QString& number = {}) {
        const QString t = QString::fromUtf8(table);
        // The charge table keeps the number under 凭证号, the others used here under 单据编号.
        const QString col = t == QStringLiteral("其它收费单") ? QStringLiteral("凭证号") : QStringLiteral("单据编号");
        Statement st(conn(), number.isEmpty() ? QStringLiteral("select count(*) from [%1]").arg(t)
                                              : QStringLiteral("select count(*) from [%1] where [%2]=:n").arg(t, col));
        // Bound only when the chosen statement has the :n parameter.
        if (!number.isEmpty()) st.bind(QStringLiteral("n"), number);
        return st.scalar().toLongLong();
    }
    // Adds up the four tables a charge writes to, so zero means that none of them kept a row.
    qlonglong allChargeRows() {
        return count("收款其它单号") + count("收款单") + count("其它收费单") + count("物业费明细");
    }
    // Returns the first row as texts, or an empty list when nothing matches, so a missing row
    // fails the comparison. Amounts come back as plain numbers: 25.50 reads as 25.5.
    QStringList row(const QString& sql, const QString& number) {
        Statement st(conn(), sql);
        st.bind(QStringLiteral("n"), number);
        QStringList out;
        if (st.step())
            for (int c = 0; c < st.columnCount(); ++c) out << st.value(c).toString();
        return out;
    }
    // Writes the receipt alone, without an issued number, fee rows or a balance change. A test
    // that needs those adds them itself.
    void addReceipt(const char* time, const char* number, const char* house, double fee, double paid,
                    double discount, const char* method, const char* collector) {
        data.receipt(number, house, time)
            .owner("某人")
            .fees(Money::fromDouble(fee), Money::fromDouble(paid))
            .discount(Money::fromDouble(discount))
            .method(method)
            .cashier(collector)
            .set("备注", QString());
        data.build();
    }
    // Joins the texts of all pages with a bar between items, so an expected text is found only if
    // it lies within one drawn item.
    static QString reportText(const report::ReportForm& form) {
        QStringList texts;
        for (const auto& page : form.render().pages)
            for (const report::DrawItem& item : page)
                if (item.kind == report::DrawItem::Kind::Text) texts << item.text;
        return texts.join('|');
    }
};

TEST_F(OtherChargeTest, ChargeWritesItsFourRowsUnderOneLsNumber) {
    // 30 is handed over for 25.50 due, so the rows below show which of the two is stored.
    const SavedCharge c = take(charge("01-101", " 张三 ", "门禁卡", "25.50", "30"));
    EXPECT_EQ(c.number, "LS2405060001");
    EXPECT_EQ(row("select [收费日期] from [收款其它单号] where [单据编号]=:n", c.number), QStringList{"2024-05-06"});
    // The receipt holds 25.5 as the amount received; the 4.50 of change is not recorded as income.
    // Payer, method and remark have lost their blanks.
    EXPECT_EQ(row("select [门牌号],[业主姓名],[费用金额],[实收金额],[优惠金额],[收款方式],[收款人],[备注] "
                  "from [收款单] where [单据编号]=:n", c.number),
              (QStringList{"01-101", "张三", "25.5", "25.5", "0", "现金", "王会计", "备注一"}));
    EXPECT_EQ(row("select [费用起收日],[缴费限期],[门牌号],[姓名],[费项名称],[金额],[经手人],[备注] "
                  "from [其它收费单] where [凭证号]=:n", c.number),
              (QStringList{"2024-05-06", "2024-05-06", "01-101", "张三", "门禁卡", "25.5", "王会计", "备注一"}));
    // The district and building are not part of the input; they are taken from the house. The fee
    // row is written as already paid, with one unit at the full price.
    EXPECT_EQ(row("select [所属小区],[所属楼宇],[门牌号],[业主姓名],[费项名称],[表编号],[计费单位],[费项周期],"
                  "[单位价格],[本次用量],[应交费用],[本次日期],[交费限期],[记录人],[是否已缴] "
                  "from [物业费明细] where [单据编号]=:n", c.number),
              (QStringList{"东苑", "1号楼", "01-101", "张三", "门禁卡", "", "1", "1", "25.5", "1", "25.5",
                           "2024-05-06", "2024-05-06", "王会计", "1"}));
    // The receipt, the charge and the fee row carry the same time of collection.
    const QString time = row("select [收费日期] from [收款单] where [单据编号]=:n", c.number).value(0);
    // The blank after the date shows that a time of day follows, whereas the issued number above
    // holds the date alone.
    EXPECT_TRUE(time.startsWith("2024-05-06 "));
    EXPECT_EQ(row("select [收款日期] from [其它收费单] where [凭证号]=:n", c.number).value(0), time);
    EXPECT_EQ(row("select [交费日期] from [物业费明细] where [单据编号]=:n", c.number).value(0), time);
}

TEST_F(OtherChargeTest, AChargeAtMidnightBelongsToOneDay) {
    SavedCharge c;
    {
        // The block limits this clock to the saving; the rows are read back after it is gone.
        MidnightClock clock(QDate(2024, 5, 6), QDate(2024, 5, 6));
        c = take(charge("01-101", "张三", "门禁卡", "25.50"));
    }
    EXPECT_EQ(c.number, "LS2405060001");
    EXPECT_EQ(row("select [收费日期] from [收款其它单号] where [单据编号]=:n", c.number), QStringList{"2024-05-06"});
    // The collection time is cut to its first ten characters, the date, to compare it with the two
    // plain dates.
    EXPECT_EQ(row("select [费用起收日],[缴费限期],substr([收款日期],1,10) from [其它收费单] where [凭证号]=:n", c.number),
              (QStringList{"2024-05-06", "2024-05-06", "2024-05-06"}));
    EXPECT_EQ(row("select substr([收费日期],1,10) from [收款单] where [单据编号]=:n", c.number), QStringList{"2024-05-06"});
}

TEST_F(OtherChargeTest, ChargeWithoutHouseIsStoredAsNone) {
    const SavedCharge c = take(charge("  ", "过路人", "装修押金", "0"));  // an amount due of 0 is accepted
    EXPECT_EQ(c.houseNumber, "无");
    EXPECT_EQ(row("select [门牌号] from [收款单] where [单据编号]=:n", c.number), QStringList{"无"});
    EXPECT_EQ(row("select [门牌号] from [其它收费单] where [凭证号]=:n", c.number), QStringList{"无"});
    // With no house to look up, district and building stay empty while the number reads 无.
    EXPECT_EQ(row("select [门牌号],[所属小区],[所属楼宇] from [物业费明细] where [单据编号]=:n", c.number),
              (QStringList{"无", "", ""}));
}

TEST_F(OtherChargeTest, LsNumbersRunApartFromSfNumbers) {
    // Three SF numbers on the same day: if the two series shared a counter, the next charge would
    // get 0004.
    for (const char* sf : {"SF2405060001", "SF2405060002", "SF2405060003"})
        exec(QStringLiteral("insert into [收款单号] ([收费日期],[单据编号]) values('2024-05-06',:n)"),
             {{"n", QString::fromUtf8(sf)}});
    // A number from the day before must not be continued either: the count starts again at 0001,
    // not at 0008.
    exec(QStringLiteral("insert into [收款其它单号] ([收费日期],[单据编号]) values('2024-05-05','LS2405050007')"));
    EXPECT_EQ(take(charge("01-101", "张三", "门禁卡", "1")).number, "LS2405060001");
    EXPECT_EQ(take(charge("02-101", "李四", "门禁卡", "1")).number, "LS2405060002");
    setTodayForTesting(QDate(2024, 5, 7));
    // The new day starts its own count, although two numbers were issued the day before.
    EXPECT_EQ(take(charge("02-101", "李四", "门禁卡", "1")).number, "LS2405070001");
}

TEST_F(OtherChargeTest, RefusalsWriteNothing) {
    // Each case breaks one rule only. 25.49 against 25.50 is short by a single fen, and for the
    // due amount of -1 the payment of 0 is enough, so only the rule on the due amount can refuse
    // it.
    struct Case {
        OtherChargeInput in;
        const char* message;
        MessageIcon icon;
        Field focus;
    } cases[] = {
        {charge("01-101", "  ", "门禁卡", "1"), "交费人不能为空！", MessageIcon::Error, OtherChargeField::Payer},
        {charge("01-101", "张三", " ", "1"), "费项名称不能为空！", MessageIcon::Error, OtherChargeField::Item},
        {charge("01-101", "张三", "门禁卡", "25.50", "25.49"), "支付金额不能小于应收金额！", MessageIcon::Warning,
         OtherChargeField::Paid},
        {charge("01-101", "张三", "门禁卡", "-1", "0"), "应收金额不能小于零！", MessageIcon::Warning,
         OtherChargeField::Due},
    };
    for (const Case& c : cases) {
        // The place for the result is optional; the outcome alone tells of the refusal.
        const Outcome o = saveOtherCharge(dm(), c.in, nullptr);
        EXPECT_FALSE(o.ok) << c.message;
        EXPECT_EQ(o.message, QString::fromUtf8(c.message));
        EXPECT_EQ(o.icon, c.icon) << c.message;
        EXPECT_EQ(o.focus, c.focus) << c.message;
    }
    EXPECT_EQ(allChargeRows(), 0);
}

TEST_F(OtherChargeTest, FailedChargeLeavesNoRowBehind) {
    // Makes the insert of the fee row fail, so the rows for the other tables have to be undone
    // with it.
    refuseWrites(conn(), QStringLiteral("refuse_fee"), QStringLiteral("insert"), QStringLiteral("物业费明细"));
    EXPECT_THROW(saveOtherCharge(dm(), charge("01-101", "张三", "门禁卡", "1"), nullptr), AppError);
    EXPECT_EQ(allChargeRows(), 0);
    allowWritesAgain(conn(), QStringLiteral("refuse_fee"), QStringLiteral("物业费明细"));
    // The failed attempt used up no number: the first charge that succeeds still gets 0001.
    EXPECT_EQ(take(charge("01-101", "张三", "门禁卡", "1")).number, "LS2405060001");
}

TEST_F(OtherChargeTest, HelpersReadItemsAndOwners) {
    EXPECT_EQ(otherItemNames(conn()), (QStringList{"装修押金", "门禁卡"}));
    EXPECT_EQ(otherItemAmount(conn(), "门禁卡"), yuan("25.50"));
    // An unknown item gives no value rather than zero, so it can be told from an item that costs
    // nothing.
    EXPECT_FALSE(otherItemAmount(conn(), "无此项").has_value());
    EXPECT_EQ(houseOwnerName(conn(), " 02-101 "), QString("李四"));
    EXPECT_FALSE(houseOwnerName(conn(), "99-999").has_value());
    // A blank house number counts as no house, not as a search that matches everything.
    EXPECT_FALSE(houseOwnerName(conn(), " ").has_value());

    EXPECT_EQ(addOtherItem(dm(), "  ", yuan("1")).message, "请填写费项名称！");
    EXPECT_TRUE(addOtherItem(dm(), " 停车卡 ", yuan("2.675")).ok);
    // Half a fen is rounded up. As a binary fraction 2.675 lies slightly below its written value,
    // so simple rounding of a double would give 2.67.
    EXPECT_EQ(otherItemAmount(conn(), "停车卡"), yuan("2.68"));
}

TEST_F(OtherChargeTest, ChargeQueryCoversWholeDaysFiltersAndDeletesEverything) {
    const SavedCharge a = take(charge("01-101", "张三", "门禁卡", "25.50"));
    const SavedCharge b = take(charge("02-101", "李四", "装修押金", "500"));
    // The last second of the day must still fall within a period ending on that day. It also makes
    // this charge the newest.
    exec(QStringLiteral("update [其它收费单] set [收款日期]='2024-05-06 23:59:59' where [凭证号]=:n"), {{"n", b.number}});
    OtherChargeQuery q(dm());
    q.query(QDate(2024, 5, 6), QDate(2024, 5, 6), OtherChargeQuery::allItems(), {});
    ASSERT_EQ(q.list()->recordCount(), 2);
    EXPECT_EQ(q.list()->value(0, "凭证号").toString(), b.number);  // newest first
    EXPECT_EQ(q.total(), yuan("525.50"));
    // The name is trimmed and matched in part, so 张 finds 张三 only.
    q.query(QDate(2024, 5, 6), QDate(2024, 5, 6), OtherChargeQuery::allItems(), " 张 ");
    EXPECT_EQ(q.list()->recordCount(), 1);
    q.filterItem("装修押金");  // the name condition is dropped
    ASSERT_EQ(q.list()->recordCount(), 1);
    EXPECT_EQ(q.list()->value(0, "姓名").toString(), "李四");
    q.query(QDate(2024, 5, 7), QDate(2024, 5, 8), OtherChargeQuery::allItems(), {});
    EXPECT_EQ(q.list()->recordCount(), 0);
    // With an empty list there is no current charge, so there is nothing to ask about.
    EXPECT_FALSE(q.deleteQuestion().ok);

    // Narrowed to 门禁卡, the list holds only the first charge, which becomes the current one.
    q.query(QDate(2024, 5, 6), QDate(2024, 5, 6), "门禁卡", {});
    EXPECT_EQ(q.deleteQuestion().message, "确定要删除该费用吗？");
    q.deleteCurrent(QStringLiteral("收错了"));
    // The deletion follows the number through the three tables and leaves the rows of the other
    // charge in place.
    for (const char* t : {"收款单", "其它收费单", "物业费明细"}) {
        EXPECT_EQ(count(t, a.number), 0) << t;
        EXPECT_EQ(count(t, b.number), 1) << t;
    }
    // The deleted charge keeps its number and stays on record as voided.
    EXPECT_EQ(count("收款其它单号", a.number), 1);
    ASSERT_EQ(q.voided()->recordCount(), 1);
    EXPECT_EQ(q.voided()->value(0, "凭证号").toString(), a.number);
    EXPECT_EQ(q.voided()->value(0, "作废原因").toString(), "收错了");
    // The list is loaded again under the same conditions, and its only match is gone.
    EXPECT_EQ(q.list()->recordCount(), 0);

    // A row without a number goes alone; the arrear a reversal left (number empty) stays.
    data.otherCharge("", QString()).name("赵六").item("门禁卡").at("2024-05-06 08:00:00").amount("3");
    // This unpaid row has an empty number like the charge above, so a deletion that simply matched
    // the number would take it as well.
    data.fee().house("01-102").amount("9").paid(false).receipt("");
    data.build();
    q.query(QDate(2024, 5, 6), QDate(2024, 5, 6), OtherChargeQuery::allItems(), "赵六");
    ASSERT_EQ(q.list()->recordCount(), 1);
    q.deleteCurrent(QStringLiteral("收错了"));
    EXPECT_EQ(count("其它收费单"), 1);
    // One fee row belongs to the charge of 500, the other is the arrear that had to survive.
    EXPECT_EQ(count("物业费明细"), 2);

    TqtsfcxreportForm report;
    q.query(QDate(2024, 5, 6), QDate(2024, 5, 6), OtherChargeQuery::allItems(), {});
    q.fillReport(report, "2024-05-06", "2024-05-06", "王会计");
    const QString text = reportText(report);
    EXPECT_TRUE(text.contains("查询日期：2024-05-06 至 2024-05-06")) << text.toStdString();
    EXPECT_TRUE(text.contains("金额合计：500.00")) << text.toStdString();
}

TEST_F(OtherChargeTest, ReceiptQueryPeriodFiltersAndExactTotals) {
    // The times sit on the edges of the period 1 to 6 May: its first and last second count, while
    // midnight of the 7th and the last second of April do not. Three of the five receipts remain.
    addReceipt("2024-05-01 00:00:00", "SF2405010001", "01-101", 100.10, 90.10, 10, "现金", "王会计");
    addReceipt("2024-05-06 23:59:59", "SF2405060001", "02-101", 0.10, 0.10, 0, "预收款", "王会计");
    addReceipt("2024-05-06 12:00:00", "LS2405060001", "无", 0.20, 0.20, 0, "现金", "李出纳");
    addReceipt("2024-05-07 00:00:00", "SF2405070001", "01-101", 5, 5, 0, "现金", "王会计");
    addReceipt("2024-04-30 23:59:59", "SF2404300001", "01-101", 7, 7, 0, "现金", "王会计");
    ReceiptQuery q(dm());
    q.openWindow(QDate(2024, 5, 1), QDate(2024, 5, 6));
    ASSERT_EQ(q.receipts()->recordCount(), 3);
    ReceiptTotals t = receiptTotals(*q.receipts());
    // 100.10 + 0.10 + 0.20. Sums like 0.10 + 0.20 are not exact in doubles, so the totals have to
    // be added up as Money.
    EXPECT_EQ(t.fees, yuan("100.40"));
    EXPECT_EQ(t.paid, yuan("90.40"));  // the prepaid receipt counts as money taken
    EXPECT_EQ(t.discounts, yuan("10"));

    q.query(QDate(2024, 5, 1), QDate(2024, 5, 6), "王会计", ReceiptQuery::allMethods(), {});
    t = receiptTotals(*q.receipts());
    EXPECT_EQ(t.count, 2);
    // The two receipts of 王会计 in the period: 90.10 + 0.10.
    EXPECT_EQ(t.paid, yuan("90.20"));
    q.query(QDate(2024, 5, 1), QDate(2024, 5, 6), ReceiptQuery::allOperators(), "现金", " 01 ");
    // Only 01-101 is left. 02-101 contains 01 as well but was paid by 预收款, and the cash receipt
    // LS2405060001 stays out although its number ends in 01, so the text is not matched against
    // receipt numbers.
    EXPECT_EQ(q.receipts()->recordCount(), 1);

    TsfrbbreportForm report;
    q.query(QDate(2024, 5, 6), QDate(2024, 5, 6), ReceiptQuery::allOperators(), ReceiptQuery::allMethods(), {});
    q.fillReport(report, "2024-05-06", "2024-05-06", "王会计", QDate(2024, 5, 6));
    const QString text = reportText(report);
    EXPECT_TRUE(text.contains("起始日期：2024-05-06")) << text.toStdString();
    EXPECT_TRUE(text.contains("记录数：2")) << text.toStdString();
    // The two receipts of the 6th add up to 0.10 + 0.20.
    EXPECT_TRUE(text.contains("0.30")) << text.toStdString();
    EXPECT_EQ(report.render().rowCount, 2);
}

// The drawer holds the cash alone: the report gives each method its own subtotal (现金 and 预收款
// first, others as they come) and a grand total, over the receipts the list shows.
TEST_F(OtherChargeTest, TheDailyReportSubtotalsEachPaymentMethod) {
    // The two cash receipts are not next to each other in time, so grouping must collect a method
    // from the whole list and not just join neighbours.
    addReceipt("2024-05-06 09:00:00", "SF2405060001", "01-101", 120.00, 119.00, 1, "现金", "王会计");
    addReceipt("2024-05-06 09:30:00", "SF2405060002", "02-101", 222.20, 222.20, 0, "预收款", "王会计");
    addReceipt("2024-05-06 10:00:00", "SF2405060003", "03-101", 30.00, 30.00, 0, "银行卡", "李出纳");
    addReceipt("2024-05-06 11:00:00", "LS2405060001", "无", 99.00, 99.00, 0, "现金", "李出纳");
    ReceiptQuery q(dm());
    q.openWindow(QDate(2024, 5, 6), QDate(2024, 5, 6));
    std::vector<MethodSubtotal> subtotals = methodSubtotals(*q.receipts());
    QStringList got;
    for (const MethodSubtotal& s : subtotals)
        got << QStringLiteral("%1 %2 %3").arg(s.method).arg(s.totals.count).arg(s.totals.paid.toString());
    // Cash takes 119.00 + 99.00 from two receipts. 银行卡 comes after the two fixed methods.
    EXPECT_EQ(got, (QStringList{"现金 2 218.00", "预收款 1 222.20", "银行卡 1 30.00"}));

    TsfrbbreportForm report;
    q.fillReport(report, "2024-05-06", "2024-05-06", "王会计", QDate(2024, 5, 6));
    const QString text = reportText(report);
    // Each line keeps fees, discount and money received apart: for cash 120.00 + 99.00 = 219.00 in
    // fees, less 1.00 discount, gives 218.00. The last line adds up the methods: 219.00 + 222.20 +
    // 30.00 = 471.20.
    for (const char* line : {"按收款方式小计：", "现金：2 笔，费用金额 219.00 元，优惠金额 1.00 元，实收金额 218.00 元",
                             "预收款：1 笔，费用金额 222.20 元，优惠金额 0.00 元，实收金额 222.20 元",
                             "银行卡：1 笔，费用金额 30.00 元，优惠金额 0.00 元，实收金额 30.00 元",
                             "合计：4 笔，费用金额 471.20 元，优惠金额 1.00 元，实收金额 470.20 元"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(line))) << line << "\n" << text.toStdString();
    // The lines get the room they need: nothing of them is cut at the band's edge.
    const report::RenderedReport pages = report.render();
    // The subtotals follow the receipts, so they are looked for on the last page.
    const auto& last = pages.pages.back();
    const auto block = std::find_if(last.begin(), last.end(), [](const report::DrawItem& item) {
        return item.text.startsWith(QStringLiteral("按收款方式小计"));
    });
    // Stops the test here if the block is missing, since the next line dereferences the iterator.
    ASSERT_NE(block, last.end());
    // The whole block is one drawn item, so its height must hold the heading, three methods and
    // the grand total.
    EXPECT_GE(block->rect.height(), 5 * 3.5);  // five lines of 9 pt

    // A list narrowed to one method subtotals only what it shows.
    q.query(QDate(2024, 5, 6), QDate(2024, 5, 6), ReceiptQuery::allOperators(), "现金", {});
    EXPECT_EQ(methodSubtotalsText(*q.receipts()),
              "按收款方式小计：\n现金：2 笔，费用金额 219.00 元，优惠金额 1.00 元，实收金额 218.00 元\n"
              "合计：2 笔，费用金额 219.00 元，优惠金额 1.00 元，实收金额 218.00 元");
}

TEST_F(OtherChargeTest, ReceiptLinesAndReversalOfAnOtherCharge) {
    const SavedCharge c = take(charge("01-101", "张三", "门禁卡", "25.50"));
    ReceiptQuery q(dm());
    q.openWindow(QDate(2024, 5, 1), QDate(2024, 5, 6));
    ASSERT_EQ(q.receipts()->recordCount(), 1);
    // Loads the lines of the current receipt and returns the title for them; linesKind() then
    // tells which sort of rows they are.
    EXPECT_EQ(q.showCurrentLines(), "01-101 单据明细");
    EXPECT_EQ(q.linesKind(), ReceiptLines::OtherCharge);
    ASSERT_EQ(q.lines()->recordCount(), 1);
    EXPECT_EQ(q.lines()->value(0, "费项名称").toString(), "门禁卡");

    auto bill = q.reprintCurrent("青禾物业");
    ASSERT_TRUE(bill);
    // The reprint of an other charge uses this form and names the item charged.
    EXPECT_EQ(bill->className(), "TskdreportForm");
    EXPECT_EQ(bill->captionText("费项名称"), "门禁卡");

    // The question states the refund and its method, so the operator knows what to hand back
    // before agreeing.
    EXPECT_EQ(q.reversalQuestion().message,
              QStringLiteral("确定要恢复该笔费用？\n\n收款单号：%1\n门牌号：01-101\n实收金额：25.50 元\n"
                             "应退金额：25.50 元（现金）").arg(c.number));
    const ReceiptQuery::Reversed reversed = q.reverseCurrent("收错业主");
    // The result names what was reversed, which can no longer be read from the list once the
    // receipt has left it.
    EXPECT_EQ(QStringList({reversed.number, reversed.houseNumber, reversed.amount}),
              QStringList({c.number, QStringLiteral("01-101"), QStringLiteral("25.50")}));
    EXPECT_EQ(q.receipts()->recordCount(), 0);
    EXPECT_FALSE(q.reversalQuestion().ok);
    EXPECT_EQ(count("收款单", c.number) + count("其它收费单", c.number), 0);
    // The number stays issued; the receipt is listed apart as voided, its charge as its line.
    EXPECT_EQ(count("收款其它单号", c.number), 1);
    ASSERT_EQ(q.voided()->recordCount(), 1);
    EXPECT_EQ(q.voided()->value(0, "作废原因").toString(), "收错业主");
    // The live charge row is gone by now, so these lines come from what was kept when the receipt
    // was voided.
    EXPECT_EQ(q.showVoidedLines(0), "01-101 作废单据明细");
    EXPECT_EQ(q.linesKind(), ReceiptLines::Voided);
    ASSERT_EQ(q.lines()->recordCount(), 1);
    EXPECT_EQ(q.lines()->value(0, "费项名称").toString(), "门禁卡");
    EXPECT_EQ(q.lines()->value(0, "费用金额").toDouble(), 25.5);
    // The fee row the charge wrote is an arrear of the house now.
    EXPECT_EQ(row("select [是否已缴],[单据编号],[交费日期] is null,[应交费用] from [物业费明细] where [门牌号]=:n",
                  "01-101"),
              (QStringList{"0", "", "1", "25.5"}));
}

TEST_F(OtherChargeTest, ReversalOfAPrepaidReceiptRestoresTheBalance) {
    // 30 in fees less a discount of 9.95 leaves 20.05 taken from the balance.
    addReceipt("2024-05-06 09:00:00", "SF2405060001", "01-101", 30, 20.05, 9.95, "预收款", "王会计");
    // addReceipt() issues no number, so it is entered here for the check that a reversal keeps it.
    exec(QStringLiteral("insert into [收款单号] ([收费日期],[单据编号]) values('2024-05-06','SF2405060001')"));
    // Ties a paid fee row to the receipt, so the reversal has a row to set back to unpaid.
    data.fee("01-101", "物业费").amount("30").to("2024-05-01").paidOn("SF2405060001", "2024-05-06 09:00:00");
    data.build();
    ReceiptQuery q(dm());
    q.openWindow(QDate(2024, 5, 1), QDate(2024, 5, 6));
    EXPECT_EQ(q.showCurrentLines(), "01-101 单据明细");
    EXPECT_EQ(q.linesKind(), ReceiptLines::FeeRows);
    EXPECT_EQ(q.lines()->recordCount(), 1);
    q.reverseCurrent("重复收费");
    // 12.50 + 20.05: what was really taken goes back, not the 30 of fees before the discount.
    EXPECT_EQ(balance("01-101"), yuan("32.55"));
    EXPECT_EQ(count("收款单"), 0);
    EXPECT_EQ(count("收款单号"), 1);
    EXPECT_EQ(row("select [是否已缴],[单据编号] from [物业费明细] where [门牌号]=:n", "01-101"), (QStringList{"0", ""}));
}

TEST_F(OtherChargeTest, ReversalOfAPrepaidReceiptOfAVacatedHouseRefundsTheFormerOwner) {
    // 01-102 was vacated after 张三 paid 20.05 from its balance: the reversal must not leave the
    // money on a house without owner, and says where it went.
    addReceipt("2024-05-06 09:00:00", "SF2405060001", "01-102", 20.05, 20.05, 0, "预收款", "王会计");
    // addReceipt() writes 某人 as the owner; the refund must go to the name on the receipt, so it is
    // set here. There is just one receipt at this point.
    exec(QStringLiteral("update [收款单] set [业主姓名]='张三'"));
    ReceiptQuery q(dm());
    q.openWindow(QDate(2024, 5, 1), QDate(2024, 5, 6));
    const ReceiptQuery::Reversed r = q.reverseCurrent("收错户");
    // The house has no owner, so its balance stays at zero.
    EXPECT_EQ(balance("01-102"), Money());
    // The money is shown as paid out by a voucher with a negative amount in the former owner's
    // name.
    EXPECT_EQ(row("select [凭证号],[姓名],[摘要],[金额] from [预收款] where [门牌号]=:n", "01-102"),
              (QStringList{"PZ2405060001", "张三", "置空退款", "-20.05"}));
    EXPECT_EQ(r.note, QStringLiteral("此房屋已置空，退回的预收款20.05元没有记入它的帐户余额，已作为置空退款退还原业主张三，"
                                     "凭证号：PZ2405060001"));
    EXPECT_EQ(row("select count(*) from [操作日志] where [操作类型]='置空退款' and [单据编号]=:n", "PZ2405060001"),
              QStringList{"1"});

    // A house that still has its owner gets the money back on its balance, with no note.
    addReceipt("2024-05-06 10:00:00", "SF2405060002", "01-101", 5, 5, 0, "预收款", "王会计");
    // The list was read before this receipt existed, so it is loaded again; the new receipt is its
    // only row.
    q.openWindow(QDate(2024, 5, 1), QDate(2024, 5, 6));
    EXPECT_TRUE(q.reverseCurrent("重复").note.isEmpty());
    // 12.50 + 5.00.
    EXPECT_EQ(balance("01-101"), yuan("17.50"));
}

TEST_F(OtherChargeTest, ReversalOfAnOtherChargeNamedPrepaidLeavesTheBalanceAlone) {
    // An other charge never takes money from the balance, whatever its method is called.
    OtherChargeInput in = charge("01-101", "张三", "门禁卡", "25.50");
    // The same method name that makes an ordinary receipt go back to the balance when it is
    // reversed.
    in.method = QStringLiteral("预收款");
    const SavedCharge c = take(in);
    // Saving took nothing from the balance, so a later reversal has nothing to put back.
    EXPECT_EQ(balance("01-101"), yuan("12.50"));
    ReceiptQuery q(dm());
    q.openWindow(QDate(2024, 5, 6), QDate(2024, 5, 6));
    // reverseCurrent() takes no number, so this makes sure that the current receipt is the one
    // just saved.
    ASSERT_EQ(q.currentNumber(), c.number);
    q.reverseCurrent("退卡");
    EXPECT_EQ(balance("01-101"), yuan("12.50"));
}

TEST_F(OtherChargeTest, PaidRowQueryListsOtherChargesByRecorder) {
    take(charge("01-101", "张三", "门禁卡", "25.50"));
    // The second charge gets another recorder, which is what the operator filter below tells
    // apart.
    setCurrentOperator("李出纳");
    take(charge("02-101", "李四", "装修押金", "500"));
    PaidRowQuery q(dm());
    q.query(QDate(2024, 5, 6), QDate(2024, 5, 6), PaidRowQuery::allOperators(), PaidRowQuery::allItems(), {});
    EXPECT_EQ(q.list()->recordCount(), 2);
    EXPECT_EQ(q.total(), yuan("525.50"));
    // Filters by whoever recorded the row: only the charge saved under 王会计 remains.
    q.query(QDate(2024, 5, 6), QDate(2024, 5, 6), "王会计", PaidRowQuery::allItems(), {});
    ASSERT_EQ(q.list()->recordCount(), 1);
    EXPECT_EQ(q.list()->value(0, "门牌号").toString(), "01-101");
    q.query(QDate(2024, 5, 5), QDate(2024, 5, 5), PaidRowQuery::allOperators(), PaidRowQuery::allItems(), {});
    EXPECT_EQ(q.list()->recordCount(), 0);

    TyskmxcxreportForm report;
    // 02 is found in 02-101 only, so the printed total is 500.00 and not the 525.50 of both.
    q.query(QDate(2024, 5, 6), QDate(2024, 5, 6), PaidRowQuery::allOperators(), PaidRowQuery::allItems(), "02");
    q.fillReport(report, "2024-05-06", "2024-05-06", "2024-05-06 10:00");
    EXPECT_TRUE(reportText(report).contains("金额合计：500.00")) << reportText(report).toStdString();
}

}  // namespace

namespace {

// Every list window narrows its rows to a typed text the same way: a literal substring, letters
// in either case.
TEST_F(OtherChargeTest, TypedTextsMatchLettersInEitherCase) {
    // One row for the same customer and house in each of the four sources, all on the same day, so
    // every query below has exactly one possible match.
    data.otherCharge("LS2405060009", "AB-101").name("Tom公司").item("门禁卡").at("2024-05-06 08:00:00").amount("3");
    data.receipt("SF2405060009", "AB-101", "2024-05-06 09:00:00").owner("Tom公司").fees("5").method("现金").cashier("王会计");
    data.fee("AB-101", "物业费").owner("Tom公司").amount("5").paidOn("SF2405060009", "2024-05-06 09:00:00")
        .recordedBy("王会计");
    data.voucher("PZ2405060009", "AB-101", "2024-05-06").name("Tom公司").amount("7").enteredBy("王会计");
    data.build();
    const QDate day(2024, 5, 6);
    // The customer's name in lower case, in upper case, and cut off after a Chinese character.
    for (const char* typed : {"tom", "TOM", "Tom公"}) {
        SCOPED_TRACE(typed);
        // New query objects on each pass, so no condition from the text before carries over.
        OtherChargeQuery charges(dm());
        charges.query(day, day, OtherChargeQuery::allItems(), QString::fromUtf8(typed));
        EXPECT_EQ(charges.list()->recordCount(), 1);
        PrepaymentWindow prepayments(dm());
        prepayments.query("2024-05-06", "2024-05-06", PrepaymentWindow::allOperators(), QString::fromUtf8(typed));
        EXPECT_EQ(prepayments.period()->recordCount(), 1);
    }
    // The same check on the house number, once with only a part of it and once in mixed case.
    for (const char* typed : {"ab-1", "Ab-101"}) {
        SCOPED_TRACE(typed);
        ReceiptQuery receipts(dm());
        receipts.query(day, day, ReceiptQuery::allOperators(), ReceiptQuery::allMethods(), QString::fromUtf8(typed));
        EXPECT_EQ(receipts.receipts()->recordCount(), 1);
        PaidRowQuery paid(dm());
        paid.query(day, day, PaidRowQuery::allOperators(), PaidRowQuery::allItems(), QString::fromUtf8(typed));
        EXPECT_EQ(paid.list()->recordCount(), 1);
    }
}

}  // namespace
