#pragma once
// TscwyftzForm "生成物业费台帐": the period of a new batch. The caller fills the building, item,
// months and the three proposed dates; "确定" confirms what the operator left in the boxes.
#include "billing/fee_period.h"

#include <QDialog>

class QLabel;
class QPushButton;

namespace ui {
class DateEdit;
}

class TscwyftzForm : public QDialog {
    Q_OBJECT
public:
    explicit TscwyftzForm(QWidget* parent = nullptr);

    // The date captions follow the kind: "起收日期："/"到期日期：" for fixed fees, else
    // "上次日期："/"本次日期：". Clears the confirmed flag.
    void setup(BatchKind kind, const QString& building, const QString& item, int months, const FeePeriod& period);
    bool confirmed() const { return confirmed_; }
    FeePeriod period() const;

    QLabel* buildingLabel() const { return building_; }
    QLabel* itemLabel() const { return item_; }
    QLabel* monthsLabel() const { return months_; }
    QLabel* startCaption() const { return startCaption_; }
    QLabel* endCaption() const { return endCaption_; }
    ui::DateEdit* startBox() const { return start_; }
    ui::DateEdit* endBox() const { return end_; }
    ui::DateEdit* deadlineBox() const { return deadline_; }
    QPushButton* okButton() const { return ok_; }

private:
    bool confirmed_ = false;
    QLabel *building_, *item_, *months_, *startCaption_, *endCaption_;
    ui::DateEdit *start_, *end_, *deadline_;
    QPushButton* ok_;
};
