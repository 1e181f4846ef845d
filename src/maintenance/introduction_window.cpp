/*
 * Shows a fixed, read-only introduction to the system under a bold heading, with one button that
 * closes the dialog.
 */
#include "maintenance/introduction_window.h"

#include <QFont>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

QString TxtjsForm::introductionText() {
    return QStringLiteral(
        "青禾物业管理系统是一款专业的物业管理软件，为住宅小区物业、写字楼、市场摊位等物业管理部门提供了很好的解决方案。"
        "软件界面设计简洁美观，其人性化的软件流程，使普通用户不需培训也能很快掌握软件操作使用方法，上手极易。"
        "软件依据物业管理人员日常工作而设计、贴近其工作流程，使整个管理工作更加系统、规范，"
        "大大提高了物业管理人员工作质量和工作效率，是您进行物业规范化管理不可以获缺的强大工具。");
}

TxtjsForm::TxtjsForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TxtjsForm"));
    setWindowTitle(QStringLiteral("软件简介"));
    // Clears only the title bar's question-mark button; the other window flags stay as QDialog set
    // them.
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    auto* heading = new QLabel(QStringLiteral("青禾物业管理系统介绍"), this);
    QFont f = heading->font();
    // Relative to the label's default font, so 9 points becomes 13.
    f.setPointSize(f.pointSize() + 4);
    f.setBold(true);
    heading->setFont(f);

    auto* text = new QPlainTextEdit(introductionText(), this);
    text->setObjectName(QStringLiteral("Memo_js"));
    text->setReadOnly(true);
    text->setFixedSize(420, 200);

    auto* close = new QPushButton(QStringLiteral("关闭"), this);
    close->setObjectName(QStringLiteral("Button_gb"));
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading, 0, Qt::AlignHCenter);
    layout->addWidget(text);
    layout->addWidget(close, 0, Qt::AlignHCenter);
    // The window takes the size its layout asks for and the user cannot resize it, so the text
    // box's fixed 420 by 200 largely decides its dimensions.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}
