#pragma once
// A one-line label that, when narrower than its text, shows the text cut with "…" (the whole
// text in its tooltip) instead of running into its neighbours; it may be squeezed to a few
// characters. text() stays the whole text.
#include <QLabel>

namespace ui {

class ElidedLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace ui
