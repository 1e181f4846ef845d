#pragma once
// The login window (TLoginForm), the application's main window: pick an operator, give the
// password, "用户登录" or "关闭系统".
#include "app/login_logic.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;
class TzavuriDMForm;

class TLoginForm : public QDialog {
    Q_OBJECT
public:
    explicit TLoginForm(TzavuriDMForm& dm, QWidget* parent = nullptr);

    LoginLogic& logic() { return logic_; }
    // Fills the operator list from the table and selects the first (the current operator).
    void loadOperators();

    QComboBox* operatorList() const { return operators_; }
    QLineEdit* passwordBox() const { return password_; }
    QPushButton* loginButton() const { return login_; }
    QPushButton* closeButton() const { return close_; }

    // "用户登录".
    void tryLogin();

    void showCentred();

signals:
    void loggedIn();
    void closing();  // the window closes: the program ends

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;  // Esc closes the program like the close box

private:
    LoginLogic logic_;
    QComboBox* operators_ = nullptr;
    QLineEdit* password_ = nullptr;
    QPushButton* login_ = nullptr;
    QPushButton* close_ = nullptr;
};
