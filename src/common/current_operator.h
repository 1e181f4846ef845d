#pragma once
// The operator who logged in or took over by shift login; stamped into the records they write.
#include <QString>

// The built-in operator that the permission check never tests.
inline const QString kSuperUser = QStringLiteral("超级用户");

const QString& currentOperator();
void setCurrentOperator(const QString& name);
