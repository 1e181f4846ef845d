#pragma once
// 收取物业费: the collection window TsqwyfForm; its discount dialog is collection::TyhxxForm.
#include "collection/fee_collection.h"

#include <QDialog>

#include <functional>
#include <map>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QLineEdit;
class QRadioButton;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

class TjmznjForm;

namespace collection {
class TyhxxForm;
}  // namespace collection

namespace ui {
class MoneyEdit;
class StripedGrid;
}  // namespace ui

class TsqwyfForm : public QDialog {
    Q_OBJECT
public:
    explicit TsqwyfForm(TzavuriDMForm& dm, QWidget* parent = nullptr);

    FeeCollection& logic() { return logic_; }
    // The company name the bill is headed with.
    void setCompanyName(std::function<QString()> company) { company_ = std::move(company); }

    // The menu way in: the house selection panel, no house loaded.
    bool prepare();  // false: it failed (the error was shown) and the window must not open
    // The dashboard way in: the house is loaded at once, no selection panel.
    bool prepareForHouse(const QString& houseNumber);

    // Controls and actions, for tests.
    QLabel* figure(const QString& caption) const { return figures_.at(caption); }
    ui::StripedGrid* workGrid() const { return workGrid_; }
    ui::StripedGrid* houseGrid() const { return houseGrid_; }
    QComboBox* methodBox() const { return method_; }
    ui::MoneyEdit* amountEdit() const { return amount_; }
    QCheckBox* printCheck() const { return print_; }
    QPushButton* collectButton() const { return collect_; }
    QLineEdit* remarkEdit() const { return remark_; }
    QWidget* housePanel() const { return panel_; }
    void clickWorkCell(int row, int column);
    void collect();  // "收款"
    // "减免滞纳金": with a late fee to waive and the right, the waiver dialog.
    void waiveLateFee();

protected:
    void done(int r) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void common();
    void showFigures();
    void rebuildSelection();
    void discount();
    void deleteRow();
    void houseClicked();
    void treeClicked(QTreeWidgetItem* item);
    void filterHouses();
    void methodChanged();

    TzavuriDMForm& dm_;
    FeeCollection logic_;
    collection::TyhxxForm* discountDialog_ = nullptr;
    TjmznjForm* waiverDialog_ = nullptr;
    std::function<QString()> company_;
    std::map<QString, QLabel*> figures_;
    QWidget* panel_ = nullptr;
    QTreeWidget* tree_ = nullptr;
    ui::StripedGrid* houseGrid_ = nullptr;
    QLineEdit* findHouse_ = nullptr;
    QLineEdit* findOwner_ = nullptr;
    QLineEdit* findPhone_ = nullptr;
    ui::StripedGrid* workGrid_ = nullptr;
    QRadioButton* allMonths_ = nullptr;
    QRadioButton* oneMonth_ = nullptr;
    QLineEdit* month_ = nullptr;
    QRadioButton* allItems_ = nullptr;
    QRadioButton* oneItem_ = nullptr;
    QComboBox* item_ = nullptr;
    QComboBox* method_ = nullptr;
    QLabel* amountCaption_ = nullptr;
    ui::MoneyEdit* amount_ = nullptr;
    QLineEdit* remark_ = nullptr;
    QCheckBox* print_ = nullptr;
    QPushButton* collect_ = nullptr;
    bool quiet_ = false;
};
