#pragma once
// A house's own meters: which metered fee items it pays and the starting readings of them,
// kept in 费项当前读数 with at most one row per house and item.
//
// The move-in dialog of the register uses this through HouseReadings: prepare() fills the
// work table 临时住户表读数 (dataset ADODS_tmpzhbds) for the house, the dialog TinitbdsForm
// lets the operator edit its 当前表读数 column, and save() stores the readings.
#include "common/unit_price.h"
#include "common/outcome.h"

#include <QString>

#include <vector>

class Dataset;
class TzavuriDMForm;

struct MeteredItem {
    QString code;    // 费项编号
    QString name;    // 费项名称
    QString method;  // 收费方式 (always "按使用量")
    UnitPrice price;
    int months = 1;
};

// The metered items ("按使用量") the house pays: its building's first, then its own, in the
// order of the assignment tables. An item assigned both to the building and to the house is
// listed once.
std::vector<MeteredItem> meteredItemsOfHouse(TzavuriDMForm& dm, const QString& houseNumber,
                                             const QString& buildingCode);

// The field a refused save focuses: the list of readings.
enum class ReadingsField { List };

namespace initbds_messages {
// Shown when a reading in the list is not a number; %1 is the item's name.
inline const QString kReadingInvalid = QStringLiteral("“%1”的当前表读数必须是数字！");
inline const QString kNote =
    QStringLiteral("注：将光标定位到“当前表读数”列，可以直接修改此主业的仪表读数！");
}  // namespace initbds_messages

class HouseReadings {
public:
    explicit HouseReadings(TzavuriDMForm& dm);

    Dataset* workTable() const;  // ADODS_tmpzhbds
    const QString& houseNumber() const { return houseNumber_; }

    // Fills 临时住户表读数 with the house's metered items and their stored readings (0 where
    // none is stored) and opens the work table at its first row.
    void prepare(const QString& houseNumber);
    // Converts every reading of the work table; a reading that is not a number stops the save
    // with nothing written. Otherwise, in one transaction, the house's stored readings are
    // replaced by one row per listed item, and the work table is closed.
    Outcome save();
    // Closes the work table; the stored readings stay.
    void cancel();

private:
    TzavuriDMForm& dm_;
    QString houseNumber_;
};
