#pragma once
// The row above a receipt or record query: a date range, two choice lists (who, and what) and a
// house box, each after its caption. The controls keep the object names the query windows have
// always had: DateEdit1, DateEdit2, ComboBox1, ComboBox2, Edit1.
#include <QString>

class QComboBox;
class QHBoxLayout;
class QLineEdit;
class QWidget;

namespace ui {

class DateEdit;

struct QueryBar {
    DateEdit* from = nullptr;
    DateEdit* to = nullptr;
    QComboBox* people = nullptr;  // 收款人, 记录人, 操作人员 ...
    QComboBox* choice = nullptr;  // 收款方式, 费项名称, 操作类型 ...
    QLineEdit* house = nullptr;
    QHBoxLayout* layout = nullptr;  // the row, ending in a stretch; the window adds it to its layout
};

QueryBar makeQueryBar(QWidget* parent, const QString& peopleCaption, const QString& choiceCaption);

}  // namespace ui
