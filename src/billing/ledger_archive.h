#pragma once
// The saved ledgers of the generation window: the ledger list by creation date for the current
// item, a ledger's rows, deleting a ledger, the ledger picker that reopens a ledger into the
// working tables for correction, and saving one corrected working row. Logic only; the
// history page and TwyfdacxForm bind controls to it.
//
// Deleting a ledger removes its unpaid fee rows, its meter rows and the ledger record in one
// transaction; paid fee rows are never removed (they stay, still carrying the ledger's name).
#include "common/outcome.h"

#include <QDate>
#include <QString>

class Dataset;
class FeeBatch;
class TzavuriDMForm;

namespace wyfdacx_text {
inline const QString kConfirmDelete = QStringLiteral("此档案所包含的费用明细将一起删除，确定删除吗？");
inline const QString kRowSaved = QStringLiteral("修改保存成功！");
inline const QString kLedgerGroup = QStringLiteral("台帐档案");
inline const QString kDetailGroup = QStringLiteral("档案明细");
inline const QString kFeeLedgers = QStringLiteral("物业费档案");
inline const QString kMeterLedgers = QStringLiteral("公表抄表档案");
inline const QString kPickerSuffix = QStringLiteral("明细帐档案");
}  // namespace wyfdacx_text

class LedgerArchive {
public:
    explicit LedgerArchive(FeeBatch& batch);

    FeeBatch& batch() const { return batch_; }
    TzavuriDMForm& dm() const;

    // "公摊费" for the shared-meter root, otherwise "物业费".
    static QString categoryWord(const QString& category);

    // ---- the history page
    Dataset* ledgers() const;  // ADOQ_wyfda
    // The current ledger's rows: its meter rows for "公摊费", else its fee rows.
    Dataset* detail() const;
    // The ledgers of the current item created from..to (both days included), newest first, and
    // the detail of the first. No item chosen: "请选择物业费项！".
    Outcome query(const QDate& from, const QDate& to);
    // A root node of the item tree: an empty list and an empty detail.
    void clearList();
    // A click on a ledger row: its detail (nothing when the list is closed or empty).
    void selectLedger(int visibleRow);
    // "删除" can go ahead (the list is open and not empty).
    bool canDelete() const;
    // Deletes the current ledger after the operator agreed, then shows the detail of the ledger
    // that is now current. All or nothing.
    Outcome deleteCurrent();

    // ---- the ledger picker
    Dataset* pickerList() const;  // ADOQ_wyfdacx
    // "修改历史明细帐" after the unsaved-rows question: the picker opened on today's ledgers of
    // the current item. No item: "请选择物业费项！".
    Outcome preparePicker();
    const QString& pickerItem() const { return pickerItem_; }
    const QString& pickerWord() const { return pickerWord_; }
    const QString& pickerMethod() const { return pickerMethod_; }
    QString pickerCaption() const;       // item + "明细帐档案"
    QString pickerGroupCaption() const;  // "物业费档案" / "公表抄表档案"
    // Picker "查询".
    void pickerQuery(const QDate& from, const QDate& to);
    // Picker "打开": the picked ledger's unpaid rows (and meter rows) become the working rows
    // and the generation window enters edit mode for it. false: the list is closed or empty.
    bool openPicked();
    // "保存本条记录修改" is allowed: a "物业费" ledger was reopened.
    bool rowSaveEnabled() const;
    // "保存本条记录修改" on the current working row.
    Outcome saveCurrentRow();

private:
    void openLedgerList(Dataset* ds, const QDate& from, const QDate& to, const QString& word, const QString& item);
    void showDetailOf(const QString& ledgerName);
    QString currentLedgerName() const;
    void openFeeLedger(const QString& name);
    void openSharedLedger(const QString& name);

    FeeBatch& batch_;
    QString listWord_;  // category word of the shown ledger list
    QString pickerItem_, pickerWord_, pickerMethod_;
    QString reopened_;  // the "物业费" ledger last reopened
};
