#pragma once
// TscwyfForm "生成物业费": the fee-item tree, generation of a batch for the chosen item, the
// working grid, the period, ledger and date dialogs, saving and printing the batch.
#include "billing/ledger_archive_window.h"
#include "billing/fee_batch.h"

#include <QDialog>

class QAction;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class TeditcbrqForm;
class TintedStripedDelegate;
class TscwyftzForm;
class TcbxxForm;
class TxggtlForm;
class TycdsForm;
class ThbdjForm;
class TwyftzdaForm;

namespace ui {
class StripedGrid;
}

class TscwyfForm : public QDialog {
    Q_OBJECT
public:
    explicit TscwyfForm(TzavuriDMForm& dm, QWidget* parent = nullptr);

    // What the main window does before showing the window: the item tree and estate list, the
    // emptied work tables, the fixed-fee layout, no item chosen.
    bool prepare();  // false: it failed (the error was shown) and the window must not open

    FeeBatch& logic() { return logic_; }
    TscwyftzForm* periodDialog() const { return periodDialog_; }
    TwyftzdaForm* ledgerDialog() const { return ledgerDialog_; }
    TeditcbrqForm* datesDialog() const { return datesDialog_; }
    TcbxxForm* readingDialog() const { return readingDialog_; }
    TxggtlForm* shareDialog() const { return shareDialog_; }
    TycdsForm* abnormalDialog() const { return abnormalDialog_; }
    ThbdjForm* meterChangeDialog() const { return meterChangeDialog_; }
    QAction* meterChangeAction() const { return meterChange_; }
    QTreeWidget* tree() const { return tree_; }
    QLabel* captionStrip() const { return caption_; }
    QLabel* noteLine() const { return note_; }
    QLabel* totalsLine() const { return totals_; }
    QComboBox* estateBox() const { return estates_; }
    QComboBox* buildingBox() const { return buildings_; }
    QGroupBox* upperGroup() const { return upper_; }
    QGroupBox* lowerGroup() const { return lower_; }
    QTabWidget* tabs() const { return tabs_; }
    ui::StripedGrid* workGrid() const { return grid_; }
    ui::StripedGrid* shareGrid() const { return shareGrid_; }
    QPushButton* button(const QString& caption) const;  // by its caption
    QAction* rowSaveAction() const { return rowSave_; }
    QAction* readingAction() const { return readingWindow_; }
    // The text colour of a working-grid column (nullopt: black).
    std::optional<QColor> columnColour(const QString& field) const;

    // Slots of the controls, callable from tests.
    void treeClicked(QTreeWidgetItem* node);
    void generate();
    // "修改历史明细帐": a saved ledger of the current item reopened for correction.
    void reopenLedger();
    void copyLast();
    // Returns true when the batch was written (false: nothing to save, refused or cancelled).
    bool save();
    void print();
    void changeDates();
    // Metered batches: the estate picked in "小区：" refills "楼宇：".
    void estateChosen();
    // Shared-meter batches: "分摊费用", a click on a meter row (the share grid shows its users),
    // and the share dialog for the current share row.
    void apportion();
    void meterClicked(int row);
    void editShare();
    // The reading window for the current metered working row.
    void readMeters();
    // "导入读数" / "下载模板" of a metered batch (file dialogs first; the *From/*To forms take
    // the file). The program gives the window its workbook reader.
    void setSheetReader(reading_import::SheetReader reader) { sheetReader_ = std::move(reader); }
    void importReadings();
    void importReadingsFrom(const QString& path);
    void downloadTemplate();
    bool writeTemplateTo(const QString& path);
    // "登记换表" for the current metered working row or common meter row.
    void recordMeterChange();

    void done(int result) override;

private:
    void fillTree();
    void showTotals();
    void workingCellEdited();
    void paintTree();
    void applyModeLayout();
    void bindWorkingGrid();
    void showBatchControls();
    bool askPeriod(FeePeriod* period, const QString& building);
    // Before a metered save: the abnormal readings listed and confirmed (false: back to correct
    // them, nothing saved), and the reading of a house made current for typing.
    bool abnormalReadingsConfirmed();
    void focusReading(const QString& meter);  // a house (metered) or a common meter (shared)
    // Before a metered save: what to do with the meters not read (nullopt: go back, nothing saved).
    std::optional<UnreadMeters> askUnreadMeters(const QStringList& unread);
    bool generateMetered(bool copyLast);

    FeeBatch logic_;
    TscwyftzForm* periodDialog_;
    TwyftzdaForm* ledgerDialog_;
    TeditcbrqForm* datesDialog_;
    TcbxxForm* readingDialog_;
    TxggtlForm* shareDialog_;
    TycdsForm* abnormalDialog_;
    ThbdjForm* meterChangeDialog_;
    QTreeWidget* tree_;
    QTreeWidgetItem* shownNode_ = nullptr;  // the node whose batch the window shows
    QLabel *caption_, *note_, *estateCaption_, *buildingCaption_;
    QLabel* totals_ = nullptr;
    bool recomputing_ = false;
    QComboBox *estates_, *buildings_;
    QTabWidget* tabs_;
    QGroupBox *upper_, *lower_;
    ui::StripedGrid *grid_, *shareGrid_;
    TintedStripedDelegate *gridDelegate_, *shareDelegate_;
    QPushButton *generate_, *reopen_, *copy_, *share_, *save_, *print_, *importReadings_, *template_;
    reading_import::SheetReader sheetReader_;
    LedgerHistoryPage* history_ = nullptr;  // the page "查询历史明细帐"
    TwyfdacxForm* picker_ = nullptr;         // reopening a saved ledger
    QAction *readingWindow_, *dates_, *rowSave_, *meterChange_ = nullptr;
};
