/*
 * Attaches regular-expression validators owned by their box; all parts of the patterns are
 * optional, so an empty box passes, as does a lone "." for areas.
 */
#include "ui/key_filters.h"

#include <QLineEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

namespace ui {

void allowDigitsOnly(QLineEdit* box) {
    box->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), box));
}

void allowAreaOnly(QLineEdit* box) {
    box->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*\\.?[0-9]*")), box));
}

}  // namespace ui
