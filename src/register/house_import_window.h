#pragma once
// TdrfwxxForm "导入房屋信息": imports a list of houses into one chosen building.
#include "register/list_import.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;
class TysgcForm;
class TzavuriDMForm;

class TdrfwxxForm : public QDialog {
    Q_OBJECT
public:
    explicit TdrfwxxForm(TzavuriDMForm& dm, QWidget* parent = nullptr);

    // Before showing: both drop-downs on their first entry, the file box empty.
    bool prepare();  // false: it failed (the error was shown) and the window must not open

    ListImport& logic() { return logic_; }
    QComboBox* estateBox() const { return estate_; }
    QComboBox* buildingBox() const { return building_; }
    QLineEdit* fileBox() const { return file_; }
    QPushButton* chooseButton() const { return choose_; }
    QPushButton* startButton() const { return start_; }
    QPushButton* templateButton() const { return template_; }
    TysgcForm* progressWindow() const { return progress_; }

    void estateChosen();
    void chooseFile();
    void startImport();

private:
    ListImport logic_;
    QComboBox* estate_;
    QComboBox* building_;
    QLineEdit* file_;
    QPushButton* choose_;
    QPushButton* start_;
    QPushButton* template_;
    TysgcForm* progress_;
};
