/*
 * Wraps the base field's key and input-method handling in a flag, so that code run by the
 * resulting text change can read it through typing().
 */
#include "EntryField.h"

#include <QKeyEvent>
#include <QScopedValueRollback>

namespace card {

void EntryField::keyPressEvent(QKeyEvent *event)
{
    // A paste shortcut also arrives as a key press, so it is excluded here; the old value returns
    // on leaving.
    const QScopedValueRollback<bool> typing(typing_, !event->matches(QKeySequence::Paste));
    QLineEdit::keyPressEvent(event);
}

void EntryField::inputMethodEvent(QInputMethodEvent *event)
{
    const QScopedValueRollback<bool> typing(typing_, true);
    QLineEdit::inputMethodEvent(event);
}

} // namespace card
