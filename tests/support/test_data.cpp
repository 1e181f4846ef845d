/*
 * Collects test rows in memory as column and value pairs and inserts them when build() is called.
 * add() queues a row at once, and the face handed back to the test points into that queue, so
 * chained setters fill in a row that is already waiting. The setters end in Row::set(), and
 * nothing reaches the database before build(). build() takes the queue over and destroys its rows
 * when it ends, so a face kept from before it must not be used afterwards.
 */
#include "support/test_data.h"

#include "storage/statement.h"
#include "storage/transaction.h"

#include <QDate>
#include <QStringList>

#include <gtest/gtest.h>

// A column set again has its value replaced in place, so it appears once in the insert, at its
// first position, and the last value wins. After paid(false) and then paidOn(), the row holds a
// single 是否已缴 with the value 1.
void TestData::Row::set(const QString& column, const QVariant& value) {
    for (auto& [name, old] : values)
        if (name == column) {
            old = value;
            return;
        }
    values.emplace_back(column, value);
}

// Houses.

TestData::House& TestData::House::in(const QString& estate, const QString& building) {
    put("小区编号", estate);
    return put("楼宇编号", building);
}
TestData::House& TestData::House::owner(const QString& name) { return put("业主名称", name); }
TestData::House& TestData::House::phone(const QString& number) { return put("电话", number); }
TestData::House& TestData::House::mobile(const QString& number) { return put("手机", number); }
TestData::House& TestData::House::state(const QString& state) { return put("当前状态", state); }
TestData::House& TestData::House::area(double built, std::optional<double> usable) {
    put("房屋面积", built);
    // Left out, the column is not named in the insert at all and takes the table's default.
    if (usable) put("使用面积", *usable);
    return self();
}
TestData::House& TestData::House::balance(Money amount) { return put("帐户余额", amount.toDouble()); }
// "12.50" is stored as the number 12.5. A text that yuan() cannot parse fails the test and writes
// 0, so the rest of the chain still runs.
TestData::House& TestData::House::balance(const char* amount) { return balance(yuan(amount)); }

// Fee items.

TestData::Item& TestData::Item::method(const QString& chargeMethod) { return put("收费方式", chargeMethod); }
TestData::Item& TestData::Item::price(UnitPrice price) { return put("单位价格", price.toDouble()); }
// The UnitPrice argument selects the other overload, so this does not call itself. The parameter
// hides the method's name, which is why this-> is needed here and in the similar setters below.
TestData::Item& TestData::Item::price(double price) { return this->price(UnitPrice::fromDouble(price)); }
TestData::Item& TestData::Item::months(int cycle) { return put("收费周期(月)", cycle); }

// Fee rows.

TestData::FeeRow& TestData::FeeRow::house(const QString& number) { return put("门牌号", number); }
TestData::FeeRow& TestData::FeeRow::item(const QString& name) { return put("费项名称", name); }
TestData::FeeRow& TestData::FeeRow::in(const QString& estate, const QString& building) {
    put("所属小区", estate);
    return put("所属楼宇", building);
}
TestData::FeeRow& TestData::FeeRow::owner(const QString& name) { return put("业主姓名", name); }
TestData::FeeRow& TestData::FeeRow::amount(Money amount) { return put("应交费用", amount.toDouble()); }
TestData::FeeRow& TestData::FeeRow::amount(const char* amount) { return this->amount(yuan(amount)); }
TestData::FeeRow& TestData::FeeRow::price(UnitPrice price) { return put("单位价格", price.toDouble()); }
TestData::FeeRow& TestData::FeeRow::price(double price) { return this->price(UnitPrice::fromDouble(price)); }
TestData::FeeRow& TestData::FeeRow::units(double units) { return put("计费单位", units); }
TestData::FeeRow& TestData::FeeRow::cycle(int months) { return put("费项周期", months); }
TestData::FeeRow& TestData::FeeRow::usage(double usage) { return put("本次用量", usage); }
// Writes the two readings only. 本次用量 is not derived from them: readings(100, 130) leaves it unset
// until usage(30) is called.
TestData::FeeRow& TestData::FeeRow::readings(double previous, double current) {
    put("上次读数", previous);
    return put("本次读数", current);
}
TestData::FeeRow& TestData::FeeRow::meter(const QString& number) { return put("表编号", number); }
TestData::FeeRow& TestData::FeeRow::period(const QString& from, const QString& to) {
    put("上次日期", from);
    return put("本次日期", to);
}
TestData::FeeRow& TestData::FeeRow::to(const QString& date) { return put("本次日期", date); }
// The last day is found by going one month on and one day back, so month lengths and leap years
// come out right: month(2024, 2) goes from 2024-02-01 to 2024-03-01 and back to 2024-02-29. A
// month outside 1 to 12 makes an invalid date, whose text is empty.
TestData::FeeRow& TestData::FeeRow::month(int year, int month) {
    const QDate first(year, month, 1);
    return period(first.toString(Qt::ISODate), first.addMonths(1).addDays(-1).toString(Qt::ISODate));
}
TestData::FeeRow& TestData::FeeRow::deadline(const QString& date) { return put("交费限期", date); }
TestData::FeeRow& TestData::FeeRow::ledger(const QString& name) { return put("档案名称", name); }
TestData::FeeRow& TestData::FeeRow::recordedBy(const QString& name) { return put("记录人", name); }
TestData::FeeRow& TestData::FeeRow::paid(bool paid) { return put("是否已缴", paid ? 1 : 0); }
// Sets three columns that belong together. A later paid(false) resets only the flag and leaves the
// receipt number and payment date in the row.
TestData::FeeRow& TestData::FeeRow::paidOn(const QString& receipt, const QString& at) {
    paid(true);
    put("交费日期", at);
    return put("单据编号", receipt);
}
TestData::FeeRow& TestData::FeeRow::receipt(const QString& number) { return put("单据编号", number); }

// Receipts.

TestData::Receipt& TestData::Receipt::owner(const QString& name) { return put("业主姓名", name); }
// Without `paid` the receipt is paid in full. The difference is not written to 优惠金额:
// fees("100.00", "90.00") stores 100 and 90, and a test that needs the 10 there adds discount().
TestData::Receipt& TestData::Receipt::fees(Money due, std::optional<Money> paid) {
    put("费用金额", due.toDouble());
    return put("实收金额", paid.value_or(due).toDouble());
}
TestData::Receipt& TestData::Receipt::fees(const char* due, const char* paid) {
    // A null `paid` means not given and must not reach yuan(); it becomes an empty optional, which
    // the other overload replaces with the amount due.
    return fees(yuan(due), paid ? std::optional<Money>(yuan(paid)) : std::nullopt);
}
TestData::Receipt& TestData::Receipt::discount(Money amount) { return put("优惠金额", amount.toDouble()); }
TestData::Receipt& TestData::Receipt::method(const QString& payment) { return put("收款方式", payment); }
TestData::Receipt& TestData::Receipt::cashier(const QString& name) { return put("收款人", name); }

// Vouchers and other charges.

TestData::Voucher& TestData::Voucher::name(const QString& payer) { return put("姓名", payer); }
TestData::Voucher& TestData::Voucher::summary(const QString& text) { return put("摘要", text); }
TestData::Voucher& TestData::Voucher::amount(Money amount) { return put("金额", amount.toDouble()); }
TestData::Voucher& TestData::Voucher::amount(const char* amount) { return this->amount(yuan(amount)); }
TestData::Voucher& TestData::Voucher::handler(const QString& name) { return put("经手人", name); }
TestData::Voucher& TestData::Voucher::enteredBy(const QString& name) { return put("录入员", name); }

TestData::OtherCharge& TestData::OtherCharge::name(const QString& payer) { return put("姓名", payer); }
TestData::OtherCharge& TestData::OtherCharge::item(const QString& name) { return put("费项名称", name); }
TestData::OtherCharge& TestData::OtherCharge::amount(Money amount) { return put("金额", amount.toDouble()); }
TestData::OtherCharge& TestData::OtherCharge::amount(const char* amount) { return this->amount(yuan(amount)); }
TestData::OtherCharge& TestData::OtherCharge::at(const QString& time) { return put("收款日期", time); }

// The builder.

TestData::~TestData() {
    // ADD_FAILURE records the failure without throwing or returning, so it can be used in a
    // destructor. After a build() that threw, the queue is already empty and no second failure is
    // added here.
    if (pending()) ADD_FAILURE() << rows_.size() << " test rows were added but never built";
}

// The reference stays valid while more rows are added, because a deque does not move its elements
// when it grows at the end. A vector could, and would leave earlier faces pointing at freed rows.
TestData::Row& TestData::add(const char* table) {
    rows_.push_back(Row{QString::fromUtf8(table), {}});
    return rows_.back();
}

// The face is returned by value, but its copy points to the same queued row, so setters chained on
// the result still reach it.
TestData::Estate TestData::estate(const QString& code, const QString& name) {
    Estate e(add("小区信息"));
    e.set("小区编号", code).set("小区名称", name);
    return e;
}

TestData::Building TestData::building(const QString& code, const QString& name, const QString& estate) {
    Building b(add("楼宇信息"));
    b.set("楼宇编号", code).set("楼宇名称", name).set("小区编号", estate);
    return b;
}

TestData::House TestData::house(const QString& number) {
    House h(add("房屋信息"));
    h.set("门牌号", number);
    return h;
}

TestData::Item TestData::item(const QString& code, const QString& name) {
    Item i(add("费项信息"));
    i.set("费项编号", code).set("费项名称", name);
    return i;
}

TestData::Item TestData::item(const QString& name) {
    Item i(add("费项信息"));
    i.set("费项名称", name);
    return i;
}

// The row is complete as it stands, so the builder itself is returned for chaining instead of a
// face.
TestData& TestData::buildingItem(const QString& estate, const QString& building, const QString& itemCode) {
    Row& r = add("楼宇物业费");
    r.set(QStringLiteral("小区编号"), estate);
    r.set(QStringLiteral("楼宇编号"), building);
    r.set(QStringLiteral("费项编号"), itemCode);
    return *this;
}

TestData& TestData::houseItem(const QString& house, const QString& building, const QString& estate,
                         const QString& itemCode) {
    Row& r = add("房屋物业费");
    r.set(QStringLiteral("门牌号"), house);
    r.set(QStringLiteral("楼宇编号"), building);
    r.set(QStringLiteral("小区编号"), estate);
    r.set(QStringLiteral("费项编号"), itemCode);
    return *this;
}

TestData::FeeRow TestData::fee(const QString& house, const QString& item) {
    FeeRow f(add("物业费明细"));
    f.house(house).item(item);
    return f;
}

// At least one setter has to follow: a row without columns would produce an insert with empty
// lists, which the database refuses.
TestData::FeeRow TestData::fee() { return FeeRow(add("物业费明细")); }

TestData::Receipt TestData::receipt(const QString& number, const QString& house, const QString& at) {
    Receipt r(add("收款单"));
    r.set("收费日期", at).set("单据编号", number).set("门牌号", house);
    return r;
}

TestData::Receipt TestData::receipt(const QString& number, const QString& house) {
    Receipt r(add("收款单"));
    r.set("单据编号", number).set("门牌号", house);
    return r;
}

TestData::Voucher TestData::voucher(const QString& number, const QString& house, const QString& date) {
    Voucher v(add("预收款"));
    v.set("收款日期", date).set("凭证号", number).set("门牌号", house);
    return v;
}

TestData::OtherCharge TestData::otherCharge(const QString& number, const QString& house) {
    OtherCharge c(add("其它收费单"));
    c.set("凭证号", number);
    // Only a null text leaves the column out; an empty text that is not null is written as ''.
    if (!house.isNull()) c.set("门牌号", house);
    return c;
}

void TestData::build() {
    std::deque<Row> rows;
    rows.swap(rows_);  // built or failed, they are not built twice
    // Declared before the loop so that an exception from any row leaves commit() unreached and the
    // rows inserted so far are rolled back.
    Transaction tx(*conn_);
    for (const Row& row : rows) {
        // Each row gets a statement of its own, as rows of one table may set different columns. A
        // house with an owner gives: insert into [房屋信息] ([门牌号],[业主名称]) values(:v0,:v1).
        QStringList columns, params;
        for (std::size_t i = 0; i < row.values.size(); ++i) {
            columns << QLatin1Char('[') + row.values[i].first + QLatin1Char(']');
            params << QStringLiteral(":v%1").arg(i);
        }
        Statement st(*conn_, QStringLiteral("insert into [%1] (%2) values(%3)")
                                 .arg(row.table, columns.join(QLatin1Char(',')), params.join(QLatin1Char(','))));
        // Same numbering as the placeholders above, here without the colon.
        for (std::size_t i = 0; i < row.values.size(); ++i) st.bind(QStringLiteral("v%1").arg(i), row.values[i].second);
        st.exec();
    }
    tx.commit();
}

// Takes UTF-8 text. The failure is not fatal, so the test runs on with a zero amount and later
// checks may fail because of it.
Money TestData::yuan(const char* text) {
    const std::optional<Money> m = Money::parse(QString::fromUtf8(text));
    if (!m) {
        ADD_FAILURE() << "not an amount: " << text;
        return {};
    }
    return *m;
}
