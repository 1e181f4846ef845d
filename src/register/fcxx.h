#pragma once
// TfcxxForm "房产信息表": every house with its state and layout, narrowed by estate or building,
// state, layout and house number; print and export. Nothing is written.
#include "register/house_queries.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TzavuriDMForm;

namespace ui {
class StripedGrid;
}

class TfcxxForm : public QDialog {
    Q_OBJECT
public:
    explicit TfcxxForm(TzavuriDMForm& dm, QWidget* parent = nullptr);

    // What the main window does before showing it: the estate and building tree, the list open
    // and unfiltered, the layout list filled, both drop-downs on their first entry, the box empty.
    void prepare();

    PropertyQuery& logic() { return logic_; }

    QTreeWidget* tree() const { return tree_; }
    QComboBox* houseStateList() const { return houseState_; }
    QComboBox* layoutList() const { return layout_; }
    QLineEdit* houseNumberBox() const { return number_; }
    ui::StripedGrid* grid() const { return grid_; }
    QPushButton* button(const QString& caption) const;

    void treeClicked(QTreeWidgetItem* item);
    void choicesChanged();
    void search();
    void printList();
    void exportList();

    void done(int result) override;

private:
    PropertyQuery logic_;
    QTreeWidget* tree_;
    QComboBox *houseState_, *layout_;
    QLineEdit* number_;
    ui::StripedGrid* grid_;
    QList<QPushButton*> buttons_;
};
