#pragma once
// TfyhztjForm "费用汇总表": paid or unpaid fees of a period, listed per row or totalled per house,
// building or estate; export and print.
#include "collection/fee_statements.h"

#include <QDialog>

class QComboBox;
class QPushButton;
class TzavuriDMForm;

namespace ui {
class DateEdit;
class StripedGrid;
}  // namespace ui

class TfyhztjForm : public QDialog {
    Q_OBJECT
public:
    explicit TfyhztjForm(TzavuriDMForm& dm, QWidget* parent = nullptr);

    // What the main window does before showing it: item 0 in every list (所有费项, 每户明细,
    // 已收), the range from the first of this month to today, the row list open and empty.
    bool prepare();  // false: it failed (the error was shown) and the window must not open

    FeeSummary& logic() { return logic_; }
    QComboBox* itemList() const { return items_; }
    QComboBox* methodList() const { return methods_; }
    QComboBox* statusList() const { return status_; }
    ui::DateEdit* fromBox() const { return from_; }
    ui::DateEdit* toBox() const { return to_; }
    ui::StripedGrid* grid() const { return grid_; }
    QPushButton* button(const QString& caption) const;

    void compute();
    void exportRows();
    void print();

    void done(int result) override;

private:
    void showDataset(Dataset* ds, FeeSummary::Method method);

    FeeSummary logic_;
    QComboBox *items_, *methods_, *status_;
    ui::DateEdit *from_, *to_;
    ui::StripedGrid* grid_;
    QList<QPushButton*> buttons_;
};
