#pragma once
// TqtsfcxForm "其它收费查询": lists, deletes and prints the other charges of a period.
#include "collection/other_charge.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class TfjzyyForm;
class TzavuriDMForm;

namespace ui {
class DateEdit;
class StripedGrid;
}  // namespace ui

class TqtsfcxForm : public QDialog {
    Q_OBJECT
public:
    explicit TqtsfcxForm(TzavuriDMForm& dm, QWidget* parent = nullptr);
    bool prepare();  // "所有类型", no name, today to today; false: it failed (error shown)

    OtherChargeQuery& logic() { return logic_; }
    QComboBox* itemList() const { return items_; }
    QLineEdit* nameBox() const { return name_; }
    ui::DateEdit* fromBox() const { return from_; }
    ui::DateEdit* toBox() const { return to_; }
    ui::StripedGrid* grid() const { return grid_; }
    ui::StripedGrid* voidedGrid() const { return voided_; }
    TfjzyyForm* reasonDialog() const { return reasonDialog_; }
    void query();
    void deleteCharge();
    void exportList();
    void printList();
    void done(int result) override;

private:
    OtherChargeQuery logic_;
    QComboBox* items_;
    QLineEdit* name_;
    ui::DateEdit *from_, *to_;
    ui::StripedGrid* grid_;
    ui::StripedGrid* voided_;
    TfjzyyForm* reasonDialog_;
};
