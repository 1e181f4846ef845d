#pragma once
// TfxszForm "费项设置": the fee items, their assignment to buildings and houses, and the
// metered items with their common meters.
#include "register/fee_setup.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class TfxxxForm;
class TgybszForm;
class TintedStripedDelegate;
class TxgdjForm;
class TznjszForm;

namespace ui {
class StripedGrid;
}

class TfxszForm : public QDialog {
    Q_OBJECT
public:
    explicit TfxszForm(TzavuriDMForm& dm, QWidget* parent = nullptr);

    // What the main window does before showing the window: the item list, the tree of owned
    // houses, the work table and the metered items; no node chosen; the first page.
    void prepare();

    FeeSetup& logic() { return logic_; }
    TfxxxForm* itemDialog() const { return itemDialog_; }
    TxgdjForm* priceDialog() const { return priceDialog_; }
    TgybszForm* meterWindow() const { return meterWindow_; }
    TznjszForm* lateFeeDialog() const { return lateFeeDialog_; }
    QTabWidget* tabs() const { return tabs_; }
    ui::StripedGrid* itemGrid() const { return itemGrid_; }
    ui::StripedGrid* workGrid() const { return workGrid_; }
    ui::StripedGrid* meteredGrid() const { return meteredGrid_; }
    QTreeWidget* tree() const { return tree_; }
    QLabel* captionLine() const { return caption_; }
    QLabel* noteLine() const { return note_; }
    QPushButton* button(const QString& caption) const;  // by its caption
    // The colour a work-table row is written in: red for the building's own items.
    QColor workRowColour(int row) const;

    // Slots of the controls, callable from tests.
    void addItem();
    void editItem();
    void deleteItem();
    void editLateFee();  // "滞纳金": the late-fee rule of the current item
    void treeClicked(QTreeWidgetItem* item);
    void workCellClicked(int row, const QString& field);
    void tickAll();
    void untickAll();
    void resetBuilding();
    void changePrice();
    void save();
    void openMeters();

    void done(int result) override;

private:
    void showNodeState();

    FeeSetup logic_;
    TfxxxForm* itemDialog_;
    TxgdjForm* priceDialog_;
    TgybszForm* meterWindow_;
    TznjszForm* lateFeeDialog_;
    QTabWidget* tabs_;
    ui::StripedGrid *itemGrid_, *workGrid_, *meteredGrid_;
    TintedStripedDelegate* workDelegate_;
    QTreeWidget* tree_;
    QLabel *caption_, *note_;
    QPushButton *add_, *edit_, *delete_, *lateFee_, *tickAll_, *untickAll_, *reset_, *price_, *save_, *meters_;
};
