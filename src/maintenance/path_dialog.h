#pragma once
// The layout the backup and restore windows share: a captioned path box above a row of the
// window's button, its choice button and "取消" (which closes the window).
#include <QString>

class QDialog;
class QLineEdit;
class QPushButton;

struct PathDialogControls {
    QLineEdit* box;
    QPushButton* run;
    QPushButton* choose;
};

PathDialogControls buildPathDialog(QDialog* dialog, const QString& boxCaption, const QString& boxName,
                                   const QString& runCaption, const QString& chooseCaption);
