// A label that a player presses like a button: the runner slots and the
// " Amount" quick stake. It looks and answers the mouse as any ClickLabel.
// To the keyboard, when it holds the focus, Space or Enter is a left press
// and click, with Shift a right press and with Ctrl a middle press, so a
// label that tells the buttons apart does so by key too. To assistive
// technology it is a button whose press is a left click. One with no text
// is no button: an empty runner slot is just the window showing through,
// and assistive technology is told it is not there.
#pragma once

#include "ClickLabel.h"

namespace card {

class ButtonLabel : public ClickLabel {
    Q_OBJECT
public:
    // Made without text: what assistive technology learns of a label while
    // it is being made would be that of a plain label.
    explicit ButtonLabel(QWidget *parent = nullptr);

    // A press of button, as from the mouse; a left one is a click as well.
    void press(Qt::MouseButton button = Qt::LeftButton);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
};

} // namespace card
