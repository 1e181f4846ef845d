#pragma once
// TcshdsForm "初始化表读数": the starting readings of the houses' own meters, one at a time.
#include "register/reading_init.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TcshbdsForm;
class TintedStripedDelegate;

namespace ui {
class StripedGrid;
}

class TcshdsForm : public QDialog {
    Q_OBJECT
public:
    explicit TcshdsForm(TzavuriDMForm& dm, QWidget* parent = nullptr);

    // What the main window does before showing the window: the metered items and the tree of
    // owned houses; no house chosen.
    void prepare();

    ReadingInit& logic() { return logic_; }
    TcshbdsForm* readingDialog() const { return dialog_; }
    QTreeWidget* tree() const { return tree_; }
    QLabel* captionLine() const { return caption_; }
    QPushButton* initButton() const { return init_; }
    ui::StripedGrid* grid() const { return grid_; }
    ui::StripedGrid* changesGrid() const { return changes_; }

    void treeClicked(QTreeWidgetItem* item);
    void initReading();

    void done(int result) override;

private:
    void showGrid();

    ReadingInit logic_;
    TcshbdsForm* dialog_;
    QTreeWidget* tree_;
    QLabel* caption_;
    QPushButton* init_;
    ui::StripedGrid* grid_;
    ui::StripedGrid* changes_;
    TintedStripedDelegate* delegate_;
};
