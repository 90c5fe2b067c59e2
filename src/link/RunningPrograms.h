// The folders the same user's running programs were started from, where the
// chat client's own link library may lie. Other users' programs are left
// out: a library another account put down is none the player chose. An
// elevated card on Windows lists only the user's elevated programs.
#pragma once

#include <QString>
#include <QStringList>

namespace card {

// Each folder once, in the order the system lists the programs; empty where
// the system does not say.
QStringList runningProgramFolders();

// The file name of the first such program running from folder ("WorldsAway.exe"),
// for the player to be told; empty when none is.
QString runningProgramIn(const QString &folder);

} // namespace card
