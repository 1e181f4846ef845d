#pragma once
// TxsglForm "销售管理": every house with its sale data, narrowed by estate or building, house
// state, use state, house number and owner; sale and edit of a sale through ThtyzForm; export
// and print of the list.
#include "services/house_sales.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class ThtyzForm;
class TzavuriDMForm;

namespace ui {
class StripedGrid;
}

class TxsglForm : public QDialog {
    Q_OBJECT
public:
    explicit TxsglForm(TzavuriDMForm& dm, QWidget* parent = nullptr);

    // What the main window does before showing it: the estate and building tree with its root
    // expanded, the list open and unfiltered, both drop-downs on "所有", both boxes empty.
    void prepare();

    SalesList& logic() { return logic_; }
    ThtyzForm* contractDialog() const { return htyz_; }

    QTreeWidget* tree() const { return tree_; }
    QComboBox* houseStateList() const { return houseState_; }
    QComboBox* useStateList() const { return useState_; }
    QLineEdit* houseNumberBox() const { return number_; }
    QLineEdit* ownerBox() const { return owner_; }
    ui::StripedGrid* grid() const { return grid_; }
    QPushButton* button(const QString& caption) const;

    void treeClicked(QTreeWidgetItem* item);
    void statesChanged();
    void search();
    void sell();
    void editSale();
    void exportList();
    void printList();

    void done(int result) override;

private:
    void openContract(const Outcome& outcome, const ContractDialogData& data);

    SalesList logic_;
    ThtyzForm* htyz_;
    QTreeWidget* tree_;
    QComboBox *houseState_, *useState_;
    QLineEdit *number_, *owner_;
    ui::StripedGrid* grid_;
    QList<QPushButton*> buttons_;
};
