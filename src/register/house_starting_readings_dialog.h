#pragma once
// TinitbdsForm "初始化表读数": all starting readings of one house, edited in a grid and saved
// together; opened right after a move-in.
//
//     initbds->prepareFor(houseNumber);   // fills 临时住户表读数 for the house
//     ui::execModal(*initbds);
#include "register/house_readings.h"

#include <QDialog>

class QPushButton;

namespace ui {
class StripedGrid;
}

class TinitbdsForm : public QDialog {
    Q_OBJECT
public:
    explicit TinitbdsForm(TzavuriDMForm& dm, QWidget* parent = nullptr);

    // The opener passes the house number: its metered items and stored readings are listed.
    void prepareFor(const QString& houseNumber);

    HouseReadings& logic() { return logic_; }
    ui::StripedGrid* grid() const { return grid_; }
    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }

    void done(int result) override;

private:
    void save();

    HouseReadings logic_;
    ui::StripedGrid* grid_;
    QPushButton *ok_, *cancel_;
    bool saved_ = false;
};
