#pragma once
// The house-list window: an estate-and-building tree on the left; above the list a bar of
// drop-downs and text boxes that narrow it, then the window's buttons. 业主入住, 销售管理,
// 房产信息表 and 业主信息查询 are this window, each set up with its own list, filters, buttons
// and logic.
#include <QDialog>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class Dataset;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TzavuriDMForm;

namespace ui {
class StripedGrid;
}

// What tells one house-list window from another.
struct HouseListSetup {
    struct Choice {  // a drop-down of the bar; on its first entry it narrows nothing
        QString caption;  // "房屋状态："
        QString objectName;
        int minimumWidth = 80;
        QStringList entries;                    // filled once
        std::function<QStringList()> refilled;  // else read again whenever the window is prepared
    };
    struct Box {  // a text box of the bar; Enter in it is "查询"
        QString caption;
        QString objectName;
        int width = 110;
    };
    struct Action {  // a button of the bar
        QString caption;
        std::function<void()> run;
    };

    QString objectName;
    QString caption;
    QSize size;
    std::vector<Choice> choices;
    std::vector<Box> boxes;
    std::vector<Action> actions;  // in the bar's order
    std::function<void()> rowDoubleClicked;  // empty: a double click does nothing

    QString gridName;
    Dataset* list = nullptr;
    std::function<void(ui::StripedGrid&)> layOutColumns;  // hidden columns and widths
    bool vacantInBlue = false;                            // rows of 房屋状态 "空闲" in blue
    QString exportName;                                   // the name "导出" proposes

    // The logic behind the list.
    std::function<void()> open;   // the list open and unfiltered
    std::function<void()> close;  // filter off, list closed
    std::function<void(const QString& nodeText, bool isRoot)> filterByTreeNode;
    std::function<void(const QStringList& choices)> filterByChoices;  // the drop-downs' texts; none: empty
    std::function<void(const QStringList& choices, const QStringList& boxes)> search;
};

// The list's opening, closing and tree narrowing bound to the logic logic() returns (one with
// openWindow(), closeWindow() and filterByTreeNode(text, isRoot)).
template <class GetLogic>
void bindHouseListLogic(HouseListSetup& s, GetLogic logic) {
    s.open = [logic] { logic().openWindow(); };
    s.close = [logic] { logic().closeWindow(); };
    s.filterByTreeNode = [logic](const QString& text, bool isRoot) { logic().filterByTreeNode(text, isRoot); };
}

// The bar of the owner lists (业主入住, 销售管理): 房屋状态, 使用状态, 门牌编号 and 业主名称, bound to
// the logic's filterByStates(houseState, useState) and search(houseState, useState, number, owner).
template <class GetLogic>
void setOwnerListBar(HouseListSetup& s, const QStringList& houseStates, const QStringList& useStates,
                     GetLogic logic) {
    s.choices = {{QStringLiteral("房屋状态："), QStringLiteral("Combo_fwzt"), 80, houseStates, {}},
                 {QStringLiteral("使用状态："), QStringLiteral("Combo_syzt"), 80, useStates, {}}};
    s.boxes = {{QStringLiteral("门牌编号："), QStringLiteral("Edit_mph")},
               {QStringLiteral("业主名称："), QStringLiteral("Edit_yzmc")}};
    s.filterByChoices = [logic](const QStringList& c) { logic().filterByStates(c[0], c[1]); };
    s.search = [logic](const QStringList& c, const QStringList& b) { logic().search(c[0], c[1], b[0], b[1]); };
}

class HouseListWindow : public QDialog {
    Q_OBJECT
public:
    HouseListWindow(TzavuriDMForm& dm, HouseListSetup setup, QWidget* parent = nullptr);

    // What the main window does before showing it: the estate and building tree (its root
    // expanded), the drop-downs refilled where they are read again and on their first entry,
    // the boxes empty, the list open and unfiltered.
    void prepare();

    QTreeWidget* tree() const { return tree_; }
    QComboBox* choiceList(int index) const { return choices_.at(index); }
    QLineEdit* textBox(int index) const { return boxes_.at(index); }
    ui::StripedGrid* grid() const { return grid_; }
    QPushButton* button(const QString& caption) const;

    void treeClicked(QTreeWidgetItem* item);
    void choicesChanged();
    void search();
    void exportList();

    void done(int result) override;

private:
    QStringList choiceTexts() const;

    TzavuriDMForm& dm_;
    HouseListSetup setup_;
    QTreeWidget* tree_ = nullptr;
    QList<QComboBox*> choices_;
    QList<QLineEdit*> boxes_;
    ui::StripedGrid* grid_ = nullptr;
    QList<QPushButton*> buttons_;
};
