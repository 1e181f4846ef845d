#pragma once
// TbqxxForm "版权信息": the publisher, how to reach it, and the user agreement. The web and mail
// lines open the default browser and mail program.
#include <QDialog>

class QLabel;

class TbqxxForm : public QDialog {
    Q_OBJECT
public:
    explicit TbqxxForm(QWidget* parent = nullptr);

    static QString webAddress();
    static QString mailAddress();
    static QString agreementText();

    // Opens a link of the contact lines through the desktop (browser or mail program).
    static bool openContact(const QString& link);
};
