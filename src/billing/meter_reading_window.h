#pragma once
// TcbxxForm "抄表": reading the meters of a metered batch house by house. The window writes
// its dates and readings into the working row when the operator moves to the next or previous
// owner; the batch reaches the database only when it is saved.
#include <QDialog>

class FeeBatch;
class QLabel;
class QLineEdit;
class QPushButton;

namespace ui {
class DateEdit;
}

class TcbxxForm : public QDialog {
    Q_OBJECT
public:
    explicit TcbxxForm(FeeBatch& logic, QWidget* parent = nullptr);

    // Fills the window from the current working row; false outside a metered batch with rows.
    bool setup();
    // "下位业主↓" / "上位业主↑".
    void nextOwner();
    void previousOwner();

    QLabel* meterLabel() const { return meter_; }
    QLabel* houseLabel() const { return house_; }
    ui::DateEdit* thisDateBox() const { return thisDate_; }
    ui::DateEdit* deadlineBox() const { return deadline_; }
    QLineEdit* previousBox() const { return previous_; }
    QLineEdit* currentBox() const { return current_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void move(int step);
    void fill();

    FeeBatch& logic_;
    QLabel *meter_, *building_, *owner_, *house_, *previousDate_;
    ui::DateEdit *thisDate_, *deadline_;
    QLineEdit *previous_, *current_;
};
