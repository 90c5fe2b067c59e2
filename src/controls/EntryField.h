// A one-line text field that tells a key typed into it from other changes,
// so that a field with rules of its own can hold a number while the player
// is still typing it and settle it when the player moves on.
#pragma once

#include <QLineEdit>

namespace card {

class EntryField : public QLineEdit {
    Q_OBJECT
public:
    using QLineEdit::QLineEdit;

    // True while the field handles a key typed into it, and so during the
    // change of text that the key makes. False for a paste (by key, menu,
    // middle button or drop) and for text the program sets.
    bool typing() const { return typing_; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;

private:
    bool typing_ = false;
};

} // namespace card
