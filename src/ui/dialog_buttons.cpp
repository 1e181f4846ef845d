/*
 * Builds dialog buttons that belong to the dialog or owner given and appends them to the caller's
 * layout, handing back the pointers for further set-up.
 */
#include "ui/dialog_buttons.h"

#include <QBoxLayout>
#include <QDialog>
#include <QPushButton>

OkCancelButtons addOkCancelRow(QDialog* dialog, QBoxLayout* layout, std::function<void()> onOk) {
    auto* ok = new QPushButton(QStringLiteral("确定"), dialog);
    auto* cancel = new QPushButton(QStringLiteral("取消"), dialog);
    // QPushButton turns auto-default on inside a QDialog, so it has to be switched off for each
    // button.
    ok->setAutoDefault(false);
    cancel->setAutoDefault(false);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(cancel);
    layout->addLayout(row);
    // Nothing here accepts the dialog; onOk has to close it when its work succeeds, and must not
    // be empty.
    QObject::connect(ok, &QPushButton::clicked, dialog, [onOk = std::move(onOk)] { onOk(); });
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    return {ok, cancel};
}

QPushButton* addRowButton(QWidget* owner, QBoxLayout* row, const QString& caption) {
    auto* b = new QPushButton(caption, owner);
    row->addWidget(b);
    return b;
}
