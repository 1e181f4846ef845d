#pragma once
// TgbxxForm "公表信息": add or edit one common meter of the item.
#include "register/common_meters.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

class TgbxxForm : public QDialog {
    Q_OBJECT
public:
    explicit TgbxxForm(CommonMeterSetup& logic, QWidget* parent = nullptr);

    void startAdd();
    bool startEdit();  // false when the item has no meter

    QLineEdit* codeBox() const { return code_; }
    QLineEdit* readingBox() const { return reading_; }
    QComboBox* methodBox() const { return method_; }
    QPushButton* okButton() const { return ok_; }

private:
    void save();

    CommonMeterSetup& logic_;
    QLineEdit *code_, *reading_;
    QComboBox* method_;
    QPushButton* ok_;
};
