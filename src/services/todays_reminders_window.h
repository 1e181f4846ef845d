#pragma once
// TmrtxForm "今日提醒": today's reminders (每日提醒, rebuilt before it is shown) under a
// blinking picture.
#include <QDialog>

class QLabel;
class QTimer;
class TzavuriDMForm;

namespace ui {
class StripedGrid;
}

class TmrtxForm : public QDialog {
    Q_OBJECT
public:
    explicit TmrtxForm(TzavuriDMForm& dm, QWidget* parent = nullptr);

    // "今日提醒": rebuilds today's list; the caller then shows the window.
    void prepare();

    ui::StripedGrid* grid() const { return grid_; }
    QLabel* picture() const { return picture_; }
    QTimer* blinkTimer() const { return blink_; }

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    TzavuriDMForm& dm_;
    QLabel* picture_;
    QTimer* blink_;
    ui::StripedGrid* grid_;
};
