#pragma once
// TgybszForm "公用表设置": the common meters of one metered fee item and the houses that
// share each of them.
#include "register/common_meters.h"

#include <QDialog>

class QGroupBox;
class QPushButton;
class TgbxxForm;
class TgbyhForm;

namespace ui {
class StripedGrid;
}

class TgybszForm : public QDialog {
    Q_OBJECT
public:
    explicit TgybszForm(TzavuriDMForm& dm, QWidget* parent = nullptr);

    // The opener: the item's name, the caption, its meters and the first meter's users.
    void openFor(const QString& itemName);

    CommonMeterSetup& logic() { return logic_; }
    TgbxxForm* meterDialog() const { return meterDialog_; }
    TgbyhForm* userDialog() const { return userDialog_; }
    ui::StripedGrid* meterGrid() const { return meters_; }
    ui::StripedGrid* userGrid() const { return users_; }
    QGroupBox* userGroup() const { return userGroup_; }
    QPushButton* addMeterButton() const { return addMeter_; }
    QPushButton* editMeterButton() const { return editMeter_; }
    QPushButton* deleteMeterButton() const { return deleteMeter_; }
    QPushButton* addUserButton() const { return addUser_; }
    QPushButton* deleteUserButton() const { return deleteUser_; }

    void done(int result) override;

private:
    void showUsers();
    void addMeter();
    void editMeter();
    void deleteMeter();
    void addUsers();
    void deleteUser();

    CommonMeterSetup logic_;
    TgbxxForm* meterDialog_;
    TgbyhForm* userDialog_;
    ui::StripedGrid *meters_, *users_;
    QGroupBox* userGroup_;
    QPushButton *addMeter_, *editMeter_, *deleteMeter_, *addUser_, *deleteUser_;
};
