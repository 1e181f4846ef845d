#pragma once
// Small pieces the register's windows share.
#include <QString>

#include <QList>
#include <QPair>

#include <functional>

class QBoxLayout;
class QComboBox;
class QDialog;
class QGridLayout;
class QLineEdit;
class QPushButton;
class QWidget;

// Runs an operation of a window; an error it raises is shown in the standard error box and the
// operation stops there. Returns true when it ran to its end.
bool runGuarded(QWidget* parent, const std::function<void()>& operation);

// A number box left empty shows "0" once it loses the focus.
void zeroWhenLeftEmpty(QLineEdit* box);

// Selects the entry of that text; a text the list does not hold leaves the selection as it was.
void selectText(QComboBox* box, const QString& text);

// Lays out captions and their controls in a grid, `columns` pairs to a row, starting at row 0.
// Returns the first row left free.
int addCaptionedRows(QGridLayout* grid, const QList<QPair<QString, QWidget*>>& rows, int columns = 1);

// The dialog's button row under its controls: an optional control at the left (the check box
// "保存后继续添加"), then the save button with the given caption and "取消", which closes the
// dialog. Neither button is a default button: Enter moves the focus. Returns the save button.
QPushButton* addDialogButtons(QDialog* dialog, QBoxLayout* layout, const QString& saveCaption,
                              QWidget* left = nullptr);
