#pragma once
// TlssfForm "其它收费": takes one-off charges, one receipt each; its item list (TfxmcForm) and
// its query of the charges (TqtsfcxForm) are windows of their own.
#include "collection/other_charge_items_window.h"
#include "collection/other_charge.h"
#include "collection/other_charge_query_window.h"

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
