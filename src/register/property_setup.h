#pragma once
// The logic of the property-setup window "房产设置" and its four dialogs: the lookup lists,
// estates, buildings and houses. It holds the window's state (current lookup list) and runs
// every save, delete and search against the data module; the forms only bind controls.
//
// Every operation that writes more than one statement runs in one transaction: a failure
// leaves the register as it was and the error reaches the caller.
#include "common/outcome.h"

#include <QString>
#include <QStringList>

class Dataset;
class TzavuriDMForm;

enum class EditMode { Add, Edit };

// The dialogs' fields: an outcome names the one to focus.
enum class PropertyField {
    // TcsszForm
    LookupText,
    // TxqxxForm
    EstateCode,
    EstateName,
    EstateBuildings,
    EstateHouses,
    EstateAddress,
    EstateRemarks,
    // TlyxxForm
    BuildingCode,
    BuildingName,
    BuildingEstate,
    BuildingStructure,
    BuildingUnits,
    BuildingFloors,
    BuildingHouses,
    BuildingRemarks,
    // TfwxxForm
    HouseNumber,
    HouseState,
    HouseEstate,
    HouseBuilding,
    HouseUnit,
    HouseFloor,
    HouseLayout,
    HouseOrientation,
    HouseArea,
    HouseUsableArea,
    HouseRemarks,
};

// The boxes of the estate dialog, as typed.
struct EstateValues {
    QString code, name, buildingCount, houseCount, address, remarks;
};

// The controls of the building dialog: texts of the boxes and of the chosen list entries.
struct BuildingValues {
    QString code, name, estateName, structure, units, floors, houses, remarks;
};

// The controls of the house dialog.
struct HouseValues {
    QString houseNumber, state, estateName, buildingName, unit, floor, layout, orientation;
    QString area, usableArea, remarks;
};

class PropertySetup {
public:
    explicit PropertySetup(TzavuriDMForm& dm);

    TzavuriDMForm& dm() const { return dm_; }

    // Opening: the four lookup lists, the building, house and estate grids (unfiltered),
    // current lookup list 0. Closing closes them all and drops the filters.
    void openWindow();
    void closeWindow();

    // ---- Lookup lists (0 房屋结构, 1 房屋户型, 2 房屋朝向, 3 收费方式, in tree order)
    static QStringList lookupNames();
    Dataset* lookupDataset(int kind) const;
    int lookupKind() const { return lookupKind_; }
    void selectLookup(int kind);  // out-of-range kinds are ignored
    Dataset* currentLookup() const { return lookupDataset(lookupKind_); }
    // The current list is open and has rows (edit and delete need a current row).
    bool hasLookupRow() const;
    QString currentLookupText() const;
    // Appends (Add) or replaces the current row's text (Edit) in the list of that kind.
    Outcome saveLookupItem(int kind, EditMode mode, const QString& text);
    // Deletes the current row of the current list at once; false when the list is empty.
    bool deleteLookupItem();

    // ---- Estates (grid ADODS_xqxx)
    Dataset* estates() const;
    bool currentEstate(EstateValues* out) const;
    // Validates in order, writes, refreshes the grids. Empty counts in v become "0".
    Outcome saveEstate(EditMode mode, EstateValues& v);
    // Stop when there are no estates, the warning when buildings use it, else the question.
    Outcome prepareDeleteEstate() const;
    void deleteEstate(const QString& code);

    // ---- Buildings (grid ADODS_lyxx)
    Dataset* buildings() const;
    QStringList estateNames() const;
    QStringList structureNames() const;
    bool currentBuilding(BuildingValues* out) const;
    Outcome saveBuilding(EditMode mode, const BuildingValues& v);
    // Stop when empty; the refusal when its houses have money records; else the question.
    Outcome prepareDeleteBuilding() const;
    // Deletes the building, its houses, both fee-assignment tables' rows and the unpaid fee
    // rows that carry its estate's and its name, in one transaction. Refused, with nothing
    // deleted, while any of its houses has paid fee rows, receipts or other-charge receipts:
    // those are the record of money taken.
    Outcome deleteBuilding(const QString& code, const QString& name);
    void searchBuildings(const QString& text);

    // ---- Houses (grid ADODS_fwxx)
    Dataset* houses() const;
    QStringList buildingNamesOf(const QString& estateName) const;
    QStringList layoutNames() const;
    QStringList orientationNames() const;
    static QStringList houseStates();  // "空闲", "已售"
    bool currentHouse(HouseValues* out) const;
    // Empty area boxes in v become "0".
    Outcome saveHouse(EditMode mode, HouseValues& v);
    // Stop when empty; the refusal when the house has money records; else the question.
    Outcome prepareDeleteHouse() const;
    // Deletes the house with its fee assignments, readings, meter memberships and unpaid fee
    // rows, in one transaction. Refused, with nothing deleted, while the house has paid fee
    // rows, receipts or other-charge receipts. Its prepayment rows always stay.
    Outcome deleteHouse(const QString& houseNumber);
    void searchHouses(const QString& text);

private:
    QStringList lookupTexts(int kind) const;
    // The refusal of a delete while the houses (a house number, or every house of a building
    // code) hold money records; success when they hold none.
    Outcome moneyRecordsRefusal(const QString& houseNumber, const QString& buildingCode) const;
    void refreshEstates();
    void refreshBuildings();
    void refreshHouses();

    TzavuriDMForm& dm_;
    int lookupKind_ = 0;
};

// Messages of the property-setup window.
namespace fcsz_messages {
inline const QString kDeleteEstateQuestion = QStringLiteral("确定要删除此小区？");
inline const QString kDeleteBuildingQuestion =
    QStringLiteral("此楼宇所属的房屋及业主信息将一起删除！真的要删除吗？");
inline const QString kDeleteHouseQuestion =
    QStringLiteral("此房屋的物业费明细及其它帐务将一并删除！真的要删除吗？");
// A building or house that holds the record of money taken is never deleted.
inline const QString kBuildingHasMoneyRecords =
    QStringLiteral("此楼宇的房屋有已缴费用%1条、收款单%2张、其它收费单%3张，不能删除！");
inline const QString kHouseHasMoneyRecords =
    QStringLiteral("此房屋有已缴费用%1条、收款单%2张、其它收费单%3张，不能删除！");
}  // namespace fcsz_messages
