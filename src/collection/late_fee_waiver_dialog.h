#pragma once
// TjmznjForm "减免滞纳金" of the collection window: waives all or part of the late fee of the
// chosen fees, with the reason. The window checks the right 减免滞纳金 before opening it.
#include "collection/fee_collection.h"

#include <QDialog>

class QLabel;
class QLineEdit;

namespace ui {
class MoneyEdit;
}  // namespace ui

class TjmznjForm : public QDialog {
    Q_OBJECT
public:
    explicit TjmznjForm(FeeCollection& logic, QWidget* parent = nullptr);
    void setup();  // the late fee shown, the waiver as it stands, the reason empty
    ui::MoneyEdit* waiverEdit() const { return waiver_; }
    QLineEdit* reasonBox() const { return reason_; }
    void confirm();  // "确定"

private:
    FeeCollection& logic_;
    QLabel* lateFee_ = nullptr;
    ui::MoneyEdit* waiver_ = nullptr;
    QLineEdit* reason_ = nullptr;
};
