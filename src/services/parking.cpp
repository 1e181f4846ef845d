/*
 * Keeps the rules for parking spaces on top of one dataset and its current row. A dialog's values
 * are filled by startSale or startEdit, adjusted by titleChanged when the title changes, and
 * written back by save, so the current row must stay the same from start to save. The house number
 * stored by openWindow decides whether the user is preset and whether the dashboard's own query is
 * rerun after a save.
 */
#include "services/parking.h"

#include "common/dates.h"
#include "common/text_match.h"
#include "services/services_datasets.h"
#include "storage/sql_helpers.h"
#include "storage/dataset.h"
#include "storage/zavuriDM.h"

#include <QVariant>

namespace parking {

const QStringList& stateChoices() {
    static const QStringList k{kAllStates, kFree, kSold, kLet};
    return k;
}

const QStringList& titleChoices() {
    static const QStringList k{kPurchase, kLease, kFree};
    return k;
}

// Counts the days from the given day to the end date. With 2024-05-01 as the day, an end of
// 2024-04-30 gives -1 and red, 2024-05-01 gives 0 and blue, 2024-05-10 gives 9 and still blue, and
// 2024-05-11 gives 10 and black.
RowColour rowColour(const QString& state, const QString& endDate, const QDate& day) {
    if (state != kLet) return RowColour::Black;
    // Only the first ten characters, the yyyy-MM-dd part, are parsed, so a time after the date
    // does no harm. An empty or unreadable end date leaves the row black.
    const auto end = parseDateText(endDate.left(10));
    if (!end) return RowColour::Black;
    const qint64 left = day.daysTo(*end);
    if (left < 0) return RowColour::Red;
    if (left < 10) return RowColour::Blue;
    return RowColour::Black;
}

namespace {

QString text(const Dataset* ds, const char* field) { return ds->field(QString::fromUtf8(field)).toString(); }

Money moneyField(const Dataset* ds, const char* field) {
    return Money::fromDouble(ds->field(QString::fromUtf8(field)).toDouble());
}

// An empty date box becomes a null value instead of empty text, so a freed space ends up without
// dates.
QVariant dateOrNull(const QString& date) {
    const QString t = date.trimmed();
    return t.isEmpty() ? QVariant() : QVariant(t);
}

}  // namespace

Dataset* ParkingList::list() const { return ADODS_cwgl(dm_); }

// The house number is replaced on every opening. An opening from the menu passes none and so ends
// the house mode left by an earlier dashboard opening.
void ParkingList::openWindow(const QString& houseNumber) {
    house_ = houseNumber;
    Dataset* ds = list();
    ds->close();
    ds->clearFilter();
    ds->open();
}

void ParkingList::closeWindow() {
    list()->clearFilter();
    list()->close();
}

// Guards the methods that work on the current row. The open check comes first, so a closed dataset
// is not asked for its count.
bool ParkingList::hasCurrent() const {
    const Dataset* ds = list();
    return ds->isOpen() && ds->recordCount() > 0;
}

void ParkingList::filterByState(const QString& state) { search(state, {}); }

// Replaces the previous filter instead of narrowing it further, and opens the list if it was
// closed. With "所有" or an empty state and a blank number no filter is set, so every space shows.
void ParkingList::search(const QString& state, const QString& numberText) {
    Dataset* ds = list();
    if (!ds->isOpen()) ds->open();
    ds->clearFilter();
    const bool anyState = state.isEmpty() || state == kAllStates;
    const QString number = numberText.trimmed();
    if (anyState && number.isEmpty()) return;
    // The columns are looked up once here, not for each row.
    const int stateCol = ds->fieldIndex(QStringLiteral("当前状态"));
    const int numberCol = ds->fieldIndex(QStringLiteral("车位编号"));
    // The filter outlives this call, so it captures by value; capturing by reference would leave
    // it with dangling locals. Both conditions must hold: "已租" with " 12 " keeps let spaces whose
    // number contains 12.
    ds->setFilter([=](const Dataset&, const Dataset::Row& row) {
        if (!anyState && row.at(stateCol).toString() != state) return false;
        return number.isEmpty() || containsTypedText(row.at(numberCol).toString(), number);
    });
}

// A new space starts as "空闲" with empty user data, a zero price and null dates. The insert
// bypasses the dataset, which is why the list is closed before it and opened after it to read the
// new row.
Outcome ParkingList::addSpace(const QString& number, Money salePrice, Money rentPrice) {
    const QString n = number.trimmed();
    if (n.isEmpty()) return Outcome::error(QStringLiteral("车位编号不能为空！"), SpaceField::Number);
    Dataset* ds = list();
    ds->close();
    runSql(dm_.mainADOC,
           QStringLiteral("insert into [车位管理] ([车位编号],[当前状态],[预售价格],[预租价格],[使用人],[车牌号],"
                          "[用户电话],[手机号码],[售价/租价],[起始使用日],[使用到期日],[用户地址],[备注]) "
                          "values(:cwbh,:dqzt,:ysjg,:yzjg,:syr,:cph,:yhdh,:sjhm,:sjzj,:qsr,:dqr,:yhdz,:bz)"),
           {{"cwbh", n}, {"dqzt", kFree}, {"ysjg", salePrice.toDouble()}, {"yzjg", rentPrice.toDouble()},
            {"syr", QString()}, {"cph", QString()}, {"yhdh", QString()}, {"sjhm", QString()},
            {"sjzj", 0.0}, {"qsr", QVariant()}, {"dqr", QVariant()}, {"yhdz", QString()}, {"bz", QString()}});
    ds->open();
    // The outcome is ok and still carries a message, because the caller has to ask whether to go
    // on adding.
    return {true, MessageIcon::Question, QStringLiteral("已成功录入车位资料！继续录入吗？"), {}};
}

Outcome ParkingList::prepareDelete() const {
    if (!hasCurrent()) return Outcome::stop();
    return {true, MessageIcon::Question, QStringLiteral("删除后将不能恢复！真的要删除？"), {}};
}

// Checks for a row again, since the confirmation is asked between prepareDelete and this call.
void ParkingList::deleteCurrent() {
    if (hasCurrent()) list()->remove();
}

// The values are built in a local and copied out at the end, so a refusal leaves the caller's
// struct untouched.
Outcome ParkingList::startSale(SaleValues* values) {
    if (!hasCurrent()) return Outcome::stop();
    const Dataset* ds = list();
    if (text(ds, "当前状态") != kFree) return Outcome::warning(QStringLiteral("此车位已经出租或销售！"));
    SaleValues v;
    v.spaceNumber = text(ds, "车位编号");
    v.title = kPurchase;
    v.priceCaption = kSalePriceCaption;
    v.price = moneyField(ds, "预售价格");
    v.startDate = dateText(today());
    // Adds 365 days, not a calendar year: 2023-03-01 gives 2024-02-29.
    v.endDate = dateText(today().addDays(365));
    if (forHouse()) {
        v.user = house_;
        // The dashboard's house is fixed as the user, so the box is locked as well as filled.
        v.userEnabled = false;
    }
    *values = v;
    return Outcome::success();
}

// Takes the agreed price from "售价/租价", where startSale proposes the asking price. A free space can
// be edited too: it gets the title "空闲" and the sale price caption.
Outcome ParkingList::startEdit(SaleValues* values) {
    if (!hasCurrent()) return Outcome::stop();
    const Dataset* ds = list();
    const QString state = text(ds, "当前状态");
    SaleValues v;
    v.spaceNumber = text(ds, "车位编号");
    v.user = text(ds, "使用人");
    v.plate = text(ds, "车牌号");
    v.phone = text(ds, "用户电话");
    v.mobile = text(ds, "手机号码");
    v.address = text(ds, "用户地址");
    v.remarks = text(ds, "备注");
    v.title = state == kSold ? kPurchase : state == kLet ? kLease : kFree;
    v.priceCaption = state == kLet ? kRentCaption : kSalePriceCaption;
    v.price = moneyField(ds, "售价/租价");
    v.startDate = text(ds, "起始使用日").left(10);
    v.endDate = text(ds, "使用到期日").left(10);
    *values = v;
    return Outcome::success();
}

// Choosing purchase or lease loads that asking price from the current row and overwrites whatever
// price was entered. Choosing "空闲" empties the user data, dates and price, so that save then
// stores a space without a user; the space number and the price caption stay.
void ParkingList::titleChanged(SaleValues* v) const {
    if (!hasCurrent()) return;
    const Dataset* ds = list();
    if (v->title == kPurchase) {
        v->priceCaption = kSalePriceCaption;
        v->price = moneyField(ds, "预售价格");
    } else if (v->title == kLease) {
        v->priceCaption = kRentCaption;
        v->price = moneyField(ds, "预租价格");
    } else {
        v->user.clear();
        v->plate.clear();
        v->phone.clear();
        v->mobile.clear();
        v->address.clear();
        v->remarks.clear();
        v->startDate.clear();
        v->endDate.clear();
        v->price = Money();
    }
}

// Checks everything before edit() is called, so a refusal never leaves the row in edit state.
// Freeing a space skips the checks, as its boxes are expected to be empty.
Outcome ParkingList::save(const SaleValues& v) {
    if (!hasCurrent()) return Outcome::stop();
    const QString user = v.user.trimmed();
    if (v.title != kFree) {
        if (user.isEmpty()) return Outcome::warning(QStringLiteral("请填写使用人！"), SpaceField::User);
        if (v.plate.trimmed().isEmpty())
            return Outcome::warning(QStringLiteral("请填写车牌号！"), SpaceField::Plate);
        if (v.startDate.trimmed().isEmpty())
            return Outcome::warning(QStringLiteral("请填写起始日期！"), SpaceField::StartDate);
        if (v.endDate.trimmed().isEmpty())
            return Outcome::warning(QStringLiteral("请填写到期日期！"), SpaceField::EndDate);
        // The start date is tested first, so if both texts are equal and unreadable the refusal
        // points at the start date.
        for (const QString& d : {v.startDate.trimmed(), v.endDate.trimmed()})
            if (!parseDateText(d))
                return Outcome::warning(QStringLiteral("日期格式不正确！"),
                                        d == v.startDate.trimmed() ? SpaceField::StartDate : SpaceField::EndDate);
    }
    Dataset* ds = list();
    ds->edit();
    ds->setField(QStringLiteral("使用人"), user);
    ds->setField(QStringLiteral("车牌号"), v.plate.trimmed());
    ds->setField(QStringLiteral("用户电话"), v.phone.trimmed());
    ds->setField(QStringLiteral("手机号码"), v.mobile.trimmed());
    ds->setField(QStringLiteral("起始使用日"), dateOrNull(v.startDate));
    ds->setField(QStringLiteral("使用到期日"), dateOrNull(v.endDate));
    ds->setField(QStringLiteral("当前状态"), v.title == kPurchase ? kSold : v.title == kLease ? kLet : kFree);
    ds->setField(QStringLiteral("售价/租价"), v.price.toDouble());
    ds->setField(QStringLiteral("用户地址"), v.address.trimmed());
    ds->setField(QStringLiteral("备注"), v.remarks.trimmed());
    // A failed post must not leave the row half edited. The edit is cancelled and the error goes
    // on to the caller.
    try {
        ds->post();
    } catch (...) {
        ds->cancel();
        throw;
    }
    // Runs only after a successful post, so the dashboard's query reads the stored row. The query
    // has to be closed and reopened for the new parameter to take effect.
    if (forHouse()) {
        Dataset* mine = ADOQ_cwglsyr(dm_);
        mine->close();
        // A space freed here has no user any more: the house's own list is shown again rather
        // than every free space.
        mine->setParam(QStringLiteral("syr"), user.isEmpty() ? house_ : user);
        mine->open();
    }
    return Outcome::success();
}

}  // namespace parking
