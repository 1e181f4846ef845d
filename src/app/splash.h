#pragma once
// The splash window: borderless, centred, one picture filling it. It stays behind the login
// window until a login succeeds.
#include <QWidget>

class TsplashForm : public QWidget {
    Q_OBJECT
public:
    explicit TsplashForm(QWidget* parent = nullptr);
    // Shows the window centred on the screen and paints it at once.
    void showNow();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap picture_;
};
