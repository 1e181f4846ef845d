#pragma once
// The logic of the generation window "生成物业费": which fee item is chosen and so which kind
// of batch is worked on, the proposed period, the working rows of a fixed-fee batch (per
// household, by floor area, by usable area, custom), copying the last fees, the date changes
// and saving a batch as fee rows under a ledger. The form only binds controls to it.
//
// A save writes the ledger and all its fee rows and empties the working table in one
// transaction: a failure leaves neither the ledger nor any of its rows, and the working rows
// stay as they were.
#include "billing/fee_period.h"
#include "common/money.h"
#include "common/outcome.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class Connection;
class Dataset;
class TzavuriDMForm;

namespace scwyf_text {
inline const QString kFeeRoot = QStringLiteral("费项管理（物业费）");
inline const QString kSharedRoot = QStringLiteral("费项管理（公摊费）");
inline const QString kAllBuildings = QStringLiteral("所有楼宇");
inline const QString kChooseEstate = QStringLiteral("请选择小区");
inline const QString kChooseBuilding = QStringLiteral("请选择楼宇");
inline const QString kFeeGroup = QStringLiteral("物业费信息");
inline const QString kMeterGroup = QStringLiteral("公表抄表信息");
inline const QString kShareGroup = QStringLiteral("分摊此表的住户");
inline const QString kCategoryFee = QStringLiteral("物业费");
inline const QString kCategoryShared = QStringLiteral("公摊费");

inline const QString kChooseItem = QStringLiteral("请选择物业费项！");
inline const QString kUnsavedOnClick = QStringLiteral("您当前操作的项目还未保存，要保存吗？");
inline const QString kUnsavedOnCopy = QStringLiteral("您当前的明细帐还未保存！您确定先保存当前明细帐吗？");
inline const QString kLedgerNameEmpty = QStringLiteral("请输入档案名称！");
inline const QString kLedgerNameInUse = QStringLiteral(
    "此档案名称已存在，您好象今天对此项费用已做过抄表记录，\n要想保存此次抄表记录请重写档案名称！");
inline const QString kCopying = QStringLiteral("正在复制上次数据，请稍候......");
// Refusals of a working row that cannot be saved.
inline const QString kUnitsNotNumber = QStringLiteral("计费单位必须是数字！");
inline const QString kPriceNotNumber = QStringLiteral("单价必须是数字！");
inline const QString kMonthsNotWhole = QStringLiteral("费项周期必须是整数！");
inline const QString kPreviousNotNumber = QStringLiteral("上次读数必须是数字！");
inline const QString kReadingNotNumber = QStringLiteral("本次读数必须是数字！");
inline const QString kDateNotValid = QStringLiteral("请输入正确的日期！");
inline const QString kChooseEstateName = QStringLiteral("请选择小区名称！");
inline const QString kChooseBuildingName = QStringLiteral("请选择楼宇名称！");

inline const QString kMeteredNote =
    QStringLiteral("注：生成费用单后，将光标定位到“本次读数”栏输入抄表数；或者右键点击数据采用窗口模式抄表！");
inline const QString kSharedNote = QStringLiteral("注：生成费用单后，将光标定位到“本次读数”栏输入抄表数！");
}  // namespace scwyf_text

// Object names of the controls an Outcome may ask to focus.
namespace scwyf_controls {
inline const QString kWorkGrid = QStringLiteral("DBGrid1");
inline const QString kShareGrid = QStringLiteral("DBGrid4");
inline const QString kLedgerName = QStringLiteral("Edit_damc");
inline const QString kEstateBox = QStringLiteral("ComboBox2");
inline const QString kBuildingBox = QStringLiteral("ComboBox1");
}  // namespace scwyf_controls

// Units and amount of one fixed-fee working row.
struct FixedCharge {
    double units = 0;   // rounded to 2 decimals
    double amount = 0;  // rounded to 2 decimals
};

// The charge of a house by the item's charge method: floor or usable area × price × months, or
// one unit × price × months for every other method. The amount is worked out from the
// unrounded area and rounded to the fen, halves away from zero.
FixedCharge fixedCharge(const QString& method, double floorArea, double usableArea, double price, int months);

// The amount of a stored working row: units × months × price, rounded to the fen.
double fixedAmount(double units, int months, double price);

// One row of the fixed-fee working table, with its values as numbers.
struct FixedWorkingRow {
    QString estate, building, house, owner;
    double units = 0;
    int months = 1;
    double price = 0;
    double amount = 0;
    FeePeriod dates;
    qlonglong id = 0;
};

// Usage and amount of one metered row: usage = this reading − previous reading (negative when
// the new reading is lower) rounded to 2 decimals, amount = that rounded usage × price rounded
// to the fen, halves away from zero; so the stored amount is always the stored usage × price.
struct MeteredCharge {
    double usage = 0;   // rounded to 2 decimals
    double amount = 0;  // rounded to the fen
};
MeteredCharge meteredCharge(double previous, double current, double price);

// One row of the metered working table, with its values as numbers.
struct MeteredWorkingRow {
    QString estate, building, house, owner, meter;
    double previous = 0, current = 0, usage = 0, price = 0, amount = 0;
    FeePeriod dates;
    qlonglong id = 0;
};

// A common meter's cost split equally over all its households, to the fen: every household's
// share is cost ÷ households truncated to the fen, and the fen left over go one each to the
// first households in the meter's user order, so the shares of all households add up to the
// cost. Returns the shares of the households at `positions` (0-based, in that order): only
// named households are billed, and each pays its own share and never another's. A position
// outside the households gets the truncated share.
std::vector<Money> splitEvenly(Money cost, int households, const std::vector<int>& positions);

class FeeBatch {
public:
    explicit FeeBatch(TzavuriDMForm& dm);

    TzavuriDMForm& dm() const { return dm_; }

    // Opening: the item names of both roots and the estate list.
    QStringList feeItemNames() const;      // every item, in the table's order
    QStringList sharedItemNames() const;   // items charged "按使用量", by code
    QStringList estateNames() const;       // "请选择小区" first
    // Empties the fixed-fee and share work tables, opens them and resets the window state.
    void prepare();

    // Selection of a tree node. Either empties the working table(s) of the new mode.
    void selectRoot(const QString& category);
    void selectItem(const QString& category, const QString& item);
    bool isCurrentItem(const QString& category, const QString& item) const;

    const QString& category() const { return category_; }
    const QString& item() const { return item_; }
    const QString& method() const { return method_; }
    const QString& itemCode() const { return code_; }
    double unitPrice() const { return price_; }
    int months() const { return months_; }
    bool newLedger() const { return newLedger_; }
    const QString& ledgerName() const { return ledgerName_; }
    // Edit mode: a saved ledger reopened into the working table.
    void setEditLedger(const QString& ledgerName);

    BatchKind kind() const;
    // The caption strip over the grid.
    QString captionText() const;
    // The rows of a fixed-fee batch can be edited ("自定义", "按房屋面积", "按使用面积").
    bool rowsEditable() const;
    // The main working dataset of the current mode (the meters for shared-meter batches).
    Dataset* workingDataset() const;
    bool hasWorkingRows() const;

    // "生成新明细帐" / "复制上次费用": the item check, then the proposed period.
    Outcome checkItemChosen() const;
    FeePeriod defaultPeriod(const QString& buildingName = {}) const;
    // Fills the fixed-fee working table for the period (generated, or carried from each
    // house's last fee row of the item when copying) and enters new mode.
    void generateFixed(const FeePeriod& period);
    void copyLastFixed(const FeePeriod& period);
    // The working rows that generation makes, without writing anything.
    std::vector<FixedWorkingRow> fixedRows(const FeePeriod& period, bool copyLast) const;

    // Metered batches: the buildings of an estate for "楼宇：" ("请选择楼宇" first), the checks
    // of the chosen entries (index 0 is "nothing chosen"), and the working rows of one building:
    // every occupied house the item is billed to, starting from its current reading. Copying
    // takes each house's price from its last fee row of the item.
    QStringList buildingNames(const QString& estateName) const;
    Outcome checkBuildingChosen(int estateIndex, int buildingIndex) const;
    std::vector<MeteredWorkingRow> meteredRows(const FeePeriod& period, const QString& estate,
                                               const QString& building, bool copyLast) const;
    void generateMetered(const FeePeriod& period, const QString& estate, const QString& building, bool copyLast);

    // Shared-meter batches: one meter row per common meter of the item with its last reading,
    // one share row per named household of each meter.
    void generateShared(const FeePeriod& period);
    // "分摊费用": each meter's usage and cost, then every share of the meter's cost and usage.
    // Stops silently when there are no meter rows or the mode is not the shared-meter one.
    Outcome apportion();
    // The share dialog: the current share's values and writing a corrected share.
    struct ShareView {
        QString building, house, owner;
        double quantity = 0;
        Money amount;
    };
    bool hasShareRows() const;
    std::optional<ShareView> currentShare() const;  // nullopt: no share rows
    void setCurrentShare(double quantity, Money amount);

    // The reading window: the current metered working row, and writing the window's dates and
    // readings into it (an empty reading counts 0) before moving step rows on (clamped to the
    // table), so the window then shows the row now current.
    struct ReadingView {
        QString meter, building, owner, house, previousDate, thisDate, deadline, previous, current;
    };
    std::optional<ReadingView> currentReading() const;  // nullopt: not metered or no rows
    void writeReading(const QString& thisDate, const QString& deadline, const QString& previous,
                      const QString& current, int step);
    // The share grid shows the users of one meter (empty: every share).
    void filterShares(const QString& meter);

    // One working row of the fixed-fee or metered table as every save stores it: units and
    // readings rounded to 2 decimals, the price to 3, the amount recomputed from those. A value
    // that is not a number or a date that is not a real day is refused (the row becomes current).
    std::optional<FixedWorkingRow> fixedWorkingRow(int row, Outcome* refusal) const;
    std::optional<MeteredWorkingRow> meteredWorkingRow(int row, Outcome* refusal) const;

    // "保存": recomputes the working rows (stop silently when there are none; a row that
    // cannot be read as numbers is refused and nothing is written).
    Outcome recompute();
    // Fixed fees: item + "wb" + yymmdd; metered: building + item + "yb" + yymmdd; shared-meter:
    // item + "gb" + yymmdd.
    QString defaultLedgerName(const QString& buildingName = {}) const;
    QString ledgerCategoryWord() const;
    // The ledger dialog's checks of a name: empty or already in use.
    Outcome checkLedgerName(const QString& name) const;
    // Writes the batch: in new mode the ledger (name and remarks trimmed) and the fee rows, in
    // edit mode the fee rows in place of the ledger's unpaid ones; then empties the working
    // table. All in one transaction.
    Outcome save(const QString& ledgerName = {}, const QString& remarks = {});

    // The date dialog: the three dates of the current working row, and writing them into that
    // row or every row (then the first row is current). nullopt: no working rows.
    std::optional<FeePeriod> currentRowDates() const;
    void applyDates(const FeePeriod& dates, bool allRows);

    // The report that prints the working table of the current mode.
    QString reportClassName() const;

private:
    void resetItem();
    void emptyWorkTables(BatchKind kind);
    void fillFixed(const FeePeriod& period, bool copyLast);
    std::vector<FixedWorkingRow> readFixedWorkingRows(Outcome* refusal) const;
    std::vector<MeteredWorkingRow> readMeteredWorkingRows(Outcome* refusal) const;
    Outcome recomputeMetered();
    Outcome recomputeMeters();
    // One fee row as it goes into the fee-row table.
    struct FeeRowValues {
        QString estate, building, house, owner, meter;
        double units = 1;
        int months = 1;
        double price = 0, previous = 1, current = 1, usage = 0, amount = 0;
        FeePeriod dates;
    };
    // Inside the save's transaction: the new ledger, or in edit mode the removal of the
    // ledger's unpaid fee rows; then the fee rows under the ledger's name.
    void writeLedgerAndRows(const QString& name, const QString& remarks, const std::vector<FeeRowValues>& rows);
    Outcome saveMeteredKinds(const QString& ledgerName, const QString& remarks);
    Connection& conn() const;

    TzavuriDMForm& dm_;
    QString category_, item_, method_, code_, ledgerName_;
    double price_ = 0;
    int months_ = 1;
    bool newLedger_ = false;
};
