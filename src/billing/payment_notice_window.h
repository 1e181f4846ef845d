#pragma once
// TjftzForm "缴费通知单": the unpaid fee rows, narrowed by the estate-and-building tree, month,
// item, house number and owner; export and print.
#include "billing/payment_notice.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace ui {
class StripedGrid;
}

class TjftzForm : public QDialog {
    Q_OBJECT
public:
    explicit TjftzForm(TzavuriDMForm& dm, QWidget* parent = nullptr);

    // What the main window does before showing it: items ("所有费项" chosen), empty boxes, this
    // month unticked, the tree, the list open unfiltered.
    bool prepare();  // false: it failed (the error was shown) and the window must not open

    PaymentNotices& logic() { return logic_; }
    QTreeWidget* tree() const { return tree_; }
    QCheckBox* monthCheck() const { return byMonth_; }
    QLineEdit* monthBox() const { return month_; }
    QComboBox* itemList() const { return items_; }
    QLineEdit* houseBox() const { return house_; }
    QLineEdit* ownerBox() const { return owner_; }
    ui::StripedGrid* grid() const { return grid_; }
    QPushButton* button(const QString& caption) const;

    void treeClicked(QTreeWidgetItem* item);
    // Leaving the month box; false when it was refused (the focus goes back to it).
    bool monthLeft();
    void search();
    void exportList();
    void printList();

    void done(int result) override;

private:
    void fillTree();

    PaymentNotices logic_;
    QTreeWidget* tree_;
    QCheckBox* byMonth_;
    QLineEdit *month_, *house_, *owner_;
    QComboBox* items_;
    ui::StripedGrid* grid_;
    QList<QPushButton*> buttons_;
    bool checkingMonth_ = false;
};
