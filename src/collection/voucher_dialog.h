#pragma once
// TaddyskForm "增加预收款" / "支取预收款": one voucher of the current house, a deposit or a
// withdrawal, with its ticket printed after the save when the print box is ticked.
#include "collection/prepayment.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;
class TzavuriDMForm;

namespace ui {
class MoneyEdit;
}

class TaddyskForm : public QDialog {
    Q_OBJECT
public:
    explicit TaddyskForm(TzavuriDMForm& dm, QWidget* parent = nullptr);

    // Fills the dialog for a new voucher: house, owner and number given, handler, summary empty,
    // amount 0. The print box keeps the operator's last choice.
    void setup(const VoucherDialogData& data);

    QLineEdit* houseBox() const { return house_; }
    QLineEdit* ownerBox() const { return owner_; }
    QLineEdit* numberBox() const { return number_; }
    QLineEdit* handlerBox() const { return handler_; }
    ui::MoneyEdit* amountBox() const { return amount_; }
    QLineEdit* summaryBox() const { return summary_; }
    QCheckBox* printBox() const { return print_; }
    QPushButton* okButton() const { return ok_; }

    // "确定".
    void save();

signals:
    // A voucher was written; the window refreshes its lists.
    void saved(const SavedVoucher& voucher);

private:
    TzavuriDMForm& dm_;
    VoucherKind kind_ = VoucherKind::Deposit;
    QLineEdit *house_, *owner_, *number_, *handler_, *summary_;
    ui::MoneyEdit* amount_;
    QCheckBox* print_;
    QPushButton* ok_;
};
