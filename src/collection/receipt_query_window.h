#pragma once
// TyskcxForm "已收款汇总查询": the receipts of a period with the lines of the chosen one, the
// collection report, reprint and reversal. The voided receipts of the period are listed apart,
// struck out, below the receipts that count.
#include "collection/collected_queries.h"

#include <QDialog>

#include <functional>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class TfjzyyForm;
class TzavuriDMForm;

namespace ui {
class DateEdit;
class StripedGrid;
}  // namespace ui

class TyskcxForm : public QDialog {
    Q_OBJECT
public:
    explicit TyskcxForm(TzavuriDMForm& dm, QWidget* parent = nullptr);

    void setCompanyName(std::function<QString()> provider) { company_ = std::move(provider); }
    // The lists on their first entry, the first of this month to today, the house box empty.
    bool prepare();  // false: it failed (the error was shown) and the window must not open

    ReceiptQuery& logic() { return logic_; }
    ui::DateEdit* fromBox() const { return from_; }
    ui::DateEdit* toBox() const { return to_; }
    QComboBox* operatorList() const { return operators_; }
    QComboBox* methodList() const { return methods_; }
    QLineEdit* houseBox() const { return house_; }
    ui::StripedGrid* receiptGrid() const { return receipts_; }
    ui::StripedGrid* lineGrid() const { return lines_; }
    ui::StripedGrid* voidedGrid() const { return voided_; }
    TfjzyyForm* reasonDialog() const { return reasonDialog_; }
    QGroupBox* lineGroup() const { return lineGroup_; }

    void query();
    void receiptClicked();
    void voidedClicked(int row);
    void reverse();
    void reprint();
    void exportList();
    void printReport();
    void done(int result) override;

private:
    void showLines();

    ReceiptQuery logic_;
    std::function<QString()> company_;
    ui::DateEdit *from_, *to_;
    QComboBox *operators_, *methods_;
    QLineEdit* house_;
    ui::StripedGrid *receipts_, *lines_, *voided_;
    TfjzyyForm* reasonDialog_;
    QGroupBox* lineGroup_;
};
