#pragma once
// ThbdlForm "换班登录": another operator takes over the running program with their password.
#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;
class TzavuriDMForm;

class ThbdlForm : public QDialog {
    Q_OBJECT
public:
    explicit ThbdlForm(TzavuriDMForm& dm, QWidget* parent = nullptr);

    // Fills the list with every operator, selects the first, clears the password.
    bool prepare();  // false: it failed (the error was shown) and the window must not open

    QComboBox* operatorList() const { return operators_; }
    QLineEdit* passwordBox() const { return password_; }
    QPushButton* loginButton() const { return login_; }

signals:
    // The name is now the current operator.
    void operatorChanged(const QString& name);

private:
    void login();

    TzavuriDMForm& dm_;
    QComboBox* operators_;
    QLineEdit* password_;
    QPushButton* login_;
};
