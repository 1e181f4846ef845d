#pragma once
// What the login window does, without its widgets: the list of operators, the password test
// (with the one-time upgrade of a clear-text password to its hash) and what a successful login
// reads for the main window.
#include "common/outcome.h"

#include <QDate>
#include <QString>
#include <QStringList>

class TzavuriDMForm;

// The login window's fields, used as the focus of an outcome.
enum class LoginField { OperatorList, Password };

class LoginLogic {
public:
    explicit LoginLogic(TzavuriDMForm& dm) : dm_(dm) {}

    // Every operator name, in the order the table returns them.
    QStringList operatorNames();

    // Tests the password exactly as typed. On success the current operator is `name`; a
    // stored clear-text password is replaced by its hash. On failure the outcome carries the
    // message and the control to focus.
    Outcome login(const QString& name, const QString& typedPassword);

    // 用户名称 of the first [用户信息] row; empty when there is none.
    QString companyName();
    // True when unpaid fees fall due on or before today + 10 days (ADOQ_dqyz).
    bool hasDueFees(const QDate& today);

private:
    TzavuriDMForm& dm_;
};
