#pragma once
// TyzrzForm "业主入住": the house-list window over the houses with their owners, narrowed by
// estate or building, state, use, house number and owner; move-in, edit of the occupant,
// vacating, export and print.
#include "estate/house_list_window.h"
#include "register/owner_movein.h"

class TrzxxForm;
class TzavuriDMForm;

class TyzrzForm : public HouseListWindow {
    Q_OBJECT
public:
    explicit TyzrzForm(TzavuriDMForm& dm, QWidget* parent = nullptr);

    MoveInList& logic() { return logic_; }
    TrzxxForm* moveInDialog() const { return rzxx_; }

    QComboBox* houseStateList() const { return choiceList(0); }
    QComboBox* useStateList() const { return choiceList(1); }
    QLineEdit* houseNumberBox() const { return textBox(0); }
    QLineEdit* ownerBox() const { return textBox(1); }

    // The buttons' operations beside "查询" and "导出".
    void moveIn();
    void vacate();
    void editOccupant();
    void printList();

private:
    MoveInList logic_;
    TrzxxForm* rzxx_;
};
