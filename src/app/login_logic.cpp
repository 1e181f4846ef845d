#include "app/login_logic.h"

#include "common/company_name.h"
#include "common/current_operator.h"
#include "common/dates.h"
#include "common/lookup_lists.h"
#include "common/operator_password.h"
#include "common/password.h"
#include "storage/statement.h"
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
    setCurrentOperator(name);
    return Outcome::success();
}

QString LoginLogic::companyName() {
    return ::companyName(dm_.mainADOC);
}

bool LoginLogic::hasDueFees(const QDate& day) {
    // The rows of ADOQ_dqyz, asked only whether one exists: the index on paid state and due
    // date finds the first one without reading the history.
    Statement due(dm_.mainADOC,
                  QStringLiteral("select 1 from [物业费明细] where [是否已缴]=0 and [交费限期]<=:time1 and exists"
                                 "(select 1 from [房屋信息] where [房屋信息].[门牌号]=[物业费明细].[门牌号]) limit 1"));
    due.bind(QStringLiteral("time1"), dateText(day.addDays(10)));
    return due.step();
}
