#pragma once
// The "确定" / "取消" row at the foot of a dialog: right-aligned, neither button pressed by
// Enter (Enter moves the focus), "取消" rejects the dialog.
#include <functional>

class QBoxLayout;
class QDialog;
class QPushButton;
class QString;
class QWidget;

struct OkCancelButtons {
    QPushButton* ok;
    QPushButton* cancel;
};

// Adds the row to layout; onOk runs when "确定" is pressed.
OkCancelButtons addOkCancelRow(QDialog* dialog, QBoxLayout* layout, std::function<void()> onOk);

// A push button of the given caption added to a row of buttons.
QPushButton* addRowButton(QWidget* owner, QBoxLayout* row, const QString& caption);
