/*
 * Asks for one meter reading and passes the typed text to the shared ReadingInit. setTarget() has
 * to run before each showing, because it stores the target that save() later works with and fills
 * the labels and the box from it. save() closes the dialog only on an ok outcome, so a refused
 * reading stays open for correction.
 */
#include "register/starting_reading_dialog.h"

#include "ui/dialog_buttons.h"
#include "ui/form_support.h"
#include "ui/enter_focus.h"
#include "ui/key_filters.h"
#include "ui/message_box.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TcshbdsForm::TcshbdsForm(ReadingInit& logic, QWidget* parent) : QDialog(parent), logic_(logic) {
    setObjectName(QStringLiteral("TcshbdsForm"));
    setWindowTitle(QStringLiteral("初始化水费表走量"));
    auto* group = new QGroupBox(QStringLiteral("表读数设置"), this);
    code_ = new QLabel(group);
    name_ = new QLabel(group);
    house_ = new QLabel(group);
    reading_ = new QLineEdit(group);
    reading_->setObjectName(QStringLiteral("Edit_ybds"));
    ui::mapField(this, ReadingField::Reading, reading_);
    reading_->setMinimumWidth(180);
    ui::allowAreaOnly(reading_);
    zeroWhenLeftEmpty(reading_);
    auto* grid = new QGridLayout(group);
    const QList<QPair<QString, QWidget*>> rows = {{QStringLiteral("费项编号："), code_},
                                                  {QStringLiteral("费项名称："), name_},
                                                  {QStringLiteral("门牌编号："), house_},
                                                  {QStringLiteral("仪表读数："), reading_}};
    for (int i = 0; i < rows.size(); ++i) {
        grid->addWidget(new QLabel(rows[i].first, group), i, 0);
        grid->addWidget(rows[i].second, i, 1);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    // OK runs save() instead of accept(), which is what lets the dialog stay open after a refusal.
    ok_ = addOkCancelRow(this, layout, [this] { save(); }).ok;
    // Holds the dialog at the size its layout asks for: the user cannot resize it, and it still
    // grows when a longer item name is set.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    ui::EnterMovesFocus::install(this);
}

void TcshbdsForm::setTarget(const ReadingTarget& target) {
    target_ = target;
    setWindowTitle(target.dialogCaption());
    code_->setText(target.itemCode);
    name_->setText(target.itemName);
    house_->setText(target.houseNumber);
    reading_->setText(target.reading);
    reading_->setFocus();
}

void TcshbdsForm::save() {
    Outcome outcome;
    // applyReading() can put a question to the user through the callback, shown over this dialog.
    // When runGuarded() returns false, outcome was not filled, so nothing is shown from it and the
    // dialog stays open.
    if (!runGuarded(this, [&] {
            outcome = logic_.applyReading(target_, reading_->text(),
                                          [this](const QString& q) { return ui::askOkCancel(this, q); });
        }))
        return;
    // The text has already gone to applyReading() as typed; a blank box is turned into 0 only for
    // display, whether or not the reading was accepted.
    if (reading_->text().trimmed().isEmpty()) reading_->setText(QStringLiteral("0"));
    ui::showOutcome(this, outcome);
    if (outcome.ok) accept();
}
