// The rules of the racing game as the host explains them to a player,
// shown by the rules panel over the main window.
#pragma once

#include <QString>
#include <QStringList>

namespace card {

// The rules in their order, one piece a sentence or so; every piece after
// the first begins with a space so that joining them gives running text.
QStringList rulesPieces();

// All pieces joined: one paragraph without line breaks.
QString rulesText();

} // namespace card
