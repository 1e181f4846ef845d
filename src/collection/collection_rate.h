#pragma once
// "收费率统计": for a range of days and an estate or building, what was billed, collected, given
// as discount and is still owed, per fee item and per building, with the collection rate; and
// the unpaid amounts by how many days they are past their 交费限期, per building and per house.
//
// The fee rows counted are the ones the fee summary's unpaid list uses: billing periods lying
// wholly inside the range ([上次日期] >= first day, [本次日期] <= last day). So the outstanding
// total here, the ageing total and the unpaid fee summary of the same range are one figure.
// Billed = every such row; settled = the paid ones; a receipt's discount is shared among the
// rows it paid in proportion to their amounts (largest remainder, so the shares add up to the
// receipt's discount to the fen); collected = settled - discount; outstanding = billed - settled.
// Every sum is added in integer fen.
#include "common/money.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <vector>

class Connection;
class Dataset;
class TzavuriDMForm;

namespace report {
class ReportForm;
}

namespace collection_rate {

inline const QString kAllEstates = QStringLiteral("所有小区");
inline const QString kAllBuildings = QStringLiteral("所有楼宇");

struct Scope {
    QString fromDay;   // "yyyy-MM-dd", both days included
    QString toDay;
    QString estate;    // 所属小区 of the fee rows; empty: every estate
    QString building;  // 所属楼宇 of the fee rows; empty: every building
};

struct Amounts {
    Money billed, settled, discount;
    Money collected() const { return settled - discount; }
    Money outstanding() const { return billed - settled; }
    // (billed - outstanding) / billed as "98.50%", halves away from zero; "" when nothing billed.
    QString rateText() const;
    Amounts& operator+=(const Amounts& o);
};

struct Line {
    QString estate, building, item;
    Amounts amounts;
};

// Ages of an unpaid amount: days past 交费限期 as of a day.
enum class Age { NotDue, Days1To30, Days31To90, Days91To180, Days181To365, Over365 };
inline constexpr int kAgeCount = 6;
Age ageForDays(qint64 daysPast);  // <= 0 (or no 交费限期): not yet due
// "未到期", "逾期1至30天", ..., "逾期365天以上": the column names of the ageing lists.
const QStringList& ageColumns();
// The short captions of the charts and printed columns: "未到期", "1-30天", ...
const QStringList& ageCaptions();

struct AgeingRow {
    QString estate, building, house, owner, mobile;  // house, owner, mobile empty on a building row
    std::array<Money, kAgeCount> ages{};
    int houseCount = 0;  // a building row: the houses owing in it
    Money total() const;
};

struct MonthRate {
    QString month;  // "yyyy-MM"
    Money billed, settled;
    double percent() const;  // settled / billed in per cent to two decimals; 0 when nothing billed
};

// The statements compute() runs (amounts, discounts, ageing), for measuring them beside the bare
// engine. Parameters :day1, :time2, :xq, :ly and :asof.
QStringList statementTexts();
// The amounts per estate, building and item of the scope on the file (no discounts yet), added up
// from the scope's rows as the period-end index gives them; rows: how many rows were read.
std::vector<Line> amountLines(Connection& conn, const Scope& scope, qint64* rows = nullptr);
// The statement of amountLines (parameters as above).
QString amountRowsText();
// Each discounted receipt that paid a row of the scope shares its discount out among the rows it
// paid (largest remainder); the shares of the scope's rows are added to their lines. The receipts
// are found from every discounted receipt, or (the file only) from the scope's rows: both give the
// same shares.
enum class DiscountWay { FromReceipts, FromRange };
void addDiscounts(Connection& conn, const Scope& scope, DiscountWay way, std::vector<Line>& lines);
// The way for a scope of rangeRows rows (what amountLines read): from the range when it is short.
DiscountWay discountWayFor(Connection& conn, qint64 rangeRows);
// The file's statements of both ways: from every discounted receipt, from the range (parameters
// as above).
QStringList fileDiscountTexts();
// The statements of the charts: the months (parameters :day1, :day2) and the ageing per building
// (:asof).
QStringList chartStatementTexts();

}  // namespace collection_rate

class CollectionRateReport {
public:
    explicit CollectionRateReport(TzavuriDMForm& dm);
    ~CollectionRateReport();

    TzavuriDMForm& dm() { return dm_; }

    // "所有小区" + every 小区名称; "所有楼宇" + the building names of the estate (all for "所有小区").
    QStringList estateChoices() const;
    QStringList buildingChoices(const QString& estate) const;

    // Reads the amounts of the scope and the ageing as of asOf (a "yyyy-MM-dd" day). Filters
    // go to the statements; nothing is filtered in memory.
    void compute(const collection_rate::Scope& scope, const QString& asOf);

    const collection_rate::Scope& scope() const { return scope_; }
    const QString& asOf() const { return asOf_; }
    const std::vector<collection_rate::Line>& byItem() const { return byItem_; }
    const std::vector<collection_rate::Line>& byBuilding() const { return byBuilding_; }
    const collection_rate::Amounts& total() const { return total_; }
    const std::vector<collection_rate::AgeingRow>& ageingHouses() const { return houses_; }
    const std::vector<collection_rate::AgeingRow>& ageingBuildings() const { return buildings_; }
    collection_rate::AgeingRow ageingTotal() const;

    // The results written to the work tables 临时收费率 and 临时欠费账龄 (one transaction) and
    // the four lists over them opened: per item, per building, ageing per building, per house.
    void fillLists();
    void closeLists();
    Dataset* itemList() const { return lists_[0].get(); }
    Dataset* buildingList() const { return lists_[1].get(); }
    Dataset* ageingBuildingList() const { return lists_[2].get(); }
    Dataset* ageingHouseList() const { return lists_[3].get(); }

    // "所有小区", the estate, or estate + " " + building: the scope as the reports print it.
    QString scopeText() const;
    // TsfltjreportForm over the per-item or per-building list; TqfzlreportForm over the ageing
    // per building or per house. False when the lists are not open.
    bool fillRateReport(report::ReportForm& form, bool perBuilding) const;
    bool fillAgeingReport(report::ReportForm& form, bool perHouse) const;

    // The collection rate of the months ending with lastMonth, oldest first: fee rows counted
    // in the month their period ends ([本次日期]); billed and settled as above.
    static std::vector<collection_rate::MonthRate> monthlyRates(TzavuriDMForm& dm, QDate lastMonth, int months);
    static std::vector<collection_rate::MonthRate> monthlyRates(Connection& conn, QDate lastMonth, int months);
    // What each building owes by age as of asOf, over every unpaid row (the per-building ageing
    // of compute() over all dates, without the rest of the report), on any connection: the
    // charts page reads it on a connection of its own.
    static std::vector<collection_rate::AgeingRow> buildingAgeing(Connection& conn, const QString& asOf);

private:
    void readAmounts();
    void readAgeing();

    TzavuriDMForm& dm_;
    collection_rate::Scope scope_;
    QString asOf_;
    std::vector<collection_rate::Line> byItem_, byBuilding_;
    collection_rate::Amounts total_;
    std::vector<collection_rate::AgeingRow> houses_, buildings_;
    std::array<std::unique_ptr<Dataset>, 4> lists_;
};
