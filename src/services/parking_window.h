#pragma once
// TcwglForm "车位管理": the parking spaces with their state filter and search, adding,
// deleting, selling or letting, editing, export and print. Opened from the owner dashboard it
// records the shown house as the user of a space sold or let.
#include "services/parking.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;
class TaddcwForm;
class TxsczcwForm;
class TzavuriDMForm;
class TcwglreportForm;

namespace ui {
class StripedGrid;
}

class TcwglForm : public QDialog {
    Q_OBJECT
public:
    explicit TcwglForm(TzavuriDMForm& dm, QWidget* parent = nullptr);

    // Before showing from the menu: every space, "所有", the box empty.
    void prepare();
    // Before showing from the dashboard for the shown house.
    void prepareForHouse(const QString& houseNumber);

    parking::ParkingList& logic() { return logic_; }
    TaddcwForm* addDialog() const { return addcw_; }
    TxsczcwForm* saleDialog() const { return xsczcw_; }
    QComboBox* stateList() const { return state_; }
    QLineEdit* numberBox() const { return number_; }
    ui::StripedGrid* grid() const { return grid_; }
    QPushButton* button(const QString& caption) const;

    void addSpace();
    void deleteSpace();
    void stateChanged();
    void search();
    void sellOrLet();
    void editSpace();
    void exportList();
    void printList();

    void done(int result) override;

private:
    void open(const QString& houseNumber, const QList<int>& widths);

    parking::ParkingList logic_;
    TaddcwForm* addcw_;
    TxsczcwForm* xsczcw_;
    QComboBox* state_;
    QLineEdit* number_;
    ui::StripedGrid* grid_;
    QList<QPushButton*> buttons_;
};

// The parking report over a dataset's visible rows with the state shown.
void fillParkingReport(TcwglreportForm& report, const Dataset& rows, const QString& state);
