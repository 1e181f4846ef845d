#pragma once
// TzmhdForm "账目核对": runs the books check (maintenance/books_check.h) for a period or for every
// day on record and lists each difference with the rows concerned. Read only.
#include "maintenance/books_check.h"

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class TzavuriDMForm;

namespace ui {
class DateEdit;
}  // namespace ui

class TzmhdForm : public QDialog {
    Q_OBJECT
public:
    // figures: the collection figures' check (see checkBooks), none when empty.
    TzmhdForm(TzavuriDMForm& dm, BooksFigures figures, QWidget* parent = nullptr);

    // The first of this month to today, the result cleared.
    void prepare();

    ui::DateEdit* fromBox() const { return from_; }
    ui::DateEdit* toBox() const { return to_; }
    QPlainTextEdit* resultText() const { return result_; }
    QLabel* summaryLabel() const { return summary_; }
    const BooksReport& lastReport() const { return last_; }

    void checkPeriod();  // "核对": the chosen days
    void checkAll();     // "全部核对": every day on record

private:
    void showReport(const BooksReport& report);

    TzavuriDMForm& dm_;
    BooksFigures figures_;
    ui::DateEdit *from_, *to_;
    QPlainTextEdit* result_;
    QLabel* summary_;
    BooksReport last_;
};
