/*
 * Reads the operators, the company name and the fees due through the main connection of dm_, and
 * tests a login without touching any widget.
 */
#include "app/login_logic.h"

#include "books/fees_due.h"
#include "common/current_operator.h"
#include "common/password.h"
#include "estate/company_name.h"
#include "estate/lookup_lists.h"
#include "estate/operator_password.h"
#include "storage/zavuriDM.h"

QStringList LoginLogic::operatorNames() {
    return lookup_lists::operatorNames(dm_.mainADOC);
}

Outcome LoginLogic::login(const QString& name, const QString& typedPassword) {
    const std::optional<QString> found = operator_password::stored(dm_.mainADOC, name);
    if (!found) return Outcome::error(QStringLiteral("查无此人！"), LoginField::OperatorList);
    const QString stored = *found;

    if (!verifyPassword(typedPassword, stored))
        return Outcome::error(QStringLiteral("您输入的密码不对，不能登录！"), LoginField::Password);

    if (!isHashed(stored)) {
        // The clear text has been proved once; from now on only its hash is kept.
        operator_password::replaceClearText(dm_.mainADOC, name, typedPassword, stored);
    }
    // Set last, so that an unknown name, a wrong password or an exception above leaves the
    // previous operator current.
    setCurrentOperator(name);
    return Outcome::success();
}

QString LoginLogic::companyName() {
    return ::companyName(dm_.mainADOC);
}

// The limit crosses month ends by calendar: for 25 March it is 4 April.
bool LoginLogic::hasDueFees(const QDate& day) {
    return anyFeeDueBy(dm_.mainADOC, day.addDays(10));
}
