#pragma once
// TxtjsForm "软件简介": the introduction to the system and a "关闭" button.
#include <QDialog>

class TxtjsForm : public QDialog {
    Q_OBJECT
public:
    explicit TxtjsForm(QWidget* parent = nullptr);

    static QString introductionText();
};
