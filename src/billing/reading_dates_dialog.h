#pragma once
// TeditcbrqForm "修改本次抄表日期": the three dates of the current working row, written into
// that row or, with "作用于所有业主" ticked, into every row of the mode's working table.
#include <QDialog>

class FeeBatch;
class QCheckBox;
class QPushButton;

namespace ui {
class DateEdit;
}

class TeditcbrqForm : public QDialog {
    Q_OBJECT
public:
    explicit TeditcbrqForm(FeeBatch& logic, QWidget* parent = nullptr);

    // Fills the boxes from the current working row and ticks "作用于所有业主"; false when the
    // working table has no rows (the dialog is then not shown).
    bool setup();

    ui::DateEdit* startBox() const { return start_; }
    ui::DateEdit* endBox() const { return end_; }
    ui::DateEdit* deadlineBox() const { return deadline_; }
    QCheckBox* allOwnersBox() const { return all_; }
    QPushButton* okButton() const { return ok_; }

private:
    void confirm();

    FeeBatch& logic_;
    ui::DateEdit *start_, *end_, *deadline_;
    QCheckBox* all_;
    QPushButton* ok_;
};
