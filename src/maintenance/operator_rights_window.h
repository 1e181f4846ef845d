#pragma once
// TczyszForm "操作人员权限设置": the operators (without "超级用户") and the rights of the one
// chosen, grouped by category with a tick for each category. Its dialog that adds an operator
// is TczyxxForm.
#include "maintenance/new_operator_dialog.h"
#include "maintenance/operator_admin.h"

#include <QDialog>

class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class TzavuriDMForm;

namespace ui {
class StripedGrid;
}

class TczyszForm : public QDialog {
    Q_OBJECT
public:
    explicit TczyszForm(TzavuriDMForm& dm, QWidget* parent = nullptr);

    // What the main window does before showing it: the operator list and the first
    // operator's rights. false: it failed (the error was shown) and the window must not open.
    bool prepare();

    OperatorAdmin& logic() { return logic_; }
    ui::StripedGrid* operatorGrid() const { return operators_; }
    ui::StripedGrid* permissionGrid() const { return rights_; }
    // The categories of the rights shown, each with a tick for all of its functions (partly
    // ticked when only some are granted); ticking it grants or withdraws the whole category.
    QListWidget* categoryList() const { return categories_; }
    QPushButton* addButton() const { return add_; }
    QPushButton* deleteButton() const { return delete_; }
    TczyxxForm* addDialog() const { return addDialog_; }

    // Closing writes the pending permission edits and closes both lists.
    void done(int result) override;

private:
    void permissionClicked(const QModelIndex& index);
    void refreshCategories();
    void categoryTicked(QListWidgetItem* item);
    void addOperator();
    void deleteOperator();

    OperatorAdmin logic_;
    ui::StripedGrid* operators_;
    ui::StripedGrid* rights_;
    QListWidget* categories_;
    bool refreshing_ = false;
    QPushButton *add_, *delete_;
    TczyxxForm* addDialog_;
    bool active_ = false;  // between prepare() and closing: the operator list is ours
};
