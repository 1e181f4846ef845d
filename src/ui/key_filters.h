#pragma once
// Input limits for boxes that take numbers: typing and pasting both go through them.
class QLineEdit;

namespace ui {

// Only the digits 0-9 (counts, days, numbers of units and floors).
void allowDigitsOnly(QLineEdit* box);
// Digits and at most one decimal point (areas, readings).
void allowAreaOnly(QLineEdit* box);

}  // namespace ui
