/*
 * Offers the installed input methods in a list and stores the chosen name through saveInput()
 * under the ini path given at construction. The constructor fills the list through prepare(),
 * which can be called again to reread the methods and drop the selection. Only confirm() saves;
 * cancelling just rejects the dialog.
 */
#include "maintenance/input_method_dialog.h"

#include "common/app_settings.h"
#include "ui/form_support.h"
#include "ui/input_methods.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TsrfForm::TsrfForm(const QString& iniPath, QWidget* parent) : QDialog(parent), iniPath_(iniPath) {
    setObjectName(QStringLiteral("TsrfForm"));
    setWindowTitle(QStringLiteral("设置输入法"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    list_ = new QComboBox(this);
    list_->setObjectName(QStringLiteral("ComboBox_srf"));
    list_->setEditable(false);
    list_->setMinimumWidth(260);
    // prepare() uses list_, so the combo box has to be created first.
    prepare();

    auto* note = new QLabel(QStringLiteral("注：软件重启后输入法设置生效！"), this);
    note->setStyleSheet(QStringLiteral("color: red;"));

    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName(QStringLiteral("Button_qd"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("Button_qx"));

    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("请选择输入法："), this));
    row->addWidget(list_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(note);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(ok, &QPushButton::clicked, this, &TsrfForm::confirm);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);  // Esc rejects as well
}

void TsrfForm::prepare() {
    list_->clear();
    list_->addItems(ui::inputMethods().installed());
    // Adding items to an empty combo box selects the first one; -1 undoes that, so no method
    // counts as chosen until the user picks one.
    list_->setCurrentIndex(-1);
}

void TsrfForm::confirm() {
    // Confirming without a selection (index -1) saves an empty string. The window closes only if
    // runGuarded() returns true.
    const QString choice = list_->currentIndex() < 0 ? QString() : list_->currentText().trimmed();
    if (runGuarded(this, [&] { saveInput(iniPath_, choice); })) accept();
}
