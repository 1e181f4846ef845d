#pragma once
// TgbyhForm "添加公表用户": houses chosen by the tree or a search become users of the meter.
#include "register/common_meters.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace ui {
class StripedGrid;
}

class TgbyhForm : public QDialog {
    Q_OBJECT
public:
    explicit TgbyhForm(CommonMeterSetup& setup, QWidget* parent = nullptr);

    // Fills the tree and the list for the current meter; false when the item has no meter.
    bool prepare();

    MeterUserPicker& picker() { return picker_; }
    QTreeWidget* tree() const { return tree_; }
    QLabel* meterLabel() const { return meter_; }
    QCheckBox* onlyOccupiedBox() const { return onlyOccupied_; }
    QLineEdit* searchBox() const { return search_; }
    QPushButton* searchButton() const { return searchButton_; }
    QPushButton* okButton() const { return ok_; }
    ui::StripedGrid* grid() const { return grid_; }

    void done(int result) override;

private:
    void treeClicked(QTreeWidgetItem* item);
    void confirm();

    MeterUserPicker picker_;
    QTreeWidget* tree_;
    QLabel* meter_;
    QCheckBox* onlyOccupied_;
    QLineEdit* search_;
    QPushButton *searchButton_, *ok_;
    ui::StripedGrid* grid_;
};
