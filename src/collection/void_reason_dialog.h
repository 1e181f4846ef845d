#pragma once
// TfjzyyForm "反结账原因": asks why a receipt is reversed before the reversal runs. "确定" refuses
// an empty reason with its message and keeps the dialog open. The same dialog, captioned
// "删除原因", asks why an other charge or a prepayment voucher is deleted.
#include <QDialog>

class QLineEdit;

class TfjzyyForm : public QDialog {
    Q_OBJECT
public:
    explicit TfjzyyForm(QWidget* parent = nullptr);

    // Clears the reason and names the receipt in the caption line.
    void prepare(const QString& receiptNumber);
    // The same for the deletion of the document of that number.
    void prepareDelete(const QString& number);
    QString reason() const;
    QLineEdit* reasonBox() const { return reason_; }

    void confirm();

private:
    void setPurpose(bool deletion);

    QLineEdit* reason_;
    class QLabel* receipt_;
    class QLabel* caption_;
    bool deletion_ = false;
};
