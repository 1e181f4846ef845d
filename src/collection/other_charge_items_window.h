#pragma once
// TfxmcForm "费项名称": keeps the list of the other charges' items and their usual amounts.
#include <QDialog>

class QLineEdit;
class TzavuriDMForm;

namespace ui {
class MoneyEdit;
class StripedGrid;
}  // namespace ui

class TfxmcForm : public QDialog {
    Q_OBJECT
public:
    explicit TfxmcForm(TzavuriDMForm& dm, QWidget* parent = nullptr);
    bool prepare();  // the list open, both boxes cleared; false: it failed (error shown)

    QLineEdit* nameBox() const { return name_; }
    ui::MoneyEdit* amountBox() const { return amount_; }
    ui::StripedGrid* grid() const { return grid_; }
    void addItem();
    void deleteItem();

private:
    TzavuriDMForm& dm_;
    QLineEdit* name_;
    ui::MoneyEdit* amount_;
    ui::StripedGrid* grid_;
};
