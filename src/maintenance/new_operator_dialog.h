#pragma once
// TczyxxForm "操作人员": the dialog of the operator window that adds an operator.
#include "maintenance/operator_admin.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

class TczyxxForm : public QDialog {
    Q_OBJECT
public:
    explicit TczyxxForm(OperatorAdmin& logic, QWidget* parent = nullptr);

    // Clears the three boxes and focuses the name.
    void prepare();

    QLineEdit* nameBox() const { return name_; }
    QLineEdit* passwordBox() const { return password_; }
    QLineEdit* confirmBox() const { return confirm_; }
    QPushButton* okButton() const { return ok_; }

private:
    void save();

    OperatorAdmin& logic_;
    QLineEdit *name_, *password_, *confirm_;
    QPushButton* ok_;
};
