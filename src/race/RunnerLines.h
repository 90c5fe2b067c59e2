// The host's runner lines and the slot each of them fills.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>

namespace card {

// Whether a chat line, trimmed, starts with host followed directly by ':':
// the speaker is the host, not a player whose name merely begins with it.
bool spokenBy(QStringView trimmedLine, const QString &host);

// The host's runner line that a chat line carries: spoken by the host, not a
// background line, with a no-break space after the name. It is kept without
// the name, the ": " and the character after them (the no-break space),
// trimmed. nullopt for any other line.
std::optional<QString> hostRunnerLine(const QString &chatLine, const QString &host);

// The host's runner lines among chat lines, in order.
QStringList hostRunnerLines(const QStringList &chatLines, const QString &host);

struct RunnerEntry {
    int slot = 0;    // 0 to kRunnerCount
    QString caption; // '<number>. <name>'
    friend bool operator==(const RunnerEntry &a, const RunnerEntry &b)
    {
        return a.slot == b.slot && a.caption == b.caption;
    }
};

// The slot writes that one runner line makes, in order: 'Horse #n. Name: ...'
// first, then 'Runner #n. Name: ...' in the text after the first colon. The
// slot is n rounded to the nearest whole number, ties to even; the caption
// keeps n as read. A part whose cut finds no '.' or no ':', whose number
// cannot be read or whose slot lies outside 0 to kRunnerCount writes
// nothing, and ends the line.
QList<RunnerEntry> runnerEntries(const QString &line);

} // namespace card
