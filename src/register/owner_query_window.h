#pragma once
// TyzxxForm "业主信息查询": the house-list window over the houses that have an owner, with the
// owner's details, narrowed by estate or building, or by a text found in the house number,
// name, telephone or mobile; print and export. Nothing is written.
#include "estate/house_list_window.h"
#include "register/house_queries.h"

class TzavuriDMForm;

class TyzxxForm : public HouseListWindow {
    Q_OBJECT
public:
    explicit TyzxxForm(TzavuriDMForm& dm, QWidget* parent = nullptr);

    OwnerQuery& logic() { return logic_; }

    QLineEdit* searchBox() const { return textBox(0); }

    void printList();

private:
    OwnerQuery logic_;
};
