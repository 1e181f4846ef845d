#pragma once
// TznjszForm "滞纳金设置": the late-fee rule of one fee item (common/late_fee.h) — the daily rate
// in per mille, the grace days after 交费限期 and the cap as a share of the fee. A rate of 0 means
// no late fee for the item, as delivered.
#include <QDialog>

class QDoubleSpinBox;
class QLabel;
class QSpinBox;
class TzavuriDMForm;

class TznjszForm : public QDialog {
    Q_OBJECT
public:
    explicit TznjszForm(TzavuriDMForm& dm, QWidget* parent = nullptr);

    // Shows the item's rule (0, 0, 100 when it has none).
    void setup(const QString& item);
    QDoubleSpinBox* rateBox() const { return rate_; }
    QSpinBox* graceBox() const { return grace_; }
    QDoubleSpinBox* capBox() const { return cap_; }
    void confirm();  // "确定": stores the rule (or removes it at a rate of 0)

private:
    TzavuriDMForm& dm_;
    QString item_;
    QLabel* itemLabel_;
    QDoubleSpinBox* rate_;
    QSpinBox* grace_;
    QDoubleSpinBox* cap_;
};
