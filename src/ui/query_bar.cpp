/*
 * Builds one row of captions and inputs and returns the pointers to them in a struct. The labels
 * and controls belong to parent from the start, while the layout has no owner until the caller
 * adds it to another one. The controls are created in the order in which they are shown, which is
 * also Qt's default Tab order.
 */
#include "ui/query_bar.h"

#include "ui/date_edit.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

#include <initializer_list>
#include <utility>

namespace ui {

QueryBar makeQueryBar(QWidget* parent, const QString& peopleCaption, const QString& choiceCaption) {
    QueryBar bar;
    bar.from = new DateEdit(parent);
    bar.from->setObjectName(QStringLiteral("DateEdit1"));
    bar.to = new DateEdit(parent);
    bar.to->setObjectName(QStringLiteral("DateEdit2"));
    bar.people = new QComboBox(parent);
    bar.people->setObjectName(QStringLiteral("ComboBox1"));
    bar.choice = new QComboBox(parent);
    bar.choice->setObjectName(QStringLiteral("ComboBox2"));
    bar.house = new QLineEdit(parent);
    bar.house->setObjectName(QStringLiteral("Edit1"));
    bar.house->setFixedWidth(80);
    bar.layout = new QHBoxLayout;
    // The pair type is spelled out so that the different control pointers convert to QWidget*.
    for (const auto& [caption, w] : std::initializer_list<std::pair<QString, QWidget*>>{
             {QStringLiteral("起始时间："), bar.from},
             {QStringLiteral("终止时间："), bar.to},
             {peopleCaption, bar.people},
             {choiceCaption, bar.choice},
             {QStringLiteral("门牌号："), bar.house}}) {
        bar.layout->addWidget(new QLabel(caption, parent));
        bar.layout->addWidget(w);
    }
    bar.layout->addStretch();
    return bar;
}

}  // namespace ui
