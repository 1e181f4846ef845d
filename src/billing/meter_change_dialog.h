#pragma once
// ThbdjForm "换表登记": the meter of the current metered working row (or the common meter of
// the current meter row of a shared-meter batch) was replaced (the old
// meter's final reading and the new one's first) or wrapped round after its highest reading
// (9999 or 99999). "确定" records it and the batch bills the usage over the change.
#include <QDialog>

class FeeBatch;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace ui {
class DateEdit;
}

class ThbdjForm : public QDialog {
    Q_OBJECT
public:
    explicit ThbdjForm(FeeBatch& logic, QWidget* parent = nullptr);

    // Fills the window from the current working row; false outside a metered batch with rows.
    bool setup();
    void save();

    QLabel* meterLabel() const { return meter_; }
    QRadioButton* replacedButton() const { return replaced_; }
    QRadioButton* wrappedButton() const { return wrapped_; }
    QLineEdit* oldFinalBox() const { return oldFinal_; }
    QLineEdit* newFirstBox() const { return newFirst_; }
    QComboBox* rangeBox() const { return range_; }
    ui::DateEdit* dateBox() const { return date_; }
    QPushButton* okButton() const { return ok_; }
    bool saved() const { return saved_; }

private:
    void showKind();

    FeeBatch& logic_;
    QLabel *meter_, *house_, *previous_;
    QRadioButton *replaced_, *wrapped_;
    QLineEdit *oldFinal_, *newFirst_;
    QComboBox* range_;
    ui::DateEdit* date_;
    QPushButton* ok_;
    bool saved_ = false;
};
