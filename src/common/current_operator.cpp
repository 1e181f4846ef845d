/*
 * Keeps one operator name for the whole process, empty until it is first set.
 */
#include "common/current_operator.h"

namespace {
QString& operatorName() {
    static QString name;
    return name;
}
}  // namespace

// This is a reference to the shared name, so one that is held on to shows a later change of
// operator; copy it to keep the old value.
const QString& currentOperator() { return operatorName(); }
void setCurrentOperator(const QString& name) { operatorName() = name; }
