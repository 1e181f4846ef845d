#pragma once
// ThtyzForm "合同业主": records or edits the sale of a house (owner and contract). Opened by the
// sales window, which fills it and names the house to save under.
#include "estate/house_contract.h"

#include <QDialog>

class HouseSummaryBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TzavuriDMForm;

namespace ui {
class DateEdit;
class MoneyEdit;
}

class ThtyzForm : public QDialog {
    Q_OBJECT
public:
    explicit ThtyzForm(TzavuriDMForm& dm, QWidget* parent = nullptr);

    // The "基本信息" lines (area as a plain number) and the contract; a use state or payment
    // term the lists do not hold leaves no entry selected.
    void setup(const HouseSummary& house, const ContractValues& values);
    const QString& houseNumber() const { return houseNumber_; }
    ContractValues values() const;

    QLabel* infoLabel(const QString& caption) const;
    QLineEdit* contractNoBox() const { return contractNo_; }
    ui::MoneyEdit* amountBox() const { return amount_; }
    ui::DateEdit* dateBox() const { return date_; }
    QComboBox* useStateList() const { return useState_; }
    QComboBox* paymentList() const { return payment_; }
    QLineEdit* idNumberBox() const { return id_; }
    QLineEdit* nameBox() const { return name_; }
    QLineEdit* phoneBox() const { return phone_; }
    QLineEdit* mobileBox() const { return mobile_; }
    QPlainTextEdit* remarksBox() const { return remarks_; }
    QPushButton* okButton() const { return ok_; }

signals:
    void saved(const ContractValues& values);

private:
    void save();

    TzavuriDMForm& dm_;
    QString houseNumber_;
    HouseSummaryBox* summary_;
    QLineEdit *contractNo_, *id_, *name_, *phone_, *mobile_;
    ui::MoneyEdit* amount_;
    ui::DateEdit* date_;
    QComboBox *useState_, *payment_;
    QPlainTextEdit* remarks_;
    QPushButton* ok_;
};
