#pragma once
// TczrzForm "操作日志": the money record by period, operator, operation and house, with its
// totals, print and export. Read only.
#include "maintenance/audit_log_query.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class TzavuriDMForm;

namespace ui {
class DateEdit;
class StripedGrid;
}  // namespace ui

class TczrzForm : public QDialog {
    Q_OBJECT
public:
    explicit TczrzForm(TzavuriDMForm& dm, QWidget* parent = nullptr);

    // The lists on their first entry, the first of this month to today, the house box empty.
    bool prepare();  // false: it failed (the error was shown) and the window must not open

    AuditLogQuery& logic() { return logic_; }
    ui::DateEdit* fromBox() const { return from_; }
    ui::DateEdit* toBox() const { return to_; }
    QComboBox* operatorList() const { return operators_; }
    QComboBox* operationList() const { return operations_; }
    QLineEdit* houseBox() const { return house_; }
    ui::StripedGrid* grid() const { return grid_; }
    QLabel* totalsLabel() const { return totals_; }

    void query();
    void exportList();
    void printReport();
    void done(int result) override;

private:
    void showRows();

    AuditLogQuery logic_;
    ui::DateEdit *from_, *to_;
    QComboBox *operators_, *operations_;
    QLineEdit* house_;
    ui::StripedGrid* grid_;
    QLabel* totals_;
};
