#pragma once
// TyzrzForm "业主入住": the houses with their owners, narrowed by estate or building, state,
// use, house number and owner; move-in, edit of the occupant, vacating, export and print.
#include "register/owner_movein.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TrzxxForm;
class TzavuriDMForm;

namespace ui {
class StripedGrid;
}

class TyzrzForm : public QDialog {
    Q_OBJECT
public:
    explicit TyzrzForm(TzavuriDMForm& dm, QWidget* parent = nullptr);

    // What the main window does before showing it: the estate and building tree, the list open
    // and unfiltered, both drop-downs on "所有", both boxes empty.
    void prepare();

    MoveInList& logic() { return logic_; }
    TrzxxForm* moveInDialog() const { return rzxx_; }

    QTreeWidget* tree() const { return tree_; }
    QComboBox* houseStateList() const { return houseState_; }
    QComboBox* useStateList() const { return useState_; }
    QLineEdit* houseNumberBox() const { return number_; }
    QLineEdit* ownerBox() const { return owner_; }
    ui::StripedGrid* grid() const { return grid_; }
    QPushButton* button(const QString& caption) const;

    // The buttons' operations.
    void treeClicked(QTreeWidgetItem* item);
    void statesChanged();
    void search();
    void moveIn();
    void vacate();
    void editOccupant();
    void exportList();
    void printList();

    void done(int result) override;

private:
    MoveInList logic_;
    TrzxxForm* rzxx_;
    QTreeWidget* tree_;
    QComboBox *houseState_, *useState_;
    QLineEdit *number_, *owner_;
    ui::StripedGrid* grid_;
    QList<QPushButton*> buttons_;
};
