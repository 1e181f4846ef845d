#pragma once
// The date box of every window: "yyyy-MM-dd", a calendar to pick from, today at start.
//
// Besides editing one part of the date at a time, a whole date may be typed over the box: when
// the box's text is all selected (as it is whenever the box gets the focus: Tab, Enter, a click,
// the window opening), typed digits and separators replace it, and the text is taken when the
// operator moves on with Tab or Enter, which also leave the box ("2027-01-31", "2027/1/31",
// "20270131"). Tab never walks the parts of the date. Text that names no real day is refused with a message
// and the box keeps its last date; it is never turned into another date.
#include <QDateEdit>

namespace ui {

class DateEdit : public QDateEdit {
    Q_OBJECT
public:
    explicit DateEdit(QWidget* parent = nullptr);

    QString dateText() const;  // "yyyy-MM-dd"
    // Sets the date from stored text; text that is not a date leaves the box as it was and
    // returns false.
    bool setDateText(const QString& text);

    // Takes a date typed over the box (see above); true when there was nothing to take or the
    // text was a date. On false the operator has been told, and the box holds its last date with
    // the refused text selected for correction. Controls that move the focus call it first.
    bool commitTyped();
    bool isTyping() const { return typing_; }

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    QValidator::State validate(QString& input, int& pos) const override;

private:
    void showTyped();
    void stopTyping();

    bool typing_ = false;
    QString typed_;
};

}  // namespace ui
