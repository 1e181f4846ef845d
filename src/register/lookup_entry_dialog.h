#pragma once
// TcsszForm "参数设置": one entry of a lookup list (房屋结构, 房屋户型, 房屋朝向, 收费方式).
#include "register/property_setup.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class TcsszForm : public QDialog {
    Q_OBJECT
public:
    explicit TcsszForm(PropertySetup& logic, QWidget* parent = nullptr);

    // The window sets the list kind and the mode before showing the dialog.
    void startAdd(int kind);
    // False (and nothing is set) when the list is closed or empty.
    bool startEdit(int kind);

    EditMode mode() const { return mode_; }
    int kind() const { return kind_; }
    QLabel* heading() const { return heading_; }
    QLineEdit* textBox() const { return text_; }
    QPushButton* okButton() const { return ok_; }

private:
    void save();

    PropertySetup& logic_;
    EditMode mode_ = EditMode::Add;
    int kind_ = 0;
    QLabel* heading_;
    QLineEdit* text_;
    QPushButton* ok_;
};
