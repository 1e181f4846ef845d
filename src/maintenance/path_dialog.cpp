/*
 * Builds the common layout of a dialog with one path box and hands back the controls its caller
 * has to work with. Only the cancel button is connected here; the caller connects the other two.
 */
#include "maintenance/path_dialog.h"

#include "ui/enter_focus.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

PathDialogControls buildPathDialog(QDialog* dialog, const QString& boxCaption, const QString& boxName,
                                   const QString& runCaption, const QString& chooseCaption) {
    // The dialog is the parent of each control and so owns them; the returned pointers are valid
    // only as long as it lives.
    PathDialogControls c{new QLineEdit(dialog), new QPushButton(runCaption, dialog),
                         new QPushButton(chooseCaption, dialog)};
    c.box->setObjectName(boxName);
    auto* layout = new QVBoxLayout(dialog);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(boxCaption, dialog));
    row->addWidget(c.box, 1);
    layout->addLayout(row);

    auto* cancel = new QPushButton(QStringLiteral("取消"), dialog);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* b : {c.run, c.choose, cancel}) {
        // Push buttons in a QDialog are auto-default otherwise, and Enter in the path box would
        // click one of them.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    dialog->setFixedSize(460, 110);
    ui::EnterMovesFocus::install(dialog);
    return c;
}
