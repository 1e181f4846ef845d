#include "app/login_logic.h"

#include "common/current_operator.h"
#include "common/dates.h"
#include "common/password.h"
#include "storage/statement.h"
#include "storage/zavuriDM.h"

QStringList LoginLogic::operatorNames() {
    Dataset& list = *dm_.ADODS_list;
    list.close();
    list.setSql(QStringLiteral("select [操作人员] from [操作人员]"));
    list.open();
    QStringList names;
    for (list.first(); !list.eof(); list.next()) names << list.field(QStringLiteral("操作人员")).toString();
    list.close();
    return names;
}

Outcome LoginLogic::login(const QString& name, const QString& typedPassword) {
    Statement find(dm_.mainADOC, QStringLiteral("select [操作密码] from [操作人员] where [操作人员]=:czry"));
    find.bind(QStringLiteral("czry"), name);
    if (!find.step()) return Outcome::error(QStringLiteral("查无此人！"), kOperatorListName);
    const QString stored = find.value(0).toString();  // a missing password is an empty one
    find.reset();

    if (!verifyPassword(typedPassword, stored))
        return Outcome::error(QStringLiteral("您输入的密码不对，不能登录！"), kPasswordBoxName);

    if (!isHashed(stored)) {
        // The clear text has been proved once; from now on only its hash is kept. The old value
        // is part of the condition so that only that row changes.
        Statement upgrade(dm_.mainADOC, QStringLiteral(
            "update [操作人员] set [操作密码]=:czmm where [操作人员]=:czry and"
            " ifnull([操作密码],'')=:jmm"));
        upgrade.bind(QStringLiteral("czmm"), hashPassword(typedPassword));
        upgrade.bind(QStringLiteral("czry"), name);
        upgrade.bind(QStringLiteral("jmm"), stored);
        upgrade.exec();
    }
    setCurrentOperator(name);
    return Outcome::success();
}

QString LoginLogic::companyName() {
    Dataset& list = *dm_.ADODS_list;
    list.close();
    list.setSql(QStringLiteral("select * from [用户信息]"));
    list.open();
    QString name;
    if (list.recordCount() > 0) {
        list.first();
        name = list.field(QStringLiteral("用户名称")).toString();
    }
    list.close();
    return name;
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
