#pragma once
// Pieces of the list windows with an estate-and-building tree on the left (房产信息表,
// 业主信息查询, 销售管理).
#include <QList>
#include <QString>
#include <QStringList>

class Dataset;
class QBoxLayout;
class QDialog;
class QGroupBox;
class QLayout;
class QPushButton;
class QTreeWidget;
class QWidget;

namespace ui {
class StripedGrid;
}

// The group "楼宇名称" with a read-only tree without header; *tree receives the tree.
QGroupBox* makeEstateTreeGroup(QWidget* parent, QTreeWidget** tree);

// Adds one button per caption to the layout and to *buttons.
void addButtons(QWidget* parent, QBoxLayout* layout, const QStringList& captions, QList<QPushButton*>* buttons);

// The button of that caption, nullptr when there is none.
QPushButton* findButton(const QList<QPushButton*>& buttons, const QString& caption);

// Rows whose 房屋状态 is "空闲" are written in blue.
void tintVacantRows(ui::StripedGrid* grid);

// The tree group on the left; the search bar above the grid on the right.
void layOutTreeAndList(QDialog* dialog, QGroupBox* treeGroup, QLayout* searchBar, QWidget* grid);
