#pragma once
// The data the tests stand on: estates, buildings, houses, fee items, fee rows, receipts,
// prepayment vouchers and other-charge receipts,
// written through the test's own connection with bound values, all rows of one build() in one
// transaction and in the order they were added.
//
//     TestData data(conn());
//     data.estate("E1", "东苑");
//     data.building("B1", "1号楼", "E1");
//     data.house("01-101").in("E1", "B1").owner("张三").area(85.5).balance("12.50");
//     data.fee("01-101", "物业费").amount("120.00").period("2024-03-01", "2024-03-31").paid(false);
//     data.build();
//
// Only the columns a row sets are written: the others keep the table's defaults (mostly NULL),
// as a row written by hand with the same columns would. Amounts are Money and prices UnitPrice;
// an amount given as text must be an exact amount ("12.50"), or the test fails. A TestData that
// goes away with rows not yet built fails the test: a forgotten build() would leave a test
// standing on nothing.
#include "common/money.h"
#include "common/unit_price.h"

#include <QString>
#include <QVariant>

#include <deque>
#include <optional>
#include <utility>
#include <vector>

class Connection;

class TestData {
public:
    // One row of one table, as column -> value in the order set.
    struct Row {
        QString table;
        std::vector<std::pair<QString, QVariant>> values;
        void set(const QString& column, const QVariant& value);
    };

    // The typed faces of a row: each setter writes one column (or two that go together).
    template <class Self>
    class RowFace {
    public:
        explicit RowFace(Row& row) : row_(&row) {}
        // Any other column of the row's table, by its name.
        Self& set(const char* column, const QVariant& value) {
            row_->set(QString::fromUtf8(column), value);
            return self();
        }

    protected:
        Self& put(const char* column, const QVariant& value) { return set(column, value); }
        Self& self() { return static_cast<Self&>(*this); }
        Row* row_;
    };

    class Estate : public RowFace<Estate> {
    public:
        using RowFace::RowFace;
    };
    class Building : public RowFace<Building> {
    public:
        using RowFace::RowFace;
    };

    // 房屋信息.
    class House : public RowFace<House> {
    public:
        using RowFace::RowFace;
        House& in(const QString& estate, const QString& building);
        House& owner(const QString& name);
        House& phone(const QString& number);   // 电话
        House& mobile(const QString& number);  // 手机
        House& state(const QString& state);    // 当前状态: 已售, 空闲…
        House& area(double built, std::optional<double> usable = std::nullopt);
        House& balance(Money amount);
        House& balance(const char* amount);
    };

    // 费项信息.
    class Item : public RowFace<Item> {
    public:
        using RowFace::RowFace;
        Item& method(const QString& chargeMethod);  // 收费方式
        Item& price(UnitPrice price);
        Item& price(double price);  // read as a price to the thousandth
        Item& months(int cycle);    // 收费周期(月)
    };

    // 物业费明细.
    class FeeRow : public RowFace<FeeRow> {
    public:
        using RowFace::RowFace;
        FeeRow& house(const QString& number);  // 门牌号
        FeeRow& item(const QString& name);     // 费项名称
        FeeRow& in(const QString& estate, const QString& building);  // 所属小区, 所属楼宇
        FeeRow& owner(const QString& name);
        FeeRow& amount(Money amount);
        FeeRow& amount(const char* amount);
        FeeRow& price(UnitPrice price);
        FeeRow& price(double price);
        FeeRow& units(double units);  // 计费单位
        FeeRow& cycle(int months);    // 费项周期
        FeeRow& usage(double usage);  // 本次用量
        FeeRow& readings(double previous, double current);
        FeeRow& meter(const QString& number);  // 表编号
        FeeRow& period(const QString& from, const QString& to);  // 上次日期, 本次日期
        FeeRow& to(const QString& date);                         // 本次日期 alone
        FeeRow& month(int year, int month);  // the first to the last day of that month
        FeeRow& deadline(const QString& date);
        FeeRow& ledger(const QString& name);      // 档案名称
        FeeRow& recordedBy(const QString& name);  // 记录人
        FeeRow& paid(bool paid);                  // 是否已缴
        // Paid on that receipt at that time: 是否已缴, 单据编号 and 交费日期 together.
        FeeRow& paidOn(const QString& receipt, const QString& at);
        FeeRow& receipt(const QString& number);  // 单据编号 alone ('' for an unpaid row's)
    };

    // 收款单.
    class Receipt : public RowFace<Receipt> {
    public:
        using RowFace::RowFace;
        Receipt& owner(const QString& name);
        // 费用金额 and 实收金额; the discount (优惠金额) is what the fees came to less what was paid.
        Receipt& fees(Money due, std::optional<Money> paid = std::nullopt);
        Receipt& fees(const char* due, const char* paid = nullptr);
        Receipt& discount(Money amount);
        Receipt& method(const QString& payment);  // 收款方式
        Receipt& cashier(const QString& name);    // 收款人
    };

    // 预收款: a prepayment voucher (its amount signed: a withdrawal is negative). It moves no
    // balance: the test sets the house's balance it means.
    class Voucher : public RowFace<Voucher> {
    public:
        using RowFace::RowFace;
        Voucher& name(const QString& payer);  // 姓名
        Voucher& summary(const QString& text);  // 摘要
        Voucher& amount(Money amount);
        Voucher& amount(const char* amount);
        Voucher& handler(const QString& name);    // 经手人
        Voucher& enteredBy(const QString& name);  // 录入员
    };

    // 其它收费单: an other-charge receipt.
    class OtherCharge : public RowFace<OtherCharge> {
    public:
        using RowFace::RowFace;
        OtherCharge& name(const QString& payer);  // 姓名
        OtherCharge& item(const QString& name);   // 费项名称
        OtherCharge& amount(Money amount);
        OtherCharge& amount(const char* amount);
        OtherCharge& at(const QString& time);  // 收款日期
    };

    explicit TestData(Connection& conn) : conn_(&conn) {}
    ~TestData();
    TestData(const TestData&) = delete;
    TestData& operator=(const TestData&) = delete;

    Estate estate(const QString& code, const QString& name);
    Building building(const QString& code, const QString& name, const QString& estate);
    House house(const QString& number);
    Item item(const QString& code, const QString& name);
    Item item(const QString& name);  // an item known by its name alone (no 费项编号)
    // A fee item charged to every house of a building (楼宇物业费), or to one house (房屋物业费).
    TestData& buildingItem(const QString& estate, const QString& building, const QString& itemCode);
    TestData& houseItem(const QString& house, const QString& building, const QString& estate, const QString& itemCode);
    FeeRow fee(const QString& house, const QString& item);
    FeeRow fee();  // a row that names neither house nor item
    Receipt receipt(const QString& number, const QString& house, const QString& at);
    Receipt receipt(const QString& number, const QString& house);  // no 收费日期
    Voucher voucher(const QString& number, const QString& house, const QString& date);
    // number: its 凭证号; house: its 门牌号 (a null text writes none).
    OtherCharge otherCharge(const QString& number, const QString& house);

    // Writes every row added since the last build, in one transaction; a failing row rolls
    // them all back and throws the connection's error.
    void build();
    bool pending() const { return !rows_.empty(); }

    // The exact amount of the text, failing the test (and giving zero) when it is not one.
    static Money yuan(const char* text);

private:
    Row& add(const char* table);

    Connection* conn_;
    std::deque<Row> rows_;
};
