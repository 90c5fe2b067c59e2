// Brings another process's main window to the front: restored when it is
// minimised, then made the foreground window. Windows lets a process do so
// while it is itself the foreground one, as a program the player has just
// started is.
#pragma once

#include <QString>

namespace card {

// The first visible top-level window of process pid whose caption is
// caption; false when it has none.
bool bringWindowForward(qint64 pid, const QString &caption);

} // namespace card
