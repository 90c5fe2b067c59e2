// A label that a player presses like a button: the runner slots and the
// " Amount" quick stake. It looks and answers the mouse as any ClickLabel;
// to the keyboard, when it holds the focus, and to assistive technology it
// is a button whose press is a left click. One with no text is no button:
// an empty runner slot is just the window showing through, and assistive
// technology is told it is not there.
#pragma once

#include "ClickLabel.h"

namespace card {

class ButtonLabel : public ClickLabel {
    Q_OBJECT
public:
    // Made without text: what assistive technology learns of a label while
    // it is being made would be that of a plain label.
    explicit ButtonLabel(QWidget *parent = nullptr);

    // A left press and click, as from the mouse.
    void press();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
};

} // namespace card
