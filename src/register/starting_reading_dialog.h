/*
 * A reusable dialog: the caller sets a target, shows it, and save() hands the typed text to the
 * logic it shares with its caller.
 */
#pragma once
// TcshbdsForm "初始化水费表走量": sets one starting reading of one house and item.
#include "register/reading_init.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class TcshbdsForm : public QDialog {
    Q_OBJECT
public:
    explicit TcshbdsForm(ReadingInit& logic, QWidget* parent = nullptr);

    void setTarget(const ReadingTarget& target);

    QLabel* codeLabel() const { return code_; }
    QLabel* nameLabel() const { return name_; }
    QLabel* houseLabel() const { return house_; }
    QLineEdit* readingBox() const { return reading_; }
    QPushButton* okButton() const { return ok_; }

private:
    void save();

    // Not owned: the ReadingInit must outlive every use of this dialog.
    ReadingInit& logic_;
    // Copy taken by setTarget(); save() works with this, not with the label texts.
    ReadingTarget target_;
    QLabel *code_, *name_, *house_;
    QLineEdit* reading_;
    QPushButton* ok_;
};
