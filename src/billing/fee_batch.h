#pragma once
// The logic of the generation window "生成物业费": which fee item is chosen and so which kind
// of batch is worked on, the proposed period, the date changes, the ledger name and the save.
// The work of each kind lives in its own part (fixed_batch.h, metered_batch.h,
// shared_batch.h); this front hands each call to the part of the current kind, so the windows
// see one batch. The form only binds controls to it.
//
// A save writes the ledger and all its fee rows and empties the working table in one
// transaction: a failure leaves neither the ledger nor any of its rows, and the working rows
// stay as they were.
#include "billing/batch_item.h"
#include "billing/batch_texts.h"
#include "billing/fee_period.h"
#include "billing/fixed_batch.h"
#include "billing/metered_batch.h"
#include "billing/reading_import.h"
#include "billing/shared_batch.h"
#include "common/money.h"
#include "common/outcome.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

class Connection;
class Dataset;
class TzavuriDMForm;

class FeeBatch {
public:
    explicit FeeBatch(TzavuriDMForm& dm);
    ~FeeBatch();
    FeeBatch(const FeeBatch&) = delete;  // its parts hold references to its item
    FeeBatch& operator=(const FeeBatch&) = delete;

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

    const QString& category() const { return item_.category; }
    const QString& item() const { return item_.item; }
    const QString& method() const { return item_.method; }
    const QString& itemCode() const { return item_.code; }
    UnitPrice unitPrice() const { return item_.price; }
    int months() const { return item_.months; }
    bool newLedger() const { return item_.newLedger; }
    const QString& ledgerName() const { return item_.ledgerName; }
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
    using ShareView = SharedMeterBatch::ShareView;
    bool hasShareRows() const;
    std::optional<ShareView> currentShare() const;  // nullopt: no share rows
    void setCurrentShare(double quantity, Money amount);

    // The reading window: the current metered working row, and writing the window's dates and
    // readings into it (an empty reading counts 0) before moving step rows on (clamped to the
    // table), so the window then shows the row now current.
    using ReadingView = MeteredBatch::ReadingView;
    std::optional<ReadingView> currentReading() const;  // nullopt: not metered or no rows
    void writeReading(const QString& thisDate, const QString& deadline, const QString& previous,
                      const QString& current, int step);
    // "登记换表" for the current metered working row's meter: replaced (the old meter's final
    // and the new one's first reading) or wrapped after its highest reading; the working rows
    // are recomputed over it.
    // Metered batches, "导入读数": the sheet matched to the working rows and put through the
    // checks of abnormal_readings.h (lower readings are dropped and listed), then, once the
    // operator agrees, the readings typed into 本次读数 (one transaction) and the rows recomputed.
    reading_import::Found checkImportedReadings(const reading_import::SheetRows& rows) const;
    void takeImportedReadings(const reading_import::Found& found);
    // Shared-meter batches: the same for the current common meter row.
    Outcome recordMeterReplacement(const QString& oldFinal, const QString& newFirst, const QString& date);
    Outcome recordMeterWrap(int range, const QString& date);
    // The meter "登记换表" is for: its number, house (empty for a common meter) and last reading.
    struct MeterToChange {
        QString meter, house, previous;
    };
    std::optional<MeterToChange> meterToChange() const;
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
    Outcome save(const QString& ledgerName = {}, const QString& remarks = {},
                 UnreadMeters unread = UnreadMeters::Bill);
    // The meters not read yet (this reading equals the previous one): the houses of a metered
    // batch, the common meters of a shared-meter batch; and the question the window asks about
    // them before saving, of `rows` working rows (empty when every meter was read).
    QStringList unreadMeters() const;
    QString unreadQuestion(const QStringList& unread, int rows) const;
    // The working row of a house (metered) or common meter (shared); -1 when there is none.
    int workingRowOf(const QString& unread) const;
    // Metered batches: lists the abnormal readings of the working rows (billing/
    // abnormal_readings.h) in abnormalList() and returns how many (0 in other kinds of batch);
    // a row that does not read as numbers is refused as by the save.
    int listAbnormalReadings(Outcome* refusal);
    Dataset* abnormalList();
    // "确定" of the list: refused while a lower reading is listed or a row is not ticked;
    // otherwise the listed readings are confirmed and the save notes each in the money record.
    Outcome confirmAbnormalReadings();

    // The date dialog: the three dates of the current working row, and writing them into that
    // row or every row (then the first row is current). nullopt: no working rows.
    std::optional<FeePeriod> currentRowDates() const;
    void applyDates(const FeePeriod& dates, bool allRows);

    // The report that prints the working table of the current mode.
    QString reportClassName() const;

private:
    void emptyWorkTables(BatchKind kind);
    Connection& conn() const;

    TzavuriDMForm& dm_;
    BatchItem item_;
    std::unique_ptr<Dataset> abnormal_;
    std::vector<abnormal_readings::Finding> findings_;
    FixedBatch fixed_{dm_, item_};
    MeteredBatch metered_{dm_, item_};
    SharedMeterBatch shared_{dm_, item_};
};
