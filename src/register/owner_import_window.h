/*
 * Declares the dialog that imports owners from a file. It owns the import logic by value and keeps
 * pointers to its controls, which the accessors hand out; prepare is meant to run before each
 * showing.
 */
#pragma once
// TdryzxxForm "导入业主信息": writes a list of owners onto existing houses.
#include "register/list_import.h"

#include <QDialog>

class QLineEdit;
class QPushButton;
class TysgcForm;
class TzavuriDMForm;

class TdryzxxForm : public QDialog {
    Q_OBJECT
public:
    explicit TdryzxxForm(TzavuriDMForm& dm, QWidget* parent = nullptr);

    // Before showing: the file box empty.
    void prepare();

    ListImport& logic() { return logic_; }
    QLineEdit* fileBox() const { return file_; }
    QPushButton* chooseButton() const { return choose_; }
    QPushButton* startButton() const { return start_; }
    QPushButton* templateButton() const { return template_; }
    TysgcForm* progressWindow() const { return progress_; }

    void chooseFile();
    void startImport();

private:
    ListImport logic_;
    QLineEdit* file_;
    QPushButton* choose_;
    QPushButton* start_;
    QPushButton* template_;
    // Created once with this dialog as its parent and used again for each import.
    TysgcForm* progress_;
};
