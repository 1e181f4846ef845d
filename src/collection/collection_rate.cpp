/*
 * Works out, for a range of days and a scope, what was billed, settled, discounted and left
 * unpaid, and how old the unpaid part is. compute() stores the scope and runs two readers: one
 * adds up amounts and shares receipts' discounts into them, the other groups unpaid rows by house
 * and then by building. fillLists() copies those in-memory results to two work tables and opens
 * the four datasets over them, which the report fillers print. So the order is compute(),
 * fillLists(), then a report. The monthly rates and the static building ageing run on their own
 * and touch none of this state.
 */
#include "collection/collection_rate.h"

#include "books/fee_row_figures.h"
#include "collection/late_fee_totals.h"

#include "estate/estate_lookups.h"
#include "estate/house_facts.h"
#include "common/dates.h"
#include "storage/sql_helpers.h"
#include "reports/report_form.h"
#include "storage/dataset.h"
#include "storage/statement.h"
#include "storage/transaction.h"
#include "storage/zavuriDM.h"

#include <QHash>

#include <array>

#include <algorithm>
#include <map>
#include <tuple>

using namespace collection_rate;
using namespace fee_row_figures;

namespace collection_rate {

namespace {

// n / d rounded half away from zero; d > 0.
qint64 roundDiv(__int128 n, __int128 d) {
    // Adding d to twice the size of n before dividing by 2d rounds halves up, and the sign is put
    // back afterwards. 5 / 2 gives (10 + 2) / 4 = 3, and -5 / 2 gives -3.
    const __int128 q = (2 * (n < 0 ? -n : n) + d) / (2 * d);
    return qint64(n < 0 ? -q : q);
}

}  // namespace

QString Amounts::rateText() const {
    if (billed.fen() <= 0) return {};
    // The percentage is computed in hundredths and then printed through Money, which places the
    // two decimals. Billed 20000 fen with 300 outstanding gives 19700 * 10000 / 20000 = 9850,
    // shown as 98.50%. The 128-bit product keeps large sums from overflowing.
    const qint64 hundredths = roundDiv(__int128(billed.fen() - outstanding().fen()) * 10000, billed.fen());
    return Money::fromFen(hundredths).toString() + QLatin1Char('%');
}

Amounts& Amounts::operator+=(const Amounts& o) {
    billed += o.billed;
    settled += o.settled;
    discount += o.discount;
    return *this;
}

// Upper bounds are inclusive: 30 days falls in Days1To30 and 31 in Days31To90. The result is also
// used as an index into AgeingRow::ages, so the enumerators must stay in this order.
Age ageForDays(qint64 daysPast) {
    if (daysPast <= 0) return Age::NotDue;
    if (daysPast <= 30) return Age::Days1To30;
    if (daysPast <= 90) return Age::Days31To90;
    if (daysPast <= 180) return Age::Days91To180;
    if (daysPast <= 365) return Age::Days181To365;
    return Age::Over365;
}

// Listed in the order of Age, so a position here matches the same position in AgeingRow::ages. The
// texts are also column names in the SQL of the ageing lists and of fillLists(), so a renamed one
// must change there too.
const QStringList& ageColumns() {
    static const QStringList names = {QStringLiteral("未到期"),        QStringLiteral("逾期1至30天"),
                                      QStringLiteral("逾期31至90天"),  QStringLiteral("逾期91至180天"),
                                      QStringLiteral("逾期181至365天"), QStringLiteral("逾期365天以上")};
    return names;
}

const QStringList& ageCaptions() {
    static const QStringList names = {QStringLiteral("未到期"),   QStringLiteral("1-30天"),
                                      QStringLiteral("31-90天"),  QStringLiteral("91-180天"),
                                      QStringLiteral("181-365天"), QStringLiteral("365天以上")};
    return names;
}

Money AgeingRow::total() const {
    Money sum;
    for (const Money& m : ages) sum += m;
    return sum;
}

double MonthRate::percent() const {
    if (billed.fen() <= 0) return 0;
    // Rounded as an integer first, so only the last step is floating point: settled 10000 of
    // billed 30000 gives 3333, returned as 33.33.
    return double(roundDiv(__int128(settled.fen()) * 10000, billed.fen())) / 100.0;
}

}  // namespace collection_rate

namespace {

void bindScope(Statement& st, const Scope& s) {
    st.bind(QStringLiteral("day1"), s.fromDay);
    // The last day is bound with its final second, so a period ending on that day still counts
    // when its stored value carries a time.
    st.bind(QStringLiteral("time2"), s.toDay + QStringLiteral(" 23:59:59"));
    st.bind(QStringLiteral("xq"), s.estate);
    st.bind(QStringLiteral("ly"), s.building);
}

using Key = std::tuple<QString, QString, QString>;  // estate, building, item

}  // namespace

QStringList collection_rate::statementTexts() {
    return {QString::fromUtf8(kAmountsSql), QString::fromUtf8(kDiscountSql), QString::fromUtf8(kAgeingSql)};
}

QStringList collection_rate::chartStatementTexts() {
    return {QString::fromUtf8(kMonthsSql), QString::fromUtf8(kBuildingAgeingSql)};
}

// The position in both arrays is the position in lists_, which itemList() and the other getters
// rely on: items, buildings, ageing by building, ageing by house. Two lists share each work table
// and are told apart by 统计方式, whose values must match those fillLists() writes. The datasets are
// only created here, not opened.
CollectionRateReport::CollectionRateReport(TzavuriDMForm& dm) : dm_(dm) {
    const char* const sql[4] = {
        "select [费项名称],[应收金额],[实收金额],[优惠金额],[欠费金额],[收费率] from [临时收费率] "
        "where [统计方式]='费项' order by [编号]",
        "select [小区名称],[楼宇名称],[应收金额],[实收金额],[优惠金额],[欠费金额],[收费率] from [临时收费率] "
        "where [统计方式]='楼宇' order by [编号]",
        "select [小区名称],[楼宇名称],[户数],[未到期],[逾期1至30天],[逾期31至90天],[逾期91至180天],[逾期181至365天],"
        "[逾期365天以上],[欠费合计] from [临时欠费账龄] where [统计方式]='楼宇' order by [编号]",
        "select [小区名称],[楼宇名称],[门牌号],[业主姓名],[手机],[未到期],[逾期1至30天],[逾期31至90天],"
        "[逾期91至180天],[逾期181至365天],[逾期365天以上],[欠费合计] from [临时欠费账龄] "
        "where [统计方式]='房屋' order by [编号]",
    };
    const char* const names[4] = {"ADOQ_sfltjfx", "ADOQ_sfltjly", "ADOQ_qfzlly", "ADOQ_qfzlfw"};
    for (int i = 0; i < 4; ++i)
        lists_[i] = std::make_unique<Dataset>(dm_.mainADOC, QString::fromLatin1(names[i]), QString::fromUtf8(sql[i]));
}

// Defined here because the header only forward-declares Dataset, and unique_ptr needs the complete
// type to delete it.
CollectionRateReport::~CollectionRateReport() = default;

QStringList CollectionRateReport::estateChoices() const {
    return QStringList{kAllEstates}
           + estate_lookups::estateNames(dm_.mainADOC, estate_lookups::Order::ByCode);
}

QStringList CollectionRateReport::buildingChoices(const QString& estate) const {
    if (estate.isEmpty() || estate == kAllEstates)
        return QStringList{kAllBuildings}
               + estate_lookups::buildingNames(dm_.mainADOC, estate_lookups::Order::ByCode);
    return QStringList{kAllBuildings}
           + estate_lookups::buildingNamesOfEstateNamed(dm_.mainADOC, estate, estate_lookups::Order::ByCode);
}

// The scope and day are stored first because both readers take them from the members. The open
// lists are not refreshed; they keep the earlier result until fillLists() runs.
void CollectionRateReport::compute(const Scope& scope, const QString& asOf) {
    scope_ = scope;
    asOf_ = asOf;
    readAmounts();
    readAgeing();
}

namespace {

// Estate, building and item of a row as one key (a missing text counts as an empty one, as the
// lines are merged by their texts anyway), written over the last row's key in its own bytes.
void setGroupKey(QByteArray& key, const EngineCell* cells) {
    key.resize(0);
    for (int c = 0; c < 3; ++c) {
        // The zero byte between the parts keeps different triples apart: "ab" + "c" and "a" + "bc"
        // would otherwise make the same key. addUpAmounts() splits the key at it again.
        if (c > 0) key += '\0';
        if (cells[c].kind == EngineCell::Kind::Text) key.append(cells[c].bytes, cells[c].size);
    }
}

// The amounts per estate, building and item, added up row by row (see kAmountRowsSql).
std::vector<Line> addUpAmounts(Connection& conn, const Scope& scope, const char* rowsSql, qint64* rows) {
    struct Group {
        QByteArray key;
        qint64 billed = 0, settled = 0;
    };
    std::vector<Group> groups;
    QHash<QByteArray, int> byKey;
    // A small ring of indexes into groups, searched before the hash. Indexes are kept rather than
    // pointers because groups can reallocate as it grows.
    std::array<int, 8> recent{};  // the groups met last: a day's rows come a building's item at a time
    int recentCount = 0, nextRecent = 0;
    Statement st(conn, QString::fromUtf8(rowsSql));
    bindScope(st, scope);
    EngineCell cells[5];
    QByteArray key;
    qint64 read = 0;
    while (st.step()) {
        ++read;
        st.readCells(0, 5, cells);
        setGroupKey(key, cells);
        int at = -1;
        for (int r = 0; r < recentCount && at < 0; ++r)
            if (groups[size_t(recent[size_t(r)])].key == key) at = recent[size_t(r)];
        if (at < 0) {
            auto it = byKey.constFind(key);
            if (it == byKey.cend()) {
                at = int(groups.size());
                groups.push_back({key});
                byKey.insert(key, at);
            } else {
                at = it.value();
            }
            // Only a group missing from the ring is put in. Once eight are held, nextRecent wraps
            // from 7 to 0 and the entry that was put in earliest is overwritten; a hit does not
            // move an entry.
            recent[size_t(nextRecent)] = at;
            nextRecent = (nextRecent + 1) % int(recent.size());
            recentCount = std::min(recentCount + 1, int(recent.size()));
        }
        // A row whose amount is not an integer still counts in read and still creates its group,
        // so its line can appear with zero amounts.
        if (cells[3].kind != EngineCell::Kind::Integer) continue;
        groups[size_t(at)].billed += cells[3].integer;
        // The fifth cell is the paid mark: any non-zero integer makes the row's whole amount
        // settled as well as billed.
        if (cells[4].kind == EngineCell::Kind::Integer && cells[4].integer != 0) groups[size_t(at)].settled += cells[3].integer;
    }
    // The count covers every row stepped over, whether or not it had a usable amount, because
    // discountWayFor() weighs reading work and not money.
    if (rows) *rows = read;
    std::vector<Line> lines;
    for (const Group& g : groups) {
        const QList<QByteArray> parts = g.key.split('\0');
        Line l{QString::fromUtf8(parts.value(0)), QString::fromUtf8(parts.value(1)), QString::fromUtf8(parts.value(2)), {}};
        l.amounts.billed = Money::fromFen(g.billed);
        l.amounts.settled = Money::fromFen(g.settled);
        lines.push_back(std::move(l));
    }
    return lines;
}

}  // namespace

std::vector<Line> collection_rate::amountLines(Connection& conn, const Scope& scope, qint64* rows) {
    return addUpAmounts(conn, scope, kAmountRowsSql, rows);
}

QString collection_rate::amountRowsText() { return QString::fromUtf8(kAmountRowsSql); }

QStringList collection_rate::fileDiscountTexts() {
    return {QString::fromUtf8(kEveryDiscountSql), QString::fromUtf8(kDiscountFromRangeSql)};
}

// Looking a receipt up among the discounted ones costs under a microsecond a range row; reading
// the rows of every discounted receipt a few microseconds each (ten years of an estate with one
// receipt in twenty discounted: a month about 10 ms against 550 ms, the whole history 1.9 s against
// 0.6 s). A range holding up to an eighth of the history goes from its rows.
DiscountWay collection_rate::discountWayFor(Connection& conn, qint64 rangeRows) {
    // The highest row number stands in for the size of the history, which avoids counting it. With
    // 80000 as the highest, a range of 10000 rows still goes from the range and 10001 goes from
    // the receipts.
    return rangeRows <= fee_row_figures::highestRowNumber(conn) / 8 ? DiscountWay::FromRange : DiscountWay::FromReceipts;
}

void CollectionRateReport::readAmounts() {
    std::vector<Line> lines;
    if (dm_.mainADOC.isServer()) {
        // The server groups by hashing: it sends the few lines.
        Statement st(dm_.mainADOC, QString::fromUtf8(kAmountsSql));
        bindScope(st, scope_);
        while (st.step()) {
            Line l{st.value(0).toString(), st.value(1).toString(), st.value(2).toString(), {}};
            l.amounts.billed = Money::fromFen(st.value(3).toLongLong());
            l.amounts.settled = Money::fromFen(st.value(4).toLongLong());
            lines.push_back(std::move(l));
        }
        // The server takes the receipts' way because the range statement is for the file only.
        // Discounts come after the amounts in both branches, since addDiscounts() only fills in
        // lines that already exist.
        addDiscounts(dm_.mainADOC, scope_, DiscountWay::FromReceipts, lines);
    } else {
        qint64 rows = 0;
        lines = amountLines(dm_.mainADOC, scope_, &rows);
        addDiscounts(dm_.mainADOC, scope_, discountWayFor(dm_.mainADOC, rows), lines);
    }

    // The maps merge the fine lines twice, once by item over all buildings and once by building
    // over all items, and their sorted keys set the order of the printed lists. Both are built
    // from the same lines, so each adds up to total_.
    std::map<QString, Amounts> items;
    std::map<std::pair<QString, QString>, Amounts> buildings;
    total_ = {};
    for (const Line& l : lines) {
        items[l.item] += l.amounts;
        buildings[{l.estate, l.building}] += l.amounts;
        total_ += l.amounts;
    }
    byItem_.clear();
    for (const auto& [item, a] : items) byItem_.push_back({{}, {}, item, a});
    byBuilding_.clear();
    for (const auto& [key, a] : buildings) byBuilding_.push_back({key.first, key.second, {}, a});
}

// The statement must deliver a receipt's rows together, because a change of number closes the
// receipt. It also delivers the rows the receipt paid outside the scope, marked by the fourth
// column, as the proportions need the whole receipt.
void collection_rate::addDiscounts(Connection& conn, const Scope& scope, DiscountWay way, std::vector<Line>& lines) {
    struct Part {
        qint64 fen;
        bool inScope;
        Key key;
    };
    std::map<Key, Money> shares;
    // A discount of 100 fen over three rows of 100 fen gives each 10000 / 300 = 33, remainder 100.
    // That hands out 99, and the fen left goes to the first row: 34, 33, 33.
    auto share = [&shares](const std::vector<Part>& parts, qint64 discount) {
        __int128 whole = 0;
        for (const Part& p : parts) whole += std::max<qint64>(p.fen, 0);
        // Guards the divisions below against a zero total, and also lets the first call through,
        // made before any receipt was collected. Negative rows weigh nothing, so they receive no
        // share.
        if (whole <= 0 || discount <= 0) return;
        // Floors first, then the fen left over to the largest remainders (earlier rows first).
        std::vector<qint64> got(parts.size());
        std::vector<std::pair<__int128, size_t>> rest;
        qint64 given = 0;
        for (size_t i = 0; i < parts.size(); ++i) {
            const __int128 n = __int128(discount) * std::max<qint64>(parts[i].fen, 0);
            got[i] = qint64(n / whole);
            given += got[i];
            rest.push_back({n % whole, i});
        }
        // The sort must be stable so that equal remainders keep row order; otherwise the same
        // receipt could be split differently by the two ways of reading it.
        std::stable_sort(rest.begin(), rest.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        // One pass is enough: the fen left over are fewer than the rows with a remainder, so a row
        // of zero weight never gets one.
        for (size_t k = 0; given < discount && k < rest.size(); ++k, ++given) ++got[rest[k].second];
        // Shares of rows outside the scope are dropped only now, after the split. They are not
        // moved to the scope's rows, so a receipt paid half outside brings in only its inside
        // part.
        for (size_t i = 0; i < parts.size(); ++i)
            if (parts[i].inScope && got[i] != 0) shares[parts[i].key] += Money::fromFen(got[i]);
    };

    const char* sql = way == DiscountWay::FromRange ? kDiscountFromRangeSql : conn.isServer() ? kDiscountSql : kEveryDiscountSql;
    Statement st(conn, QString::fromUtf8(sql));
    bindScope(st, scope);
    QString receipt;
    qint64 discount = 0;
    std::vector<Part> parts;
    while (st.step()) {
        const QString number = st.value(0).toString();
        if (number != receipt) {
            share(parts, discount);
            parts.clear();
            receipt = number;
            discount = st.value(2).toLongLong();
        }
        parts.push_back({st.value(1).toLongLong(), st.value(3).toInt() != 0,
                         {st.value(4).toString(), st.value(5).toString(), st.value(6).toString()}});
    }
    // The last receipt has no following number to close it, so it is shared out here.
    share(parts, discount);

    // Lines are matched by their exact three texts; a share without a matching line is left out.
    // The discount is set rather than added, so a second run over the same lines would not double
    // it.
    for (Line& l : lines) {
        auto it = shares.find({l.estate, l.building, l.item});
        if (it != shares.end()) l.amounts.discount = it->second;
    }
}

namespace {

// The unpaid amounts of the scope per house and age as of asOf, in estate, building, house order.
std::vector<AgeingRow> readHouseAgeing(Connection& conn, const Scope& scope, const QString& asOf) {
    std::vector<AgeingRow> houses;
    Statement st(conn, QString::fromUtf8(kAgeingSql));
    bindScope(st, scope);
    st.bind(QStringLiteral("asof"), asOf);
    while (st.step()) {
        const QString estate = st.value(0).toString(), building = st.value(1).toString();
        const QString house = st.value(2).toString();
        // A new row starts when any of the three texts differs from the last row, which works only
        // while the statement keeps its order. The same house number under another building
        // therefore gets a row of its own.
        if (houses.empty() || houses.back().house != house || houses.back().building != building
            || houses.back().estate != estate)
            houses.push_back({estate, building, house, st.value(3).toString(), {}, {}});
        houses.back().ages[int(ageForDays(st.value(4).toLongLong()))] += Money::fromFen(st.value(5).toLongLong());
    }
    return houses;
}

// The houses' rows added up per building (they come in building order).
std::vector<AgeingRow> buildingsOf(const std::vector<AgeingRow>& houses) {
    std::vector<AgeingRow> buildings;
    for (const AgeingRow& r : houses) {
        // Each incoming row is one house owing, so counting rows gives houseCount. The comparison
        // looks only at the last building and relies on the order readHouseAgeing() hands over.
        if (buildings.empty() || buildings.back().estate != r.estate || buildings.back().building != r.building)
            buildings.push_back({r.estate, r.building, {}, {}, {}, {}});
        ++buildings.back().houseCount;
        for (int a = 0; a < kAgeCount; ++a) buildings.back().ages[a] += r.ages[a];
    }
    return buildings;
}

// Up to this many houses owing, their owners are looked up one by one.
constexpr size_t kOwnersLookedUpOneByOne = 2000;

}  // namespace

void CollectionRateReport::readAgeing() {
    houses_ = readHouseAgeing(dm_.mainADOC, scope_, asOf_);
    // Cleared before the early return, so a scope with nothing unpaid does not keep the buildings
    // of the previous compute().
    buildings_.clear();
    if (houses_.empty()) return;

    // The owner and mobile on the house record now: the person a reminder goes to.
    QHash<QString, std::pair<QString, QString>> owners;
    // Single lookups are used only for a limited number of houses that all have a number. One row
    // without a number, or more than 2000 houses, leads to reading all owners at once.
    const bool fewNumbered = houses_.size() <= kOwnersLookedUpOneByOne
                             && std::none_of(houses_.begin(), houses_.end(), [](const AgeingRow& r) { return r.house.isEmpty(); });
    if (fewNumbered) {
        // Each house by its number (unique), rather than every house of the estate read.
        HouseFactsReader read(dm_.mainADOC);
        for (const AgeingRow& r : houses_)
            if (const std::optional<HouseFacts> h = read.read(r.house))
                owners.insert(r.house, {h->owner.trimmed(), h->mobile.trimmed()});
    } else {
        for (const HouseFacts& h : house_facts::owners(dm_.mainADOC))
            owners.insert(h.number, {h.owner.trimmed(), h.mobile.trimmed()});
    }
    for (AgeingRow& r : houses_) {
        auto it = owners.constFind(r.house);
        if (it == owners.cend()) continue;
        // A blank owner on the house record leaves the name the ageing statement gave. The mobile
        // has no such fallback and is taken as it is, even blank. A house not found keeps the
        // statement's name and no mobile.
        if (!it->first.isEmpty()) r.owner = it->first;
        r.mobile = it->second;
    }
    buildings_ = buildingsOf(houses_);
}

std::vector<AgeingRow> CollectionRateReport::buildingAgeing(Connection& conn, const QString& asOf) {
    std::vector<AgeingRow> buildings;
    Statement st(conn, QString::fromUtf8(kBuildingAgeingSql));
    st.bind(QStringLiteral("asof"), asOf);
    while (st.step()) {
        buildings.push_back({st.value(0).toString(), st.value(1).toString(), {}, {}, {}, {}});
        buildings.back().houseCount = st.value(2).toInt();
        // Here the statement has already sorted the amounts into ages: columns 3 to 8 must follow
        // the order of Age. The other ageing path sorts them with ageForDays(), so a changed
        // boundary has to be changed in both.
        for (int a = 0; a < kAgeCount; ++a) buildings.back().ages[a] = Money::fromFen(st.value(3 + a).toLongLong());
    }
    return buildings;
}

// Adds up the building rows, so it matches the house rows they were made from. Only the ages are
// filled; houseCount stays 0 in the result.
AgeingRow CollectionRateReport::ageingTotal() const {
    AgeingRow t;
    for (const AgeingRow& b : buildings_)
        for (int a = 0; a < kAgeCount; ++a) t.ages[a] += b.ages[a];
    return t;
}

void CollectionRateReport::closeLists() {
    for (auto& ds : lists_) ds->close();
}

void CollectionRateReport::fillLists() {
    // The lists read the very tables that are emptied and refilled below, so they are closed first
    // and reopened only after the commit.
    closeLists();
    Connection& c = dm_.mainADOC;
    {
        Transaction tx(c);
        // Both tables are emptied whole, whatever the earlier scope was, so they hold one result
        // at a time.
        c.exec(QStringLiteral("delete from [临时收费率]"));
        c.exec(QStringLiteral("delete from [临时欠费账龄]"));
        Statement rate(c, QStringLiteral(
            "insert into [临时收费率] ([统计方式],[小区名称],[楼宇名称],[费项名称],[应收金额],[实收金额],[优惠金额],"
            "[欠费金额],[收费率]) values(:tjfs,:xq,:ly,:fx,:ys,:ss,:yh,:qf,:sfl)"));
        auto addRate = [&rate](const QString& how, const Line& l) {
            // One prepared statement serves every row, so it has to be reset before the next
            // values are bound.
            rate.reset();
            rate.bind(QStringLiteral("tjfs"), how);
            rate.bind(QStringLiteral("xq"), l.estate);
            rate.bind(QStringLiteral("ly"), l.building);
            rate.bind(QStringLiteral("fx"), l.item);
            // Amounts become doubles only here, after all adding was done in fen, so no rounding
            // error builds up in the sums.
            rate.bind(QStringLiteral("ys"), l.amounts.billed.toDouble());
            // 实收金额 is the amount after discount. Settled 10000 fen with 500 discount is written as
            // 95 here and 5 under 优惠金额, while the rate still counts the full 10000 as paid.
            rate.bind(QStringLiteral("ss"), l.amounts.collected().toDouble());
            rate.bind(QStringLiteral("yh"), l.amounts.discount.toDouble());
            rate.bind(QStringLiteral("qf"), l.amounts.outstanding().toDouble());
            rate.bind(QStringLiteral("sfl"), l.amounts.rateText());
            rate.exec();
        };
        // The insert gives no 编号, and the lists sort by it, so the order of these loops is meant
        // to be the order on screen. Item rows carry no estate or building, and building rows
        // carry no item.
        for (const Line& l : byItem_) addRate(QStringLiteral("费项"), l);
        for (const Line& l : byBuilding_) addRate(QStringLiteral("楼宇"), l);

        Statement age(c, QStringLiteral(
            "insert into [临时欠费账龄] ([统计方式],[小区名称],[楼宇名称],[门牌号],[业主姓名],[手机],[户数],[未到期],"
            "[逾期1至30天],[逾期31至90天],[逾期91至180天],[逾期181至365天],[逾期365天以上],[欠费合计]) "
            "values(:tjfs,:xq,:ly,:mph,:yzxm,:sj,:hs,:a0,:a1,:a2,:a3,:a4,:a5,:hj)"));
        auto addAge = [&age](const QString& how, const AgeingRow& r) {
            age.reset();
            age.bind(QStringLiteral("tjfs"), how);
            age.bind(QStringLiteral("xq"), r.estate);
            age.bind(QStringLiteral("ly"), r.building);
            age.bind(QStringLiteral("mph"), r.house);
            age.bind(QStringLiteral("yzxm"), r.owner);
            age.bind(QStringLiteral("sj"), r.mobile);
            // The count belongs to building rows, recognised by their empty house number; a house
            // row gets a null instead of a misleading 0.
            age.bind(QStringLiteral("hs"), r.house.isEmpty() ? QVariant(r.houseCount) : QVariant());
            // Builds the names a0 to a5, which the insert maps to the age columns in the order of
            // Age.
            for (int a = 0; a < kAgeCount; ++a) age.bind(QStringLiteral("a%1").arg(a), r.ages[a].toDouble());
            age.bind(QStringLiteral("hj"), r.total().toDouble());
            age.exec();
        };
        for (const AgeingRow& r : buildings_) addAge(QStringLiteral("楼宇"), r);
        for (const AgeingRow& r : houses_) addAge(QStringLiteral("房屋"), r);
        tx.commit();
    }
    for (auto& ds : lists_) ds->open();
}

std::vector<MonthRate> CollectionRateReport::monthlyRates(TzavuriDMForm& dm, QDate lastMonth, int months) {
    return monthlyRates(dm.mainADOC, lastMonth, months);
}

std::vector<MonthRate> CollectionRateReport::monthlyRates(Connection& conn, QDate lastMonth, int months) {
    std::vector<MonthRate> out;
    if (months <= 0 || !lastMonth.isValid()) return out;
    // Moved to the first of the month so that stepping by months cannot be cut short by a shorter
    // month. For 15 March 2024 and 3 months, last is 1 March and first is 1 January.
    const QDate last(lastMonth.year(), lastMonth.month(), 1);
    const QDate first = last.addMonths(-(months - 1));
    // The months are laid out beforehand, so one without any fee rows still appears, with zero
    // amounts, and a chart has no gaps.
    for (int i = 0; i < months; ++i) out.push_back({first.addMonths(i).toString(QStringLiteral("yyyy-MM")), {}, {}});
    Statement st(conn, QString::fromUtf8(kMonthsSql));
    st.bind(QStringLiteral("day1"), dateText(first));
    // The day before the next month's first is the last day of this one, whatever its length, leap
    // years included: 31 March in the example above.
    st.bind(QStringLiteral("day2"), dateText(last.addMonths(1).addDays(-1)) + QStringLiteral(" 23:59:59"));
    while (st.step()) {
        const QString month = st.value(0).toString();
        // The month text from the statement must have the same "yyyy-MM" form to match; a month
        // that is not in the list is ignored.
        for (MonthRate& m : out)
            if (m.month == month) {
                m.billed = Money::fromFen(st.value(1).toLongLong());
                m.settled = Money::fromFen(st.value(2).toLongLong());
            }
    }
    return out;
}

// A building chosen without an estate is printed alone, without naming an estate.
QString CollectionRateReport::scopeText() const {
    if (scope_.estate.isEmpty() && scope_.building.isEmpty()) return kAllEstates;
    QStringList parts;
    if (!scope_.estate.isEmpty()) parts << scope_.estate;
    if (!scope_.building.isEmpty()) parts << scope_.building;
    return parts.join(QLatin1Char(' '));
}

bool CollectionRateReport::fillRateReport(report::ReportForm& form, bool perBuilding) const {
    const Dataset* ds = perBuilding ? buildingList() : itemList();
    // Only checks that the list is open, not that it is current. The rows come from the work table
    // but the captions from the members, so fillLists() must have run after the latest compute()
    // for them to agree.
    if (!ds->isOpen()) return false;
    form.setDataset(ds);
    form.setTitle(perBuilding ? QStringLiteral("收费率统计报表（按楼宇）") : QStringLiteral("收费率统计报表（按费项）"));
    form.setCaptionValue(QStringLiteral("统计日期："), scope_.fromDay + QStringLiteral(" 至 ") + scope_.toDay);
    form.setCaptionValue(QStringLiteral("统计范围："), scopeText());
    form.setCaptionValue(QStringLiteral("打印日期："), todayText());
    form.setCaptionValue(QStringLiteral("合计收费率："), total_.rateText());
    // Late fees are fetched when the report is filled, not in compute(). They appear only as a
    // caption and do not enter the rate.
    const LateFeeTotals late = lateFeesInScope(dm_.mainADOC, scope_);
    form.setCaptionValue(QStringLiteral("滞纳金："), QStringLiteral("收取 %1 元，减免 %2 元").arg(late.collected.toString(),
                                                                                            late.waived.toString()));
    form.setRecordCount(ds->recordCount());
    // The building list has no 费项名称 column, so the first printed column is pointed at the building
    // name instead.
    if (perBuilding) form.setColumn(0, QStringLiteral("楼宇名称"), QStringLiteral("楼宇名称"));
    return true;
}

bool CollectionRateReport::fillAgeingReport(report::ReportForm& form, bool perHouse) const {
    const Dataset* ds = perHouse ? ageingHouseList() : ageingBuildingList();
    if (!ds->isOpen()) return false;
    form.setDataset(ds);
    form.setTitle(perHouse ? QStringLiteral("欠费账龄分析表（按户）") : QStringLiteral("欠费账龄分析表（按楼宇）"));
    form.setCaptionValue(QStringLiteral("截至日期："), asOf_);
    form.setCaptionValue(QStringLiteral("统计范围："), scopeText());
    form.setCaptionValue(QStringLiteral("打印日期："), todayText());
    form.setRecordCount(ds->recordCount());
    // The building list selects neither house number nor owner, so columns 1 and 2 are given the
    // estate and the number of houses owing.
    if (!perHouse) {
        form.setColumn(1, QStringLiteral("小区名称"), QStringLiteral("小区名称"));
        form.setColumn(2, QStringLiteral("户数"), QStringLiteral("户数"));
    }
    return true;
}
