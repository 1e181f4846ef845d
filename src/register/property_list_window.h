#pragma once
// TfcxxForm "房产信息表": the house-list window over every house with its state and layout,
// narrowed by estate or building, state, layout and house number; print and export. Nothing is
// written.
#include "estate/house_list_window.h"
#include "register/house_queries.h"

class TzavuriDMForm;

class TfcxxForm : public HouseListWindow {
    Q_OBJECT
public:
    explicit TfcxxForm(TzavuriDMForm& dm, QWidget* parent = nullptr);

    PropertyQuery& logic() { return logic_; }

    QComboBox* houseStateList() const { return choiceList(0); }
    QComboBox* layoutList() const { return choiceList(1); }  // refilled from 房屋户型 when prepared
    QLineEdit* houseNumberBox() const { return textBox(0); }

    void printList();

private:
    PropertyQuery logic_;
};
