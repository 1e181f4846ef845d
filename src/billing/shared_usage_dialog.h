#pragma once
// TxggtlForm "修改公摊量": corrects the share of usage and the amount of one household's share
// of a common meter. "确定" writes both into the share row; a later apportionment recomputes it.
#include <QDialog>

class FeeBatch;
class QLabel;
class QLineEdit;
class QPushButton;

namespace ui {
class MoneyEdit;
}

class TxggtlForm : public QDialog {
    Q_OBJECT
public:
    explicit TxggtlForm(FeeBatch& logic, QWidget* parent = nullptr);

    // Fills the dialog from the current share row; false when there are no share rows.
    bool setup();

    QLabel* buildingLabel() const { return building_; }
    QLabel* houseLabel() const { return house_; }
    QLabel* ownerLabel() const { return owner_; }
    QLineEdit* quantityBox() const { return quantity_; }
    ui::MoneyEdit* amountBox() const { return amount_; }
    QPushButton* okButton() const { return ok_; }

private:
    void confirm();

    FeeBatch& logic_;
    QLabel *building_, *house_, *owner_;
    QLineEdit* quantity_;
    ui::MoneyEdit* amount_;
    QPushButton* ok_;
};
