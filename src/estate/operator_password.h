#pragma once
// An operator's stored password (操作人员.操作密码), as login and shift login read and upgrade it.
#include <QString>

#include <optional>

class Connection;

namespace operator_password {

// The operator's stored password; nothing when there is no such operator. A missing value is
// an empty password.
std::optional<QString> stored(Connection& conn, const QString& name);
// A clear-text password proved once by `typed` is kept only as its hash from now on. The old
// value is part of the condition, so that only that row changes.
void replaceClearText(Connection& conn, const QString& name, const QString& typed, const QString& stored);

}  // namespace operator_password
