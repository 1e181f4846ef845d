#pragma once
// TxsglForm "销售管理": the house-list window over every house with its sale data, narrowed by
// estate or building, house state, use state, house number and owner; sale and edit of a sale
// through ThtyzForm; export and print of the list.
#include "estate/house_list_window.h"
#include "services/house_sales.h"

class ThtyzForm;
class TzavuriDMForm;

class TxsglForm : public HouseListWindow {
    Q_OBJECT
public:
    explicit TxsglForm(TzavuriDMForm& dm, QWidget* parent = nullptr);

    SalesList& logic() { return logic_; }
    ThtyzForm* contractDialog() const { return htyz_; }

    QComboBox* houseStateList() const { return choiceList(0); }
    QComboBox* useStateList() const { return choiceList(1); }
    QLineEdit* houseNumberBox() const { return textBox(0); }
    QLineEdit* ownerBox() const { return textBox(1); }

    // The buttons' operations beside "查询" and "导出".
    void sell();
    void editSale();
    void printList();

private:
    void openContract(const Outcome& outcome, const ContractDialogData& data);

    SalesList logic_;
    ThtyzForm* htyz_;
};
