#pragma once
// TyzxxForm "业主信息查询": the houses that have an owner, with the owner's details, narrowed by
// estate or building, or by a text found in the house number, name, telephone or mobile; print
// and export. Nothing is written.
#include "register/house_queries.h"

#include <QDialog>

class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TzavuriDMForm;

namespace ui {
class StripedGrid;
}

class TyzxxForm : public QDialog {
    Q_OBJECT
public:
    explicit TyzxxForm(TzavuriDMForm& dm, QWidget* parent = nullptr);

    // What the main window does before showing it: the estate and building tree, the list open
    // and unfiltered, the box empty.
    void prepare();

    OwnerQuery& logic() { return logic_; }

    QTreeWidget* tree() const { return tree_; }
    QLineEdit* searchBox() const { return text_; }
    ui::StripedGrid* grid() const { return grid_; }
    QPushButton* button(const QString& caption) const;

    void treeClicked(QTreeWidgetItem* item);
    void search();
    void printList();
    void exportList();

    void done(int result) override;

private:
    OwnerQuery logic_;
    QTreeWidget* tree_;
    QLineEdit* text_;
    ui::StripedGrid* grid_;
    QList<QPushButton*> buttons_;
};
