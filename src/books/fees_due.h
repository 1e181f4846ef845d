#pragma once
// Whether any house still owes a fee that falls due by a day: the reminder at login.
#include <QDate>

class Connection;

// Whether an unpaid fee row of a house on record has its 交费限期 on or before `day`. Asks only
// whether one exists: the index on paid state and due date finds the first one without reading
// the history.
bool anyFeeDueBy(Connection& conn, const QDate& day);
