// Makes windows and controls from the layout tables: one place that knows
// how a table row becomes a named, placed, coloured widget.
#pragma once

#include "Layout.h"

#include <QFont>
#include <QString>
#include <QWidget>

class QMessageBox;

namespace card {

QFont cardFont(const FontRow &row);

// Fixes the window's inside size, caption, colour and font from its row.
void applyWindowRow(QWidget *window, const WindowRow &row);

// Creates one control as a child of parent, named and placed by the row.
QWidget *createControl(QWidget *parent, const ControlRow &row);

// Creates every row but those made on first use, in table order (later rows
// lie on top).
void createControls(QWidget *parent, std::span<const ControlRow> rows);

// Shows or hides a label's background colour: transparent labels let the
// window's colour through.
void setOpaque(QWidget *label, bool opaque);

// Shows a warning beside window that does not block it, closing an earlier
// one of the same name first. Returns the notice, for a caller that adds a
// button.
QMessageBox *showNotice(QWidget *window, const char *name, const QString &text);

// The child control named as in the layout table; it must exist.
template <typename T>
T *control(const QWidget *window, const char *name)
{
    T *found = window->findChild<T *>(QString::fromLatin1(name));
    Q_ASSERT_X(found, "control", name);
    return found;
}

} // namespace card
