#pragma once
// The logic of the window "初始化表读数": the tree of owned houses, the metered items of the
// chosen house with their stored readings (work table 临时费项读数), and the dialog that sets
// one reading at a time.
#include "common/outcome.h"
#include "register/fee_setup.h"
#include "estate/house_tree.h"

#include <QString>

#include <memory>
#include <optional>

class Dataset;
class TzavuriDMForm;

// The reading dialog's field that a refusal focuses.
enum class ReadingField {
    Reading,  // TcshbdsForm
};

namespace cshds_messages {
inline const QString kCaption = QStringLiteral("初始化表读数");
inline const QString kChooseHouse = QStringLiteral("请点击选择门牌号！");
inline const QString kConfirm = QStringLiteral("您确定要初始化表读数吗？请慎重！");
inline const QString kReadingInvalid = QStringLiteral("仪表读数必须是数字！");
inline const QString kNote = QStringLiteral("注：下面列出了所有按使用量计费的物业费。");
}  // namespace cshds_messages

// One reading for the dialog "初始化…表走量".
struct ReadingTarget {
    QString itemCode, itemName, houseNumber;
    QString reading;  // the stored reading as a plain number
    QString dialogCaption() const { return QStringLiteral("初始化") + itemName + QStringLiteral("表走量"); }
};

class ReadingInit {
public:
    explicit ReadingInit(TzavuriDMForm& dm);
    ~ReadingInit();

    Dataset* meteredItems() const;  // ADODS_gtffb
    Dataset* workTable() const;     // ADODS_tmpfxds
    // The meter changes (换表记录) of the chosen house, oldest first; empty without a house.
    Dataset* meterChanges();
    // What the grid shows: the metered items, or the chosen house's readings.
    bool showsHouse() const { return showsHouse_; }
    Dataset* gridDataset() const { return showsHouse_ ? workTable() : meteredItems(); }

    void openWindow();
    void closeWindow();
    std::vector<TreeEstate> loadTree() const;

    void selectNode(const HouseTreeNode& node);
    const QString& houseNumber() const { return houseNumber_; }
    const QString& buildingName() const { return buildingName_; }
    // "初始化房屋 <门牌号> <费项名称>表读数" for the current row of the house's list, else
    // "初始化表读数".
    QString caption() const;

    // "初始化表读数" (or a double click): fills target for the dialog.
    Outcome startInit(ReadingTarget* target) const;
    // The dialog's "确定": asks, converts, replaces the one stored reading.
    Outcome applyReading(const ReadingTarget& target, const QString& text, const AskOkCancel& ask);

private:
    void selectHouse(const HouseTreeNode& node);
    void showMeterChanges();

    TzavuriDMForm& dm_;
    QString houseNumber_, buildingName_;
    bool showsHouse_ = false;
    std::unique_ptr<Dataset> changes_;
};
