#pragma once
// The navigation bar on the left of the main window: one picture with five group buttons. A
// press selects a page only inside a button's band (10 <= x <= 176 and y in 51-94, 131-174,
// 211-254, 291-334 or 371-414, pixels from the picture's top-left corner); the picture then
// shows that button pressed.
#include <QPoint>
#include <QWidget>

// The page a press at (x, y) selects, or -1.
int navigationPageAt(int x, int y);

class NavigationBar : public QWidget {
    Q_OBJECT
public:
    explicit NavigationBar(QWidget* parent = nullptr);

    int pressedPage() const { return pressed_; }
    void showPressed(int page);  // the picture of that page (at creation: page 0)

signals:
    void pageSelected(int page);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    int pressed_ = 0;
};
