// A label that reports mouse presses (with the button) and clicks. The
// control factory makes every label one, pictures included; the program
// listens only to those a player presses, the runner slots and the
// " Amount" quick stake, which are ButtonLabels.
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
