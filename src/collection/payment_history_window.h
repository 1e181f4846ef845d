#pragma once
// TlsjfxxForm "历史交费信息": the paid fee rows of the dashboard's house in a range of days,
// narrowed by fee item; export and print.
#include "collection/fee_statements.h"

#include <QDialog>

class QComboBox;
class QPushButton;
class TzavuriDMForm;

namespace ui {
class DateEdit;
class StripedGrid;
}  // namespace ui

class TlsjfxxForm : public QDialog {
    Q_OBJECT
public:
    explicit TlsjfxxForm(TzavuriDMForm& dm, QWidget* parent = nullptr);

    // The dashboard's "历史信息" for its house and owner: the item list with its first entry,
    // the range from the first of this month to today, the history of that range open.
    bool prepareForHouse(const QString& houseNumber, const QString& ownerName);  // false: it failed (the error was shown) and the window must not open

    PaymentHistory& logic() { return logic_; }
    QComboBox* itemList() const { return items_; }
    ui::DateEdit* fromBox() const { return from_; }
    ui::DateEdit* toBox() const { return to_; }
    ui::StripedGrid* historyGrid() const { return grid_; }
    QPushButton* button(const QString& caption) const;

    void query();
    void itemChanged();
    void exportRows();
    void print();

    void done(int result) override;

private:
    PaymentHistory logic_;
    QComboBox* items_;
    ui::DateEdit *from_, *to_;
    ui::StripedGrid* grid_;
    QList<QPushButton*> buttons_;
};
