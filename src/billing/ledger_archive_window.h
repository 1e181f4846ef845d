#pragma once
// The saved ledgers of the generation window: the page "查询历史明细帐" (ledger list by date,
// its rows, delete) and the ledger picker TwyfdacxForm that reopens a ledger for correction.
// Both bind controls to LedgerArchive.
#include "billing/ledger_archive.h"

#include <QDialog>
#include <QWidget>

class QGroupBox;
class QPushButton;

namespace ui {
class DateEdit;
class StripedGrid;
}  // namespace ui

// The page "查询历史明细帐".
class LedgerHistoryPage : public QWidget {
    Q_OBJECT
public:
    explicit LedgerHistoryPage(FeeBatch& batch, QWidget* parent = nullptr);

    LedgerArchive& logic() { return logic_; }
    ui::DateEdit* fromBox() const { return from_; }
    ui::DateEdit* toBox() const { return to_; }
    ui::StripedGrid* ledgerGrid() const { return ledgers_; }
    ui::StripedGrid* detailGrid() const { return detail_; }
    QPushButton* queryButton() const { return query_; }
    QPushButton* deleteButton() const { return delete_; }

    // The window opens: both dates today.
    void reset();
    // A click on the item tree: a root node empties the list and the detail, an item lists its
    // ledgers for the page's dates.
    void treeClicked(bool root);
    // "查询" (a missing item is refused with "请选择物业费项！").
    void query();
    void ledgerClicked(int row);
    // "删除" with its question.
    void remove();

private:
    void bindDetail();

    LedgerArchive logic_;
    ui::DateEdit *from_, *to_;
    QPushButton *query_, *delete_;
    ui::StripedGrid *ledgers_, *detail_;
};

// TwyfdacxForm: the ledgers of the current item, picked for reopening.
class TwyfdacxForm : public QDialog {
    Q_OBJECT
public:
    explicit TwyfdacxForm(LedgerArchive& archive, QWidget* parent = nullptr);

    // Before showing: today's ledgers of the generation window's current item, the captions.
    // A refusal (no item) is returned for the caller to show, and the picker is not shown.
    Outcome setup();
    // After it closed: a ledger was opened into the working tables.
    bool opened() const { return opened_; }

    ui::DateEdit* fromBox() const { return from_; }
    ui::DateEdit* toBox() const { return to_; }
    QGroupBox* listGroup() const { return group_; }
    ui::StripedGrid* grid() const { return grid_; }

    void query();
    void openLedger();

private:
    LedgerArchive& archive_;
    ui::DateEdit *from_, *to_;
    QGroupBox* group_;
    ui::StripedGrid* grid_;
    bool opened_ = false;
};
