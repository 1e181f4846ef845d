#pragma once
// TdqyzForm "提醒需要交费的业主": the unpaid fee rows whose deadline has passed or comes within
// N days, with print and export.
#include <QDialog>

class QLineEdit;
class QPushButton;
class TzavuriDMForm;

namespace ui {
class StripedGrid;
}

class TdqyzForm : public QDialog {
    Q_OBJECT
public:
    explicit TdqyzForm(TzavuriDMForm& dm, QWidget* parent = nullptr);

    // From the main window's alert: the fees due within 10 days, the box "10".
    void prepare();

    QLineEdit* daysBox() const { return days_; }
    ui::StripedGrid* grid() const { return grid_; }
    QPushButton* button(const QString& caption) const;

    void search();
    void printList();
    void exportList();

    void done(int result) override;

private:
    TzavuriDMForm& dm_;
    QLineEdit* days_;
    ui::StripedGrid* grid_;
    QList<QPushButton*> buttons_;
};
