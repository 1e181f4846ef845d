#pragma once
// TggmmForm "更改密码": the current operator changes their own password.
#include <QDialog>

class QLineEdit;
class QPushButton;
class TzavuriDMForm;

class TggmmForm : public QDialog {
    Q_OBJECT
public:
    explicit TggmmForm(TzavuriDMForm& dm, QWidget* parent = nullptr);

    // Clears the three boxes; the password changed is that of operatorName.
    void prepare(const QString& operatorName);

    const QString& operatorName() const { return operator_; }
    QLineEdit* oldPasswordBox() const { return old_; }
    QLineEdit* newPasswordBox() const { return new_; }
    QLineEdit* confirmBox() const { return confirm_; }
    QPushButton* okButton() const { return ok_; }

private:
    void save();

    TzavuriDMForm& dm_;
    QString operator_;
    QLineEdit *old_, *new_, *confirm_;
    QPushButton* ok_;
};
