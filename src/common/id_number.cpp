/*
 * Cuts the tail and appends a fixed mask; one to four characters become just "****".
 */
#include "common/id_number.h"

#include <algorithm>

QString maskIdNumber(const QString& id) {
    if (id.isEmpty()) return {};
    return id.left(std::max<qsizetype>(0, id.size() - 4)) + QStringLiteral("****");
}
