#pragma once
// The logic of the common-meter window "公用表设置" of one metered fee item: its meters
// (dialog "公表信息") and the houses that share each meter (dialog "添加公表用户").
//
// Writes of more than one statement (a meter with its users, a group of users) run in one
// transaction: a failure leaves the meters and their users as they were.
#include "common/outcome.h"
#include "register/fee_setup.h"
#include "estate/house_tree.h"

#include <QString>
#include <QStringList>

#include <optional>

class Dataset;
class TzavuriDMForm;

// The meter dialog's fields that an outcome may focus.
enum class MeterField {
    MeterCode,  // TgbxxForm
    MeterReading,
    MeterMethod,
};

namespace gybsz_messages {
inline const QString kCodeEmpty = QStringLiteral("公表编号不能为空！");
inline const QString kDuplicateCode = QStringLiteral("重复的公表编号！");
inline const QString kReadingInvalid = QStringLiteral("公表读数必须是数字！");
inline const QString kDeleteMeterQuestion = QStringLiteral("删除该表分摊用户将一并删除！真的要删除？");
inline const QString kDeleteUserQuestion = QStringLiteral("删除后将不能恢复！真的要删除？");
inline const QString kPerHousehold = QStringLiteral("按住户");
inline const QString kByArea = QStringLiteral("按面积");
}  // namespace gybsz_messages

// The controls of the meter dialog.
struct MeterValues {
    QString code;
    QString reading;  // as typed; empty means 0
    QString method;   // "按住户" or "按面积"
};

class CommonMeterSetup {
public:
    explicit CommonMeterSetup(TzavuriDMForm& dm);

    TzavuriDMForm& dm() const { return dm_; }
    Dataset* meters() const;  // ADOQ_gbxx
    Dataset* users() const;   // ADOQ_gbyh

    // The opener: the item's name, its meters and the users of the first one.
    void openWindow(const QString& itemName);
    void closeWindow();
    const QString& itemName() const { return itemName_; }
    QString windowCaption() const;  // item name + "——公用表设置"
    QString usersCaption() const;   // "分摊 " + meter code + " 公表的用户", or "分摊公表的用户"

    // The meter list's current row changed (or was clicked): its users.
    void showUsersOfCurrentMeter();
    QString currentMeterCode() const;  // empty when the item has no meter

    // ---- Meter dialog
    bool isAdding() const { return adding_; }
    MeterValues startAdd();
    std::optional<MeterValues> startEdit();  // nullopt when the list is empty
    Outcome saveMeter(const MeterValues& values);
    Outcome deleteCurrentMeter(const AskOkCancel& ask);

    // ---- Users
    Outcome deleteCurrentUser(const AskOkCancel& ask);

private:
    void reopenMeters(const QString& currentCode);

    TzavuriDMForm& dm_;
    QString itemName_;
    bool adding_ = true;
};

// The dialog "添加公表用户": candidate houses narrowed by the tree or a search, then added to
// the current meter as a group.
class MeterUserPicker {
public:
    explicit MeterUserPicker(CommonMeterSetup& setup);

    Dataset* candidates() const;  // ADODS_gbyhhz

    // Refused (false) when the item has no meter; otherwise opens the candidates unfiltered,
    // ticks "只添加有住户的房屋" and remembers the meter.
    bool start();
    std::vector<TreeEstate> loadTree() const;
    const QString& meterCode() const { return meterCode_; }
    bool onlyOccupied() const { return onlyOccupied_; }
    void setOnlyOccupied(bool on) { onlyOccupied_ = on; }

    // The root (level -1) shows every house; an estate its houses; a building its houses.
    void filterByNode(const HouseTreeNode& node);
    // A house number or owner name containing the trimmed text; empty text shows every house.
    void search(const QString& text);

    // Adds every listed house that is not yet a user of the meter (skipping houses without an
    // occupant when onlyOccupied); returns how many were added. Closes the candidates and
    // refreshes the window's users.
    int confirm();
    void cancel();

private:
    CommonMeterSetup& setup_;
    QString meterCode_;
    bool onlyOccupied_ = true;
};
