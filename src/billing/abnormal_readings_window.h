#pragma once
// TycdsForm "异常读数": the abnormal readings of a metered batch, listed before it is saved
// (house, meter, last and this reading, usage, reason). The operator ticks 确认 on each reading
// he has checked and presses "确定" to go on saving, or goes back to correct them; the list
// can be printed and exported. A reading lower than the last cannot be confirmed.
#include <QDialog>

class FeeBatch;
class QLabel;
class QPushButton;

namespace ui {
class StripedGrid;
}

class TycdsForm : public QDialog {
    Q_OBJECT
public:
    explicit TycdsForm(FeeBatch& logic, QWidget* parent = nullptr);

    // Shows the list just made by FeeBatch::listAbnormalReadings.
    void setup();
    // "确定": accepted when every reading is confirmed (otherwise the refusal is shown).
    void confirm();
    void print();
    void exportList();

    ui::StripedGrid* grid() const { return grid_; }
    QLabel* noteLabel() const { return note_; }
    QPushButton* button(const QString& caption) const;

private:
    FeeBatch& logic_;
    ui::StripedGrid* grid_;
    QLabel* note_;
    QList<QPushButton*> buttons_;
};
