// The record of bets: every try at sending a bet that ended, one line each,
// appended to a plain-text file in the player's data folder, so that the player
// can settle with the host after closing the card or losing it to a crash.
// The file is only ever appended to: each line is written whole by one
// write and handed to the system before the next, so a crash loses at most
// the line being written.
#pragma once

#include "BetBook.h"

#include <QDateTime>
#include <QDir>
#include <QString>

namespace card {

inline constexpr char kBetRecordFile[] = "RaceCardBets.txt";

// "sent", "unanswered" or "not sent"; "waiting" for a bet never tried.
QString betStateWord(BetState state);

// What became of a listed bet, as a screen reader and the line's tip tell
// it: the state, and for a bet tried, to whom and when.
QString betStateDescription(const Bet &bet);

// One line of the record, without its line end: the time, the host, the
// bet line and the outcome, separated by tabs. A tab or line break in the
// host's name becomes a space, so each try stays one line.
QString betRecordLine(const QDateTime &when, const QString &host, const QString &line, BetState state);

class BetRecord {
public:
    explicit BetRecord(const QDir &workFolder);

    const QString &path() const { return path_; }

    // Appends one try's line; false, with errorString() set, when the file
    // cannot be opened or written.
    bool append(const QDateTime &when, const QString &host, const QString &line, BetState state);
    const QString &errorString() const { return error_; }

private:
    QString path_;
    QString error_;
};

} // namespace card
