#pragma once
// The two roles of a server office: the owner, which made the database and alone may change its
// structure (init --server, upgrades, migrate), and the workstations' role, which may only read
// and write rows: a workstation that is stolen or misused cannot drop or alter a table.
#include <QString>

class Connection;

// The workstations' role unless init --server is told another.
inline const QString kDefaultWorkstationRole = QStringLiteral("qinghe_station");

// Gives `role` the rights of a workstation on the database of `conn` (the owner's connection):
// rows of every table (select, insert, update, delete), the counters' sequences and the support
// functions, now and for the tables later upgrades make; nothing else. A role that does not
// exist yet is created, able to log in, without a password (the administrator sets one).
// Returns whether it was created. Throws AppError for a name that is not a plain lower-case
// identifier, or when the owner may not create roles.
bool grantWorkstationRights(Connection& conn, const QString& role);

// Whether the login of `conn` may change the database's structure: a superuser, the database's
// owner, or the owner of its tables. Never throws (false when it cannot tell).
bool serverLoginOwnsDatabase(Connection& conn);
