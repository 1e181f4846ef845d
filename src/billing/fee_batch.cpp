#include "billing/fee_batch.h"

#include "common/audit_log.h"
#include "billing/working_values.h"
#include "common/current_operator.h"
#include "common/dates.h"
#include "common/money.h"
#include "common/charge_methods.h"
#include "storage/sql_helpers.h"
#include "storage/dataset.h"
#include "storage/statement.h"
#include "storage/transaction.h"
#include "storage/zavuriDM.h"

#include <QSet>

#include <cmath>
#include <limits>

namespace {

const QString kInsertWorkingRow = QStringLiteral(
    "insert into [临时物业费无表] ([所属小区],[所属楼宇],[门牌号],[业主姓名],[计费单位],[费项周期],[单价],"
    "[应交费用],[起收日期],[到期日期],[交费限期],[编号]) values(:ssxq,:ssly,:mph,:yzxm,:jfdw,:fxzq,:dj,"
    ":yjfy,:qsrq,:dqrq,:jfxq,:bh)");

const QString kInsertFeeRow = QStringLiteral(
    "insert into [物业费明细] ([所属小区],[所属楼宇],[门牌号],[业主姓名],[费项名称],[表编号],[计费单位],[费项周期],"
    "[单位价格],[上次读数],[本次读数],[本次用量],[应交费用],[上次日期],[本次日期],[交费限期],[档案名称],[记录人],"
    "[是否已缴],[交费日期],[单据编号])"
    " values(:ssxq,:ssly,:mph,:yzxm,:fxmc,:bbh,:jfdw,:fxzq,:dwjg,:scds,:bcds,:bcyl,:yjfy,:scrq,:bcrq,:jfxq,:damc,"
    ":jlr,:sfyj,:jfrq,:djbh)");

const QString kInsertLedger = QStringLiteral(
    "insert into [物业费档案] ([档案名称],[建档日期],[建档人],[费项名称],[费项类别],[备注])"
    " values(:damc,:jdrq,:jdr,:fxmc,:fxlb,:bz)");

const QString kLedgerExists = QStringLiteral("select * from [物业费档案] where [档案名称]=:damc");

QString textOf(Connection& conn, const QString& sql, const char* param, const QString& value) {
    Statement st(conn, sql);
    st.bind(QString::fromUtf8(param), value);
    const QVariant v = st.scalar();
    return v.isValid() ? v.toString() : QString();
}

QString buildingName(Connection& conn, const QString& code) {
    return textOf(conn, QStringLiteral("select [楼宇名称] from [楼宇信息] where [楼宇编号]=:lybh"), "lybh", code);
}

QString estateName(Connection& conn, const QString& code) {
    return textOf(conn, QStringLiteral("select [小区名称] from [小区信息] where [小区编号]=:xqbh"), "xqbh", code);
}

using working_values::numberOrZero;
using working_values::workingNumber;

std::optional<int> workingWhole(const QVariant& v) {
    const std::optional<double> d = workingNumber(v);
    if (!d || std::floor(*d) != *d || std::fabs(*d) > std::numeric_limits<int>::max()) return std::nullopt;
    return int(*d);
}

}  // namespace

FixedCharge fixedCharge(const QString& method, double floorArea, double usableArea, double price, int months) {
    double units = 1;
    if (method == fee_items::kByFloorArea)
        units = floorArea;
    else if (method == fee_items::kByUsableArea)
        units = usableArea;
    return {roundTo(units, 2), roundMoney(units * price * months)};
}

double fixedAmount(double units, int months, double price) { return roundMoney(units * months * price); }

FeeBatch::FeeBatch(TzavuriDMForm& dm) : dm_(dm) {}

Connection& FeeBatch::conn() const { return dm_.mainADOC; }

QStringList FeeBatch::feeItemNames() const {
    return readTexts(conn(), QStringLiteral("select [费项名称] from [费项信息]"));
}

QStringList FeeBatch::sharedItemNames() const {
    return readTexts(conn(), QStringLiteral("select [费项名称] from [费项信息] where [收费方式]=:sffs order by [费项编号]"),
                     {{"sffs", fee_items::kByUsage}});
}

QStringList FeeBatch::estateNames() const {
    return QStringList{scwyf_text::kChooseEstate} + readTexts(conn(), QStringLiteral("select [小区名称] from [小区信息]"));
}

void FeeBatch::prepare() {
    {
        Transaction t(conn());
        runSql(conn(), QStringLiteral("delete from [临时物业费无表]"));
        runSql(conn(), QStringLiteral("delete from [临时公摊费明细]"));
        t.commit();
    }
    dm_.ADODS_tmpwyfwb->close();
    dm_.ADODS_tmpwyfwb->open();
    dm_.ADODS_tmpgtfmx->close();
    dm_.ADODS_tmpgtfmx->open();
    category_.clear();
    resetItem();
    ledgerName_.clear();
    newLedger_ = false;
}

void FeeBatch::resetItem() {
    item_.clear();
    method_.clear();
    code_.clear();
    price_ = 0;
    months_ = 1;
}

void FeeBatch::emptyWorkTables(BatchKind kind) {
    Transaction t(conn());
    switch (kind) {
    case BatchKind::Fixed:
        runSql(conn(), QStringLiteral("delete from [临时物业费无表]"));
        break;
    case BatchKind::Metered:
        runSql(conn(), QStringLiteral("delete from [临时物业费有表]"));
        break;
    case BatchKind::Shared:
        runSql(conn(), QStringLiteral("delete from [临时公摊费]"));
        runSql(conn(), QStringLiteral("delete from [临时公摊费明细]"));
        break;
    }
    t.commit();
    if (kind == BatchKind::Shared) {
        dm_.ADODS_tmpgtf->close();
        dm_.ADODS_tmpgtf->open();
        dm_.ADODS_tmpgtfmx->clearFilter();
        dm_.ADODS_tmpgtfmx->close();
        dm_.ADODS_tmpgtfmx->open();
    } else {
        workingDataset()->close();
        workingDataset()->open();
    }
}

void FeeBatch::selectRoot(const QString& category) {
    category_ = category;
    resetItem();
    emptyWorkTables(kind());
}

void FeeBatch::selectItem(const QString& category, const QString& item) {
    category_ = category;
    resetItem();
    item_ = item;
    Statement st(conn(), QStringLiteral("select [收费方式],[单位价格],[费项编号],[收费周期(月)] from [费项信息]"
                                        " where [费项名称]=:fxmc"));
    st.bind(QStringLiteral("fxmc"), item);
    if (st.step()) {
        method_ = st.value(0).toString();
        price_ = numberOrZero(st.value(1));
        code_ = st.value(2).toString();
        const QVariant m = st.value(3);
        months_ = m.isValid() && !m.isNull() ? int(m.toLongLong()) : 1;
    }
    emptyWorkTables(kind());
}

bool FeeBatch::isCurrentItem(const QString& category, const QString& item) const {
    return !item_.isEmpty() && category == category_ && item == item_;
}

void FeeBatch::setEditLedger(const QString& ledgerName) {
    ledgerName_ = ledgerName;
    newLedger_ = false;
}

BatchKind FeeBatch::kind() const {
    if (category_ == scwyf_text::kSharedRoot) return BatchKind::Shared;
    return method_ == fee_items::kByUsage ? BatchKind::Metered : BatchKind::Fixed;
}

QString FeeBatch::captionText() const {
    if (item_.isEmpty()) return category_.isEmpty() ? scwyf_text::kFeeRoot : category_;
    return category_ + QStringLiteral("——>") + item_ + QStringLiteral("[单价:") + formatPrice(price_) +
           QStringLiteral("]");
}

bool FeeBatch::rowsEditable() const {
    return kind() == BatchKind::Fixed && (method_ == fee_items::kCustom || method_ == fee_items::kByFloorArea ||
                                          method_ == fee_items::kByUsableArea);
}

Dataset* FeeBatch::workingDataset() const {
    switch (kind()) {
    case BatchKind::Metered: return dm_.ADODS_tmpwyfyb;
    case BatchKind::Shared: return dm_.ADODS_tmpgtf;
    case BatchKind::Fixed: break;
    }
    return dm_.ADODS_tmpwyfwb;
}

bool FeeBatch::hasWorkingRows() const {
    const Dataset* ds = workingDataset();
    return ds->isOpen() && ds->recordCount() > 0;
}

Outcome FeeBatch::checkItemChosen() const {
    if (item_.isEmpty()) return Outcome::warning(scwyf_text::kChooseItem);
    return Outcome::success();
}

FeePeriod FeeBatch::defaultPeriod(const QString& buildingName) const {
    return proposePeriod(lastPeriodEnd(conn(), kind(), item_, buildingName), months_, today());
}

std::vector<FixedWorkingRow> FeeBatch::fixedRows(const FeePeriod& period, bool copyLast) const {
    std::vector<FixedWorkingRow> rows;
    // An item assigned to a building and to one of its houses as well bills that house once.
    QSet<QString> listed;
    auto add = [&](const QString& estate, const QString& building, const QString& house, const QString& owner,
                   double floorArea, double usableArea) {
        if (listed.contains(house)) return;
        listed.insert(house);
        const FixedCharge charge = fixedCharge(method_, floorArea, usableArea, price_, months_);
        FixedWorkingRow row{estate, building, house, owner, charge.units, months_, roundPrice(price_),
                            charge.amount, period, 0};
        if (copyLast) {
            Statement last(conn(), QStringLiteral("select [费项周期],[单位价格],[计费单位],[应交费用] from [物业费明细]"
                                                  " where [门牌号]=:mph and [费项名称]=:fxmc order by [编号] DESC"));
            last.bind(QStringLiteral("mph"), house);
            last.bind(QStringLiteral("fxmc"), item_);
            if (last.step()) {
                row.months = int(last.value(0).toLongLong());
                row.price = roundPrice(numberOrZero(last.value(1)));
                row.units = roundTo(numberOrZero(last.value(2)), 2);
                row.amount = roundMoney(numberOrZero(last.value(3)));
            }
        }
        rows.push_back(row);
    };

    // Building pass: every house with an owner in the buildings the item is assigned to.
    Statement buildings(conn(), QStringLiteral("select [楼宇编号],[小区编号] from [楼宇物业费] where [费项编号]=:fxbh"));
    buildings.bind(QStringLiteral("fxbh"), code_);
    while (buildings.step()) {
        const QString buildingCode = buildings.value(0).toString();
        const QString building = buildingName(conn(), buildingCode);
        const QString estate = estateName(conn(), buildings.value(1).toString());
        Statement houses(conn(), QStringLiteral("select [门牌号],[业主名称],[房屋面积],[使用面积] from [房屋信息]"
                                                " where [楼宇编号]=:lybh"));
        houses.bind(QStringLiteral("lybh"), buildingCode);
        while (houses.step()) {
            const QString owner = houses.value(1).toString();
            if (owner.isEmpty()) continue;
            add(estate, building, houses.value(0).toString(), owner, numberOrZero(houses.value(2)),
                numberOrZero(houses.value(3)));
        }
    }

    // House pass: the houses the item is assigned to one by one.
    Statement assigned(conn(), QStringLiteral("select [门牌号],[楼宇编号],[小区编号] from [房屋物业费]"
                                              " where [费项编号]=:fxbh"));
    assigned.bind(QStringLiteral("fxbh"), code_);
    while (assigned.step()) {
        const QString house = assigned.value(0).toString();
        Statement read(conn(), QStringLiteral("select [业主名称],[房屋面积],[使用面积] from [房屋信息] where [门牌号]=:mph"));
        read.bind(QStringLiteral("mph"), house);
        if (!read.step()) continue;
        const QString owner = read.value(0).toString();
        if (owner.isEmpty()) continue;
        add(estateName(conn(), assigned.value(2).toString()), buildingName(conn(), assigned.value(1).toString()), house,
            owner, numberOrZero(read.value(1)), numberOrZero(read.value(2)));
    }
    return rows;
}

void FeeBatch::fillFixed(const FeePeriod& period, bool copyLast) {
    const std::vector<FixedWorkingRow> rows = fixedRows(period, copyLast);
    {
        Transaction t(conn());
        runSql(conn(), QStringLiteral("delete from [临时物业费无表]"));
        Statement insert(conn(), kInsertWorkingRow);
        for (const FixedWorkingRow& r : rows) {
            insert.reset();
            insert.bind(QStringLiteral("ssxq"), r.estate);
            insert.bind(QStringLiteral("ssly"), r.building);
            insert.bind(QStringLiteral("mph"), r.house);
            insert.bind(QStringLiteral("yzxm"), r.owner);
            insert.bind(QStringLiteral("jfdw"), formatFixed(r.units, 2));
            insert.bind(QStringLiteral("fxzq"), QString::number(r.months));
            insert.bind(QStringLiteral("dj"), formatPrice(r.price));
            insert.bind(QStringLiteral("yjfy"), formatMoney(r.amount));
            insert.bind(QStringLiteral("qsrq"), r.dates.start);
            insert.bind(QStringLiteral("dqrq"), r.dates.end);
            insert.bind(QStringLiteral("jfxq"), r.dates.deadline);
            insert.bind(QStringLiteral("bh"), 0);
            insert.exec();
        }
        t.commit();
    }
    dm_.ADODS_tmpwyfwb->close();
    dm_.ADODS_tmpwyfwb->open();
    newLedger_ = true;
    ledgerName_.clear();
}

void FeeBatch::generateFixed(const FeePeriod& period) { fillFixed(period, false); }

void FeeBatch::copyLastFixed(const FeePeriod& period) { fillFixed(period, true); }

std::optional<FixedWorkingRow> FeeBatch::fixedWorkingRow(int i, Outcome* refusal) const {
    Dataset* ds = dm_.ADODS_tmpwyfwb;
    auto text = [&](const char* field) { return ds->value(i, QString::fromUtf8(field)).toString(); };
    const std::optional<double> units = workingNumber(ds->value(i, QStringLiteral("计费单位")));
    const std::optional<int> months = workingWhole(ds->value(i, QStringLiteral("费项周期")));
    const std::optional<double> price = workingNumber(ds->value(i, QStringLiteral("单价")));
    const FeePeriod dates{text("起收日期"), text("到期日期"), text("交费限期")};
    const QString bad = !units                 ? scwyf_text::kUnitsNotNumber
                        : !months              ? scwyf_text::kMonthsNotWhole
                        : !price               ? scwyf_text::kPriceNotNumber
                        : !isRealPeriod(dates) ? scwyf_text::kDateNotValid
                                               : QString();
    if (!bad.isEmpty()) {
        ds->moveTo(i);
        *refusal = Outcome::error(bad, scwyf_controls::kWorkGrid);
        return std::nullopt;
    }
    FixedWorkingRow r{text("所属小区"), text("所属楼宇"), text("门牌号"), text("业主姓名"),
                      roundTo(*units, 2), *months, roundPrice(*price), 0, dates,
                      ds->value(i, QStringLiteral("编号")).toLongLong()};
    r.amount = fixedAmount(r.units, r.months, r.price);
    *refusal = Outcome::success();
    return r;
}

std::vector<FixedWorkingRow> FeeBatch::readFixedWorkingRows(Outcome* refusal) const {
    std::vector<FixedWorkingRow> rows;
    for (int i = 0; i < dm_.ADODS_tmpwyfwb->recordCount(); ++i) {
        std::optional<FixedWorkingRow> r = fixedWorkingRow(i, refusal);
        if (!r) return {};
        rows.push_back(std::move(*r));
    }
    *refusal = Outcome::success();
    return rows;
}

Outcome FeeBatch::recompute() {
    if (!hasWorkingRows()) return Outcome::stop();
    if (kind() == BatchKind::Metered) return recomputeMetered();
    if (kind() == BatchKind::Shared) return recomputeMeters();
    Outcome refusal;
    const std::vector<FixedWorkingRow> rows = readFixedWorkingRows(&refusal);
    if (!refusal.ok) return refusal;
    Dataset* ds = dm_.ADODS_tmpwyfwb;
    const int amountCol = ds->fieldIndex(QStringLiteral("应交费用"));
    const int current = ds->currentIndex();
    try {
        Transaction t(conn());
        for (int i = 0; i < int(rows.size()); ++i) {
            const QString amount = formatMoney(rows[size_t(i)].amount);
            if (formatMoney(numberOrZero(ds->value(i, amountCol))) != amount) ds->setValue(i, amountCol, amount);
        }
        t.commit();
    } catch (...) {
        ds->reopen();
        throw;
    }
    ds->moveTo(current);
    return Outcome::success();
}

QString FeeBatch::defaultLedgerName(const QString& buildingName) const {
    const QString suffix = kind() == BatchKind::Shared ? QStringLiteral("gb")
                           : kind() == BatchKind::Metered ? QStringLiteral("yb")
                                                          : QStringLiteral("wb");
    return (kind() == BatchKind::Metered ? buildingName : QString()) + item_ + suffix + yymmdd(today());
}

QString FeeBatch::ledgerCategoryWord() const {
    return kind() == BatchKind::Shared ? scwyf_text::kCategoryShared : scwyf_text::kCategoryFee;
}

Outcome FeeBatch::checkLedgerName(const QString& name) const {
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty()) return Outcome::warning(scwyf_text::kLedgerNameEmpty, scwyf_controls::kLedgerName);
    if (hasRow(conn(), kLedgerExists, {{"damc", trimmed}}))
        return Outcome::warning(scwyf_text::kLedgerNameInUse, scwyf_controls::kLedgerName);
    return Outcome::success();
}

Outcome FeeBatch::save(const QString& ledgerName, const QString& remarks) {
    if (!hasWorkingRows()) return Outcome::stop();
    if (kind() != BatchKind::Fixed) return saveMeteredKinds(ledgerName, remarks);
    Outcome refusal;
    const std::vector<FixedWorkingRow> rows = readFixedWorkingRows(&refusal);
    if (!refusal.ok) return refusal;

    const QString name = newLedger_ ? ledgerName.trimmed() : ledgerName_;
    if (newLedger_) {
        const Outcome check = checkLedgerName(name);
        if (!check.ok) return check;
    }
    std::vector<FeeRowValues> feeRows;
    for (const FixedWorkingRow& r : rows)
        feeRows.push_back({r.estate, r.building, r.house, r.owner, QString(""), r.units, r.months, r.price, 1.0, 1.0,
                           r.units, r.amount, r.dates});
    {
        Transaction t(conn());
        writeLedgerAndRows(name, remarks, feeRows);
        runSql(conn(), QStringLiteral("delete from [临时物业费无表]"));
        t.commit();
    }
    ledgerName_ = name;
    dm_.ADODS_tmpwyfwb->close();
    dm_.ADODS_tmpwyfwb->open();
    return Outcome::success();
}

void FeeBatch::writeLedgerAndRows(const QString& name, const QString& remarks, const std::vector<FeeRowValues>& rows) {
    Money after;
    for (const FeeRowValues& r : rows) after += Money::fromDouble(r.amount);
    recordAudit(conn(), {audit_op::kLedgerSave, {}, name, newLedger_ ? Money() : unpaidLedgerTotal(conn(), name), after,
                         QStringLiteral("%1，%2行").arg(item_).arg(rows.size())});
    if (newLedger_) {
        runSql(conn(), kInsertLedger,
               {{"damc", name}, {"jdrq", todayText()}, {"jdr", currentOperator()}, {"fxmc", item_},
                {"fxlb", ledgerCategoryWord()}, {"bz", remarks.trimmed()}});
    } else {
        runSql(conn(), QStringLiteral("delete from [物业费明细] where [档案名称]=:damc and [是否已缴]=0"), {{"damc", name}});
    }
    Statement insert(conn(), kInsertFeeRow);
    for (const FeeRowValues& r : rows) {
        insert.reset();
        insert.bind(QStringLiteral("ssxq"), r.estate);
        insert.bind(QStringLiteral("ssly"), r.building);
        insert.bind(QStringLiteral("mph"), r.house);
        insert.bind(QStringLiteral("yzxm"), r.owner);
        insert.bind(QStringLiteral("fxmc"), item_);
        insert.bind(QStringLiteral("bbh"), r.meter);
        insert.bind(QStringLiteral("jfdw"), r.units);
        insert.bind(QStringLiteral("fxzq"), r.months);
        insert.bind(QStringLiteral("dwjg"), r.price);
        insert.bind(QStringLiteral("scds"), r.previous);
        insert.bind(QStringLiteral("bcds"), r.current);
        insert.bind(QStringLiteral("bcyl"), r.usage);
        insert.bind(QStringLiteral("yjfy"), r.amount);
        insert.bind(QStringLiteral("scrq"), r.dates.start);
        insert.bind(QStringLiteral("bcrq"), r.dates.end);
        insert.bind(QStringLiteral("jfxq"), r.dates.deadline);
        insert.bind(QStringLiteral("damc"), name);
        insert.bind(QStringLiteral("jlr"), currentOperator());
        insert.bind(QStringLiteral("sfyj"), false);
        insert.bind(QStringLiteral("jfrq"), QVariant());
        insert.bind(QStringLiteral("djbh"), QString(""));
        insert.exec();
    }
}

namespace {

struct DateColumns {
    const char* first;
    const char* second;
    const char* updateAll;
};

DateColumns dateColumns(BatchKind kind) {
    switch (kind) {
    case BatchKind::Metered:
        return {"上次日期", "本次日期",
                "update [临时物业费有表] set [上次日期]=:d1,[本次日期]=:d2,[交费限期]=:d3"};
    case BatchKind::Shared:
        return {"上次日期", "本次日期", "update [临时公摊费] set [上次日期]=:d1,[本次日期]=:d2,[交费限期]=:d3"};
    case BatchKind::Fixed: break;
    }
    return {"起收日期", "到期日期", "update [临时物业费无表] set [起收日期]=:d1,[到期日期]=:d2,[交费限期]=:d3"};
}

}  // namespace

std::optional<FeePeriod> FeeBatch::currentRowDates() const {
    const Dataset* ds = workingDataset();
    if (!ds->isOpen() || ds->recordCount() == 0) return std::nullopt;
    const DateColumns c = dateColumns(kind());
    auto text = [&](const char* f) { return ds->field(QString::fromUtf8(f)).toString().left(10); };
    return FeePeriod{text(c.first), text(c.second), text("交费限期")};
}

void FeeBatch::applyDates(const FeePeriod& dates, bool allRows) {
    Dataset* ds = workingDataset();
    if (!ds->isOpen() || ds->recordCount() == 0) return;
    const DateColumns c = dateColumns(kind());
    if (allRows) {
        runSql(conn(), QString::fromUtf8(c.updateAll), {{"d1", dates.start}, {"d2", dates.end}, {"d3", dates.deadline}});
        ds->reopen();
        ds->first();
        return;
    }
    ds->edit();
    ds->setField(QString::fromUtf8(c.first), dates.start);
    ds->setField(QString::fromUtf8(c.second), dates.end);
    ds->setField(QStringLiteral("交费限期"), dates.deadline);
    ds->post();
}

QString FeeBatch::reportClassName() const {
    switch (kind()) {
    case BatchKind::Metered: return QStringLiteral("TwyfybreportForm");
    case BatchKind::Shared: return QStringLiteral("TwyfgtfreportForm");
    case BatchKind::Fixed: break;
    }
    return QStringLiteral("TwyfwbreportForm");
}
