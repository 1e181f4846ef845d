#pragma once
// TgrfymxForm "个人费用明细": the house picker at the left, the chosen house's fee rows of a date
// range at the right, narrowed by fee item and paid state; export and print.
#include "collection/fee_statements.h"

#include <QDialog>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class TzavuriDMForm;

namespace ui {
class DateEdit;
class StripedGrid;
}  // namespace ui

class TgrfymxForm : public QDialog {
    Q_OBJECT
public:
    explicit TgrfymxForm(TzavuriDMForm& dm, QWidget* parent = nullptr);

    // What the main window does before showing it: the four lists filled with item 0 chosen,
    // the range from the first of this month to today, the search box empty, the house list
    // open and the statement open empty.
    bool prepare();  // false: it failed (the error was shown) and the window must not open

    PersonalStatement& logic() { return logic_; }
    QComboBox* estateList() const { return estates_; }
    QComboBox* buildingList() const { return buildings_; }
    QComboBox* itemList() const { return items_; }
    QComboBox* statusList() const { return status_; }
    QLineEdit* searchBox() const { return search_; }
    ui::DateEdit* fromBox() const { return from_; }
    ui::DateEdit* toBox() const { return to_; }
    QGroupBox* statementGroup() const { return group_; }
    ui::StripedGrid* houseGrid() const { return houseGrid_; }
    ui::StripedGrid* statementGrid() const { return statementGrid_; }
    QPushButton* button(const QString& caption) const;

    void estateChanged();
    void buildingChanged();
    void searchHouses();
    void houseClicked();
    void query();
    void filterChanged();
    void exportRows();
    void print();

    void done(int result) override;

private:
    PersonalStatement logic_;
    QComboBox *estates_, *buildings_, *items_, *status_;
    QLineEdit* search_;
    ui::DateEdit *from_, *to_;
    QGroupBox* group_;
    ui::StripedGrid *houseGrid_, *statementGrid_;
    QList<QPushButton*> buttons_;
};
