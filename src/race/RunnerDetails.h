// What the host said about one runner.
#pragma once

#include <QString>
#include <QStringList>

namespace card {

// The lines of runnerLines from runner index's own line up to and including the
// first that holds "FormGuide:" (or to the end), joined by single spaces.
// Its own line is the last 'Runner #<index>.' line, else the last
// 'Horse #<index>.' line, else the first line; the '.' keeps 'Horse #1.'
// from matching 'Horse #12.'.
QString runnerDescription(const QStringList &runnerLines, int index);

} // namespace card
