#pragma once
// The owner dashboard without its widgets: the house lookup over ADODS_yzcxxx, the card of the
// selected house, the six tab queries reopened for it, the remarks and the reset.
#include "common/id_number.h"
#include "common/outcome.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>

class Dataset;
class TzavuriDMForm;

// The thirteen values of the card as shown, and the remarks.
struct HouseCard {
    QString houseNumber;  // 门牌编号：
    QString ownerName;    // 业主姓名：
    QString useState;     // 使用状态：
    QString phone;        // 联系电话：
    QString moveInDate;   // 入住日期：
    QString idNumber;     // 身份证号： (masked)
    QString title;        // 产权状况：
    QString balance;      // 帐户余额：
    QString houseInfo;    // 房屋信息：
    QString layout;       // 房屋户型：
    QString area;         // 房屋面积：
    QString houseState;   // 当前状态：
    QString orientation;  // 房屋朝向：
    QString remarks;      // the remarks tab

    bool operator==(const HouseCard&) const = default;
};

// The card button "修改信息" / "业主入住".
struct MoveInButton {
    QString caption = QStringLiteral("修改信息");
    bool enabled = true;
    bool operator==(const MoveInButton&) const = default;
};

// The card of the current row of a lookup list (ADODS_yzcxxx).
HouseCard houseCardFrom(const Dataset& list);
MoveInButton moveInButtonFor(const HouseCard& card);

// The six tab grids of the dashboard.
enum class DashboardGrid { Unpaid, Paid, Repairs, Parking, Suggestions, Reminders };
inline constexpr DashboardGrid kDashboardGrids[] = {DashboardGrid::Unpaid,  DashboardGrid::Paid,
                                                   DashboardGrid::Repairs, DashboardGrid::Parking,
                                                   DashboardGrid::Suggestions, DashboardGrid::Reminders};

struct GridLayout {
    QStringList hidden;
    QList<int> widths;  // for the visible columns in order
};
GridLayout gridLayout(DashboardGrid grid);
GridLayout lookupListLayout();

// The four columns the lookup text is looked for in.
const QStringList& lookupColumns();

class DashboardLogic {
public:
    explicit DashboardLogic(TzavuriDMForm& dm);

    Dataset* lookupList() const;
    Dataset* gridDataset(DashboardGrid grid) const;

    // The lookup box: a non-empty trimmed text opens the list (when closed or out of date) and
    // narrows it; returns true when the lookup panel is to show. An empty text shows every row
    // again. The list stays loaded after a lookup ends, for the next one.
    bool typeLookup(const QString& text);
    // "查询": the whole list.
    void showWholeList();
    // The second search box inside the panel.
    void typeSecondSearch(const QString& text);
    // "取消".
    void cancelLookup();
    // "确定" or a double click: takes the list's current row. False (nothing changes) when no
    // lookup is in progress or the list is empty.
    bool confirm();

    // Reopens the six tab queries for the selected house (or empty, when none is selected).
    void reopenGrids();
    void reopenGrid(DashboardGrid grid);

    // No house selected, the card blank, the six grids open and empty with their columns.
    void reset();

    const HouseCard& card() const { return card_; }
    MoveInButton moveInButton() const { return moveInButtonFor(card_); }
    bool hasOwner() const { return !card_.ownerName.isEmpty(); }
    bool hasHouse() const { return !card_.houseNumber.isEmpty(); }
    Outcome requireOwner() const;   // "请首先选择业主！"
    Outcome requireHouse() const;   // "请首先选择房间！"

    // The selected house's record changed (a move-in, an edit of the occupant, vacating): the
    // card is read again from the register, its grids with it (the reminders follow the owner's
    // name). Not while a lookup is under way; false when the house is gone or nothing was read.
    bool readCardAgain();

    // After a payment of the selected house changed its balance: the card shows the new one.
    void applyBalance(const QString& balanceText);

    // "保存" of the remarks tab: the trimmed text into 业主备注 of the selected house.
    Outcome saveRemarks(const QString& text);

private:
    struct ListVersion {
        std::uint64_t generation = 0;
        std::uint64_t changes = 0;
        bool operator==(const ListVersion&) const = default;
    };
    ListVersion registerVersion() const;
    void ensureLookupList();
    void openGrid(DashboardGrid grid, const QString& key);

    TzavuriDMForm& dm_;
    HouseCard card_;
    ListVersion listVersion_;
    bool looking_ = false;  // a lookup is in progress: from the first text or "查询" to its end
};
