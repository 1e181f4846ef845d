#pragma once
// TyskglForm "预收款管理": the houses with their vouchers (deposit, withdrawal, delete, export,
// print) and the vouchers of a period.
#include "collection/prepayment.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTabWidget;
class TaddyskForm;
class TfjzyyForm;
class TzavuriDMForm;

namespace ui {
class DateEdit;
class StripedGrid;
}  // namespace ui

class TyskglForm : public QDialog {
    Q_OBJECT
public:
    explicit TyskglForm(TzavuriDMForm& dm, QWidget* parent = nullptr);

    // What the main window does before showing it: the three drop-downs on their first entry,
    // both text boxes empty, the period from the first of this month to today, the lists open,
    // the first page shown.
    bool prepare();  // false: it failed (the error was shown) and the window must not open

    PrepaymentWindow& logic() { return logic_; }
    TaddyskForm* voucherDialog() const { return addysk_; }

    QTabWidget* pages() const { return pages_; }
    QComboBox* estateList() const { return estates_; }
    QComboBox* buildingList() const { return buildings_; }
    QComboBox* operatorList() const { return operators_; }
    QLineEdit* searchBox() const { return search_; }
    QLineEdit* nameBox() const { return name_; }
    ui::DateEdit* fromBox() const { return from_; }
    ui::DateEdit* toBox() const { return to_; }
    ui::StripedGrid* houseGrid() const { return houseGrid_; }
    ui::StripedGrid* voucherGrid() const { return voucherGrid_; }
    ui::StripedGrid* periodGrid() const { return periodGrid_; }
    ui::StripedGrid* voidedGrid() const { return voidedGrid_; }
    TfjzyyForm* reasonDialog() const { return reasonDialog_; }
    // A button by caption; page 0 is "预收款管理", page 1 "预收款查询".
    QPushButton* button(int page, const QString& caption) const;

    void estateChanged();
    void buildingChanged();
    void searchHouses();
    void houseClicked();
    void deposit();
    void withdraw();
    void deleteVoucher();
    void exportVouchers();
    void printVouchers();
    void query();
    void exportPeriod();
    void printPeriod();

    void done(int result) override;

private:
    void openVoucherDialog(VoucherKind kind);
    void printList(const Dataset* rows);

    PrepaymentWindow logic_;
    TaddyskForm* addysk_;
    QTabWidget* pages_;
    QComboBox *estates_, *buildings_, *operators_;
    QLineEdit *search_, *name_;
    ui::DateEdit *from_, *to_;
    ui::StripedGrid *houseGrid_, *voucherGrid_, *periodGrid_, *voidedGrid_;
    TfjzyyForm* reasonDialog_;
    QList<QPushButton*> buttons_[2];
};
