#pragma once
// TyskmxcxForm "已收款明细查询": the paid fee rows of a period by payment date.
#include "collection/collected_queries.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class TzavuriDMForm;

namespace ui {
class DateEdit;
class StripedGrid;
}  // namespace ui

class TyskmxcxForm : public QDialog {
    Q_OBJECT
public:
    explicit TyskmxcxForm(TzavuriDMForm& dm, QWidget* parent = nullptr);
    // Today to today, the lists on their first entry, the house box empty.
    bool prepare();  // false: it failed (the error was shown) and the window must not open

    PaidRowQuery& logic() { return logic_; }
    ui::DateEdit* fromBox() const { return from_; }
    ui::DateEdit* toBox() const { return to_; }
    QComboBox* operatorList() const { return operators_; }
    QComboBox* itemList() const { return items_; }
    QLineEdit* houseBox() const { return house_; }
    ui::StripedGrid* grid() const { return grid_; }

    void query();
    void exportList();
    void printReport();
    void done(int result) override;

private:
    PaidRowQuery logic_;
    ui::DateEdit *from_, *to_;
    QComboBox *operators_, *items_;
    QLineEdit* house_;
    ui::StripedGrid* grid_;
};
