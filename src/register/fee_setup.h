#pragma once
// The logic of the fee-item window "费项设置": the list of fee items and its dialog, the
// assignment of items to buildings and houses through the work table 临时房屋物业费, the
// list of metered items and the unit-price dialog. The forms only bind controls to it.
//
// Every operation that writes more than one statement runs in one transaction: a failure
// leaves the item list and the assignments as they were and the error reaches the caller.
#include "common/charge_methods.h"
#include "common/outcome.h"
#include "common/unit_price.h"
#include "estate/house_tree.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class Dataset;
class TzavuriDMForm;

// Asks an OK/Cancel question; true on OK.
using AskOkCancel = std::function<bool(const QString& question)>;


// The fields of the item dialog (and of 修改单价) that an outcome may focus.
enum class FeeItemField {
    ItemCode,
    ItemName,
    ItemMethod,
    ItemPrice,
    ItemPeriod,
    NewPrice,  // TxgdjForm
};

namespace fxsz_messages {
inline const QString kCodeEmpty = QStringLiteral("费项编号不能为空！");
inline const QString kNameEmpty = QStringLiteral("费项名称不能为空！");
inline const QString kPriceMissing = QStringLiteral("请输入单位价格！");
inline const QString kDuplicateCode = QStringLiteral("重复的费项编号！");
inline const QString kDuplicateName = QStringLiteral("重复的费项名称！");
inline const QString kDeleteQuestion = QStringLiteral("删除后将不能恢复！真的要删除？");
inline const QString kChooseNode = QStringLiteral("选择楼宇或房屋进行设置！");
inline const QString kSharedItem =
    QStringLiteral("此物业费项是当前楼宇共有的费项，不能对此费项进行取消操作！");
inline const QString kResetQuestion = QStringLiteral("此楼宇所属房屋的物业费设置将被清空！真的要清空吗？");
inline const QString kSaved = QStringLiteral("物业费设置保存成功！");
inline const QString kNotCustom = QStringLiteral("非自定义类型的物业费不能修改单价！");
inline const QString kCaptionNone = QStringLiteral("要缴纳的物业费");
inline const QString kNoteBuilding =
    QStringLiteral("注：下面数据表中列示的为所有物业费项，选择保存后将作用于当前楼宇所有的房屋。");
inline const QString kNoteHouse = QStringLiteral("注：不能对当前楼宇所属房屋共有的物业费项进行取消操作。");
}  // namespace fxsz_messages

// The controls of the item dialog as the operator left them.
struct FeeItemValues {
    QString code;
    QString name;
    QString method;                 // one of fee_items::chargeMethods()
    std::optional<UnitPrice> price; // nullopt: the box does not hold a number
    int months = 1;                 // 1 to 12
};

// One fee item for the unit-price dialog.
struct PriceTarget {
    QString code, name;
    UnitPrice price;
};

enum class AssignMode { None, Building, House };

class FeeSetup {
public:
    explicit FeeSetup(TzavuriDMForm& dm);

    TzavuriDMForm& dm() const { return dm_; }
    Dataset* items() const;         // ADODS_fxxx, the item list
    Dataset* workTable() const;     // ADODS_tmpfwwyf
    Dataset* meteredItems() const;  // ADODS_gtffb

    // Opening the window: item list, work table rebuilt, metered list, no node chosen.
    void openWindow();
    // Closing: the three lists lose their filters and are closed.
    void closeWindow();

    // ---- Item dialog
    bool isAdding() const { return adding_; }
    FeeItemValues startAdd();
    // Loads the current item of the list; nullopt (and nothing changes) when it is empty.
    std::optional<FeeItemValues> startEdit();
    // Validates in order, writes, then refreshes the lists and the work table.
    Outcome saveItem(const FeeItemValues& values);
    // Asks, then removes the current item with its building and house assignments.
    Outcome deleteCurrentItem(const AskOkCancel& ask);
    // Item list, work table (keeping the ticks of the chosen node) and metered list again.
    void itemsChanged();

    // ---- Assignment
    std::vector<TreeEstate> loadTree() const;
    // A tree click: the node's mode, caption and ticks. Level 0 (or below) chooses nothing.
    void selectNode(const HouseTreeNode& node);
    AssignMode mode() const { return mode_; }
    const QString& buildingCode() const { return buildingCode_; }
    const QString& buildingName() const { return buildingName_; }
    const QString& houseNumber() const { return houseNumber_; }
    bool buttonsEnabled() const { return buttonsEnabled_; }
    bool resetVisible() const { return resetVisible_; }
    const QString& caption() const { return caption_; }
    const QString& note() const { return note_; }

    // A click on a cell of the work table (visible row, field name of the column).
    Outcome clickCell(int row, const QString& field);
    void tickAll();
    void untickAll();  // leaves the building-wide items ticked
    Outcome resetBuilding(const AskOkCancel& ask);
    Outcome save();

    // ---- Unit price
    // Checks the current work-table row; fills target for the dialog when it may be changed.
    Outcome startPriceChange(PriceTarget* target) const;
    // The dialog's "确定": the item's single price, for every payer at once.
    Outcome changePrice(const PriceTarget& target, std::optional<UnitPrice> price);

private:
    void rebuildWorkTable();
    void applyNodeTicks();
    void setNoNode();

    TzavuriDMForm& dm_;
    bool adding_ = true;
    qint64 editedId_ = 0;
    QString editedCode_;

    AssignMode mode_ = AssignMode::None;
    QString buildingCode_, buildingName_, houseNumber_;
    bool buttonsEnabled_ = false;
    bool resetVisible_ = true;
    QString caption_, note_;
};
