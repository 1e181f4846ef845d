#pragma once
// TyhxxForm "优惠" of the collection window: the discount on the chosen fees.
#include "collection/fee_collection.h"

#include <QDialog>

class QLabel;
class QWidget;

namespace ui {
class MoneyEdit;
}  // namespace ui

// The discount dialog; the name TyhxxForm is also the operator window's (用户信息), so this one
// lives in the collection namespace.
namespace collection {

class TyhxxForm : public QDialog {
    Q_OBJECT
public:
    explicit TyhxxForm(FeeCollection& logic, QWidget* parent = nullptr);
    void setup();  // 应付金额 and the limit from 选定金额, the discount 0
    ui::MoneyEdit* discountEdit() const { return discount_; }
    void confirm();  // "确定"

private:
    FeeCollection& logic_;
    QLabel* payable_ = nullptr;
    QLabel* limit_ = nullptr;
    ui::MoneyEdit* discount_ = nullptr;
};

}  // namespace collection
