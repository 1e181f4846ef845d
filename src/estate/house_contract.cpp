/*
 * Supplies the fixed texts of a house's sale contract and stores an edited contract in the house
 * row. Input is checked before the database is touched, and a refusal carries the field to focus.
 * A successful save also marks the house as sold, which the caller's values cannot influence.
 */
#include "estate/house_contract.h"

#include "common/dates.h"
#include "common/money.h"
#include "estate/estate_datasets.h"
#include "estate/house_account.h"
#include "storage/dataset.h"
#include "storage/sql_helpers.h"
#include "storage/zavuriDM.h"


namespace {

const QString kVacant = QStringLiteral("空闲");
const QString kSold = QStringLiteral("已售");
const QString kBought = QStringLiteral("购买");

}  // namespace

// Estate "A", building "3", unit "2", floor "5" and number "501" give "A 3 2单元 5楼 501号".
QString houseAddressLine(const QString& estate, const QString& building, const QString& unit,
                         const QString& floor, const QString& houseNumber) {
    return estate + u' ' + building + u' ' + unit + QStringLiteral("单元 ") + floor + QStringLiteral("楼 ") +
           houseNumber + QStringLiteral("号");
}

// These texts are stored in the row as they stand and looked up again by text when a contract is
// shown, so rewording one here leaves existing rows without a matching entry.
QStringList useStates() { return {QStringLiteral("自用"), QStringLiteral("转租"), kVacant}; }

QStringList paymentTerms() {
    return {QStringLiteral("一次付清"), QStringLiteral("按揭贷款"), QStringLiteral("分期付款"),
            QStringLiteral("其它")};
}

Outcome saveContract(TzavuriDMForm& dm, const ContractValues& v) {
    const QString name = v.name.trimmed();
    if (name.isEmpty()) return Outcome::error(QStringLiteral("姓名不能为空！"), ContractField::ContractOwner);
    // A blank amount is accepted and keeps the default Money value; text that does not parse is
    // refused.
    Money amount;
    if (!v.amount.trimmed().isEmpty()) {
        const auto parsed = Money::parse(v.amount);
        if (!parsed) return Outcome::error(QStringLiteral("请输入正确的合同金额！"), ContractField::ContractAmount);
        amount = *parsed;
    }
    const auto date = parseDateText(v.contractDate.trimmed());
    if (!date) return Outcome::error(QStringLiteral("请输入正确的合同日期！"), ContractField::ContractDate);

    Dataset* sales = ADODS_xsxx(dm);
    // The sales list is closed around the update and opened again if it was open before, so a
    // window showing it gets its rows back, read after the change.
    const bool salesOpen = sales->isOpen();
    sales->close();
    const int changed = runSql(dm.mainADOC,
           QStringLiteral("update [房屋信息] set [当前状态]=:dqzt,[使用状态]=:syzt,[付款方式]=:fkfs,[合同编号]=:htbh,"
                          "[业主名称]=:yzmc,[电话]=:dh,[手机]=:sj,[合同金额]=:htje,[合同日期]=:htrq,"
                          "[身份证号]=:sfzh,[产权状况]=:cqzk,[销售备注]=:xsbz where [门牌号]=:mph"),
           {{"dqzt", kSold}, {"syzt", v.useState.trimmed()}, {"fkfs", v.paymentTerms.trimmed()},
            {"htbh", v.contractNo.trimmed()}, {"yzmc", name}, {"dh", v.phone.trimmed()},
            {"sj", v.mobile.trimmed()}, {"htje", amount.toDouble()}, {"htrq", dateText(*date)},
            {"sfzh", v.idNumber.trimmed()}, {"cqzk", kBought}, {"xsbz", v.remarks.trimmed()},
            {"mph", v.houseNumber}});
    if (salesOpen) sales->open();
    // No row matched the house number, so the house is gone. The check comes after the reopening,
    // so the list is restored in this case too.
    if (changed == 0) return Outcome::error(kHouseGoneMessage);
    return Outcome::success();
}
