#pragma once
// TysgcForm "导入数据": the small borderless window shown while rows are imported.
#include <QWidget>

class TysgcForm : public QWidget {
    Q_OBJECT
public:
    explicit TysgcForm(QWidget* parent = nullptr);
    // Shows the window at once (painted before the import blocks the event loop).
    void showNow();

private:
    void setFrameStyle();
};

// Shows the progress window for the life of the guard.
class ImportProgress {
public:
    explicit ImportProgress(TysgcForm& form) : form_(form) { form_.showNow(); }
    ~ImportProgress() { form_.hide(); }
    ImportProgress(const ImportProgress&) = delete;
    ImportProgress& operator=(const ImportProgress&) = delete;

private:
    TysgcForm& form_;
};

#include "common/outcome.h"

#include <functional>

class QDialog;
class QLineEdit;
class QPushButton;

// The controls both import dialogs have: the "导入文件：" box and the buttons "选择Execl文件",
// "开始导入" and "取消" (which closes the dialog). None is pressed by Enter.
struct ImportFileControls {
    QLineEdit* file;
    QPushButton* choose;
    QPushButton* start;
    QPushButton* cancel;
};
ImportFileControls makeImportFileControls(QDialog* dialog);

// "开始导入": shows the outcome of the input checks when they fail; else runs the import with the
// progress window up, shows its outcome (an error in the error box) and closes the dialog when
// it went through.
void runImport(QDialog* dialog, TysgcForm& progress, const Outcome& inputs, const std::function<Outcome()>& import);

// "选择Execl文件": an open dialog for *.xls starting in the import folder; the chosen path goes
// into box, cancelling changes nothing.
void chooseXlsFile(QWidget* parent, QLineEdit* box);
