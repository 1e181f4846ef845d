#pragma once
// TlssfForm "其它收费": takes one-off charges, one receipt each; TfxmcForm "费项名称" keeps the
// item list; TqtsfcxForm "其它收费查询" lists, deletes and prints the charges of a period.
#include "collection/other_charge.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TzavuriDMForm;

namespace ui {
class DateEdit;
class MoneyEdit;
class StripedGrid;
}  // namespace ui

class TfxmcForm : public QDialog {
    Q_OBJECT
public:
    explicit TfxmcForm(TzavuriDMForm& dm, QWidget* parent = nullptr);
    bool prepare();  // the list open, both boxes cleared; false: it failed (error shown)

    QLineEdit* nameBox() const { return name_; }
    ui::MoneyEdit* amountBox() const { return amount_; }
    ui::StripedGrid* grid() const { return grid_; }
    void addItem();
    void deleteItem();

private:
    TzavuriDMForm& dm_;
    QLineEdit* name_;
    ui::MoneyEdit* amount_;
    ui::StripedGrid* grid_;
};

class TqtsfcxForm : public QDialog {
    Q_OBJECT
public:
    explicit TqtsfcxForm(TzavuriDMForm& dm, QWidget* parent = nullptr);
    bool prepare();  // "所有类型", no name, today to today; false: it failed (error shown)

    OtherChargeQuery& logic() { return logic_; }
    QComboBox* itemList() const { return items_; }
    QLineEdit* nameBox() const { return name_; }
    ui::DateEdit* fromBox() const { return from_; }
    ui::DateEdit* toBox() const { return to_; }
    ui::StripedGrid* grid() const { return grid_; }
    void query();
    void deleteCharge();
    void exportList();
    void printList();
    void done(int result) override;

private:
    OtherChargeQuery logic_;
    QComboBox* items_;
    QLineEdit* name_;
    ui::DateEdit *from_, *to_;
    ui::StripedGrid* grid_;
};

class TlssfForm : public QDialog {
    Q_OBJECT
public:
    explicit TlssfForm(TzavuriDMForm& dm, QWidget* parent = nullptr);

    // The company name the bill prints (held by the main window since login).
    void setCompanyName(std::function<QString()> provider) { company_ = std::move(provider); }

    // Opening from the menu: everything cleared, house and payer editable.
    bool prepare();  // false: it failed (the error was shown) and the window must not open
    // Opening from the owner dashboard: house and payer given and locked.
    bool prepareForOwner(const QString& houseNumber, const QString& ownerName);

    QLineEdit* houseBox() const { return house_; }
    QLineEdit* payerBox() const { return payer_; }
    QComboBox* itemList() const { return items_; }
    QComboBox* methodList() const { return methods_; }
    ui::MoneyEdit* dueBox() const { return due_; }
    ui::MoneyEdit* paidBox() const { return paid_; }
    QLabel* changeLabel() const { return change_; }
    QPlainTextEdit* remarkBox() const { return remark_; }
    QCheckBox* printBox() const { return print_; }
    TfxmcForm* itemDialog() const { return fxmc_; }
    TqtsfcxForm* queryWindow() const { return qtsfcx_; }

    void houseLeft();
    void itemChanged();
    void amountsChanged();
    void openItems();
    void openQuery();
    void save();

signals:
    void charged(const SavedCharge& charge);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fillLists();
    bool reset(const QString& houseNumber, const QString& ownerName, bool locked);

    TzavuriDMForm& dm_;
    std::function<QString()> company_;
    QLineEdit *house_, *payer_;
    QComboBox *items_, *methods_;
    ui::MoneyEdit *due_, *paid_;
    QLabel* change_;
    QPlainTextEdit* remark_;
    QCheckBox* print_;
    TfxmcForm* fxmc_;
    TqtsfcxForm* qtsfcx_;
};
