#pragma once
// TysgcForm "导入数据": the small borderless window shown while rows are imported. Below its
// text it counts the rows checked and refused, and its "取消" stops the import before anything
// is written.
#include <QWidget>

class QLabel;
class QPushButton;

class TysgcForm : public QWidget {
    Q_OBJECT
public:
    explicit TysgcForm(QWidget* parent = nullptr);
    // Shows the window at once (painted before the import blocks the event loop), the counts
    // cleared and no cancel asked for.
    void showNow();

    // total 0: the file is still being read.
    void setCounts(int checked, int refused, int total);
    // Lets the window repaint and take a press of "取消" (at most about twenty times a second).
    void keepResponsive();
    bool cancelRequested() const { return cancelled_; }

    QLabel* countLabel() const { return count_; }
    QPushButton* cancelButton() const { return cancel_; }

private:
    void setFrameStyle();

    QLabel* count_;
    QPushButton* cancel_;
    bool cancelled_ = false;
    qint64 lastEvents_ = 0;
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
#include "register/import_template.h"

#include <functional>

class ListImport;
class QDialog;
class QLineEdit;

// The controls both import dialogs have: the "导入文件：" box and the buttons "选择Execl文件",
// "下载模板", "开始导入" and "取消" (which closes the dialog). None is pressed by Enter.
struct ImportFileControls {
    QLineEdit* file;
    QPushButton* choose;
    QPushButton* templateButton;
    QPushButton* start;
    QPushButton* cancel;
};
ImportFileControls makeImportFileControls(QDialog* dialog, ImportList list);

// "开始导入": shows the outcome of the input checks when they fail; else runs the import with the
// progress window up and counting (its "取消" cancels through logic's progress callback), shows
// its outcome (an error in the error box) and closes the dialog when it went through.
void runImport(QDialog* dialog, TysgcForm& progress, ListImport& logic, const Outcome& inputs,
               const std::function<Outcome()>& import);

// "选择Execl文件": an open dialog for .xls and .xlsx workbooks starting in the import folder; the
// chosen path goes into box, cancelling changes nothing.
void chooseWorkbookFile(QWidget* parent, QLineEdit* box);

// "下载模板": a save dialog for the template of list, then writes it and says where it went.
void saveImportTemplate(QWidget* parent, ImportList list);
