/*
 * Loads and stores the late-fee rules, one row of [滞纳金设置] per fee item. Saving replaces the item's
 * row instead of updating it, and having no row is how an item without late fees is represented.
 */
#include "estate/late_fee_rules.h"

#include "storage/errors.h"
#include "storage/statement.h"
#include "storage/transaction.h"

std::map<QString, LateFeeRule> lateFeeRules(Connection& conn) {
    std::map<QString, LateFeeRule> rules;
    Statement st(conn, QStringLiteral("select [费项名称],[日率],[宽限天数],[封顶比例] from [滞纳金设置]"));
    while (st.step())
        rules[st.value(0).toString()] = {st.value(1).toDouble(), st.value(2).toInt(), st.value(3).toDouble()};
    return rules;
}

// Without a rule, `rule` is left untouched, so the caller must check the result. A null `rule`
// just asks whether one exists.
bool lateFeeRule(Connection& conn, const QString& item, LateFeeRule* rule) {
    Statement st(conn, QStringLiteral("select [日率],[宽限天数],[封顶比例] from [滞纳金设置] where [费项名称]=:fxmc"));
    st.bind(QStringLiteral("fxmc"), item);
    if (!st.step()) return false;
    if (rule) *rule = {st.value(0).toDouble(), st.value(1).toInt(), st.value(2).toDouble()};
    return true;
}

void saveLateFeeRule(Connection& conn, const QString& item, const LateFeeRule& rule) {
    // Checked before the transaction starts, so a refused rule leaves the stored one in place.
    const QString refusal = checkLateFeeRule(rule);
    if (!refusal.isEmpty()) throw AppError(refusal);
    Transaction t(conn);
    Statement drop(conn, QStringLiteral("delete from [滞纳金设置] where [费项名称]=:fxmc"));
    drop.bind(QStringLiteral("fxmc"), item);
    drop.exec();
    // A rate of 0 stops after the delete, which removes the rule; a rate of 0.5 goes on to insert
    // the new row.
    if (rule.ratePerMille > 0) {
        Statement add(conn, QStringLiteral("insert into [滞纳金设置] ([费项名称],[日率],[宽限天数],[封顶比例]) "
                                           "values(:fxmc,:rl,:kx,:fd)"));
        add.bind(QStringLiteral("fxmc"), item);
        add.bind(QStringLiteral("rl"), rule.ratePerMille);
        add.bind(QStringLiteral("kx"), rule.graceDays);
        add.bind(QStringLiteral("fd"), rule.capPercent);
        add.exec();
    }
    t.commit();
}
