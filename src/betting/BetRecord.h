// The record of bets: every try at sending a bet that ended, one line each,
// appended to a plain-text file in the player's data folder, so that the player
// can settle with the host after closing the card or losing it to a crash.
// The file is only ever appended to: each line is written whole by one
// write and handed to the system before the next, so a crash loses at most
// the line being written. It is opened for appending only, so that each
// write lands at the file's true end even while another card (or any
// other program) appends to it too: no line overwrites another.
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

// What a try's line says became of it: the state's word, except that a
// bet the link answered with a status other than the clean "0" says
// "status <value>", since what that value means only the link knows.
QString betRecordOutcome(BetState state, const QString &status);

// One line of the record, without its line end: the time, the host, the
// bet line and the outcome, separated by tabs. A tab, carriage return or
// line feed in the host or the bet line is written as \t, \r or \n (and a
// backslash as \\), so each try stays one line of four fields.
QString betRecordLine(const QDateTime &when, const QString &host, const QString &line, BetState state,
                      const QString &status = QString());

class BetRecord {
public:
    explicit BetRecord(const QDir &workFolder);

    const QString &path() const { return path_; }

    // Appends one try's line; false, with errorString() set, when the file
    // cannot be opened or written.
    bool append(const QDateTime &when, const QString &host, const QString &line, BetState state,
                const QString &status = QString());
    const QString &errorString() const { return error_; }

private:
    QString path_;
    QString error_;
};

} // namespace card
