#pragma once
// TfjzyyForm "反结账原因": asks why a receipt is reversed before the reversal runs. "确定" refuses
// an empty reason with its message and keeps the dialog open.
#include <QDialog>

class QLineEdit;

class TfjzyyForm : public QDialog {
    Q_OBJECT
public:
    explicit TfjzyyForm(QWidget* parent = nullptr);

    // Clears the reason and names the receipt in the caption line.
    void prepare(const QString& receiptNumber);
    QString reason() const;
    QLineEdit* reasonBox() const { return reason_; }

    void confirm();

private:
    QLineEdit* reason_;
    class QLabel* receipt_;
};
