// A label that reports mouse presses (with the button) and clicks, for the
// runner slots, the " Amount" quick stake and the picture labels.
#pragma once

#include <QLabel>

namespace card {

class ClickLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

Q_SIGNALS:
    void pressed(Qt::MouseButton button);
    // A left press and release over the label.
    void clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
};

} // namespace card
