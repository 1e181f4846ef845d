#include "billing/meter_reading_window.h"

#include "billing/fee_batch.h"
#include "ui/form_support.h"
#include "ui/date_edit.h"
#include "ui/key_filters.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TcbxxForm::TcbxxForm(FeeBatch& logic, QWidget* parent) : QDialog(parent), logic_(logic) {
    setObjectName(QStringLiteral("TcbxxForm"));
    setWindowTitle(QStringLiteral("抄表"));
    auto* group = new QGroupBox(QStringLiteral("抄表信息"), this);
    auto* grid = new QGridLayout(group);
    int row = 0;
    auto shown = [&](const char* caption) {
        grid->addWidget(new QLabel(QString::fromUtf8(caption), group), row, 0);
        auto* value = new QLabel(group);
        grid->addWidget(value, row++, 1);
        return value;
    };
    meter_ = shown("仪表编号：");
    building_ = shown("所属楼宇：");
    owner_ = shown("业主姓名：");
    house_ = shown("门牌编号：");
    previousDate_ = shown("上次日期：");
    auto boxRow = [&](const char* caption, QWidget* box) {
        grid->addWidget(new QLabel(QString::fromUtf8(caption), group), row, 0);
        grid->addWidget(box, row++, 1);
    };
    thisDate_ = new ui::DateEdit(group);
    deadline_ = new ui::DateEdit(group);
    previous_ = new QLineEdit(group);
    current_ = new QLineEdit(group);
    ui::allowAreaOnly(previous_);
    ui::allowAreaOnly(current_);
    previous_->installEventFilter(this);
    current_->installEventFilter(this);
    boxRow("本次日期：", thisDate_);
    boxRow("交费限期：", deadline_);
    boxRow("上次读数：", previous_);
    boxRow("本次读数：", current_);

    auto* buttons = new QHBoxLayout;
    auto* next = new QPushButton(QStringLiteral("下位业主↓"), this);
    auto* prior = new QPushButton(QStringLiteral("上位业主↑"), this);
    for (QPushButton* b : {next, prior}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    connect(next, &QPushButton::clicked, this, [this] { nextOwner(); });
    connect(prior, &QPushButton::clicked, this, [this] { previousOwner(); });
    auto* hint = new QLabel(QStringLiteral("注：回车键和光标‘↓’直接定位到下位业主，光标键‘↑’定位到上位业主！"), this);
    hint->setStyleSheet(QStringLiteral("color: red;"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(buttons);
    layout->addWidget(hint);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

bool TcbxxForm::setup() {
    if (!logic_.currentReading()) return false;
    fill();
    current_->setFocus();
    return true;
}

void TcbxxForm::fill() {
    const std::optional<FeeBatch::ReadingView> r = logic_.currentReading();
    if (!r) return;
    meter_->setText(r->meter);
    building_->setText(r->building);
    owner_->setText(r->owner);
    house_->setText(r->house);
    previousDate_->setText(r->previousDate);
    thisDate_->setDateText(r->thisDate);
    deadline_->setDateText(r->deadline);
    previous_->setText(r->previous);
    current_->setText(r->current);
}

void TcbxxForm::move(int step) {
    if (current_->text().trimmed().isEmpty()) current_->setText(QStringLiteral("0"));
    if (runGuarded(this, [&] {
            logic_.writeReading(thisDate_->dateText(), deadline_->dateText(), previous_->text(), current_->text(), step);
        }))
        fill();
    current_->setFocus();
    current_->selectAll();
}

void TcbxxForm::nextOwner() { move(1); }

void TcbxxForm::previousOwner() { move(-1); }

bool TcbxxForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
        if (watched == previous_ && enter) {
            current_->setFocus();
            return true;
        }
        if (watched == current_ && (enter || key == Qt::Key_Down)) {
            nextOwner();
            return true;
        }
        if (watched == current_ && key == Qt::Key_Up) {
            previousOwner();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
