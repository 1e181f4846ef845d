#pragma once
// Parking spaces without their widgets: the list ADODS_cwgl with its filters and row colours,
// adding and deleting spaces, selling or letting a free space and editing any space through the
// sale dialog's values. Opened from the owner dashboard, a sale or let records the shown house's
// number as the space's user and reopens the dashboard's ADOQ_cwglsyr.
#include "common/money.h"
#include "common/outcome.h"

#include <QDate>
#include <QString>
#include <QStringList>

class Dataset;
class TzavuriDMForm;

namespace parking {

inline const QString kFree = QStringLiteral("空闲");
inline const QString kSold = QStringLiteral("已售");
inline const QString kLet = QStringLiteral("已租");
inline const QString kAllStates = QStringLiteral("所有");

// "所有", "空闲", "已售", "已租".
const QStringList& stateChoices();

// "产权状况：" of the sale dialog.
inline const QString kPurchase = QStringLiteral("购买");
inline const QString kLease = QStringLiteral("租赁");
const QStringList& titleChoices();  // "购买", "租赁", "空闲"

inline const QString kSalePriceCaption = QStringLiteral("销售价格：");
inline const QString kRentCaption = QStringLiteral("月租价格：");

// The colour a row of the list is written in.
enum class RowColour { Black, Blue, Red };
// A let space is red once its end date has passed, blue while fewer than 10 days are left (the
// end day included), otherwise black; every other space is black.
RowColour rowColour(const QString& state, const QString& endDate, const QDate& day);

// The sale dialog's values.
struct SaleValues {
    QString spaceNumber;   // shown in the title line "车位编号："
    QString user;          // 使用人
    bool userEnabled = true;
    QString plate;         // 车牌号
    QString phone;         // 用户电话
    QString mobile;        // 手机号码
    QString startDate;     // "yyyy-MM-dd" or empty
    QString endDate;
    QString title = kPurchase;  // 产权状况
    QString priceCaption = kSalePriceCaption;
    Money price;
    QString address;       // 用户地址
    QString remarks;       // 备注
};

// The window TcwglForm and its two dialogs without widgets.
// The fields of "增加车位" (Number) and of the sale dialog that a refusal focuses.
enum class SpaceField { Number, User, Plate, StartDate, EndDate };

class ParkingList {
public:
    explicit ParkingList(TzavuriDMForm& dm) : dm_(dm) {}

    Dataset* list() const;
    // Opening from the menu (no house) or from the dashboard for a house number: the list open,
    // every space shown.
    void openWindow(const QString& houseNumber = {});
    void closeWindow();
    bool forHouse() const { return !house_.isEmpty(); }
    const QString& house() const { return house_; }

    // "车位状态：" changed (the number box is not applied).
    void filterByState(const QString& state);
    // "查询": the state and, when the trimmed text is not empty, 车位编号 containing it.
    void search(const QString& state, const QString& numberText);

    // "增加车位" "确定": a free space with the two asking prices. Focus SpaceField::Number. On success
    // the outcome carries the question "已成功录入车位资料！继续录入吗？".
    Outcome addSpace(const QString& number, Money salePrice, Money rentPrice);
    // "删除": stop when closed or empty, else the question.
    Outcome prepareDelete() const;
    void deleteCurrent();

    // "销售出租": only a free space; fills the dialog's values for a sale from today for 365 days.
    Outcome startSale(SaleValues* values);
    // "修改" (double click): any space, filled from its row.
    Outcome startEdit(SaleValues* values);
    // "产权状况：" changed in the dialog.
    void titleChanged(SaleValues* values) const;
    // The dialog's "确定": checks (unless "空闲") and writes the current space. A refusal focuses
    // its SpaceField.
    Outcome save(const SaleValues& values);

private:
    bool hasCurrent() const;

    TzavuriDMForm& dm_;
    QString house_;
};

}  // namespace parking
