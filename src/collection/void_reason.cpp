/*
 * Refuses a deletion reason that is blank once trimmed.
 */
#include "collection/void_reason.h"

Outcome checkDeleteReason(const QString& reason) {
    if (reason.trimmed().isEmpty()) return Outcome::error(kDeleteReasonMissing, ReasonField::Reason);
    return Outcome::success();
}
