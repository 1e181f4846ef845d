#pragma once
// TrzxxForm "入住信息": move-in or edit of the occupant of one house. Opened by the move-in
// window (mode 1) and by the owner dashboard (mode 2 move-in, mode 3 edit). After a move-in
// (modes 1 and 2) the house's starting readings are prepared and the initial-reading dialog
// opens for it.
#include "register/owner_movein.h"

#include <QDialog>

class HouseSummaryBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TinitbdsForm;
class TzavuriDMForm;

namespace ui {
class DateEdit;
}

class TrzxxForm : public QDialog {
    Q_OBJECT
public:
    explicit TrzxxForm(TzavuriDMForm& dm, QWidget* parent = nullptr);

    // The opener fills every control, the house to save under, the mode and the caption.
    void setup(const MoveInDialogData& data);
    MoveInMode mode() const { return mode_; }
    const QString& houseNumber() const { return houseNumber_; }
    // The occupant as the controls hold it now.
    OccupantValues values() const;

    // The initial-reading dialog shown after a move-in.
    TinitbdsForm* readingsDialog() const { return initbds_; }

    QLabel* infoLabel(const QString& caption) const;  // "房屋信息：" ... "房屋面积："
    QLineEdit* houseNumberBox() const { return number_; }
    QLineEdit* nameBox() const { return name_; }
    QComboBox* useStateList() const { return useState_; }
    QLineEdit* phoneBox() const { return phone_; }
    QLineEdit* mobileBox() const { return mobile_; }
    ui::DateEdit* dateBox() const { return date_; }
    QLineEdit* bankAccountBox() const { return bank_; }
    QLineEdit* accountNameBox() const { return holder_; }
    QLineEdit* idNumberBox() const { return id_; }
    QPlainTextEdit* remarksBox() const { return remarks_; }
    QPushButton* okButton() const { return ok_; }

signals:
    // The house was written; the opener refreshes what shows it (the list, the dashboard's card).
    void saved(const OccupantValues& values, MoveInMode mode);

private:
    void save();

    TzavuriDMForm& dm_;
    MoveInMode mode_ = MoveInMode::FromList;
    QString houseNumber_;
    TinitbdsForm* initbds_;
    HouseSummaryBox* summary_;
    QLineEdit *number_, *name_, *phone_, *mobile_, *bank_, *holder_, *id_;
    QComboBox* useState_;
    ui::DateEdit* date_;
    QPlainTextEdit* remarks_;
    QPushButton* ok_;
};
