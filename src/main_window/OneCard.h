// One card at a time for each player: two cards would register with the
// chat client under one title, and each would send the same bets, the
// "already sent" guard being each copy's own. The first card holds a lock
// file in the player's data folder while it runs; a second start finds it
// held and ends. A lock left by a card that has gone (a crash, a power cut)
// is taken over.
#pragma once

#include <QLockFile>
#include <QString>

namespace card {

inline constexpr char kOneCardLockFile[] = "RaceCard.lock";

class OneCardLock {
public:
    enum class Outcome {
        Alone,          // this card holds the lock
        AnotherRunning, // a live card holds it: see otherProcess()
        NoLock,         // the lock could not be made at all: the card runs unguarded
    };

    // Tries the lock in folder (made when missing) at once; an empty folder
    // gives NoLock.
    explicit OneCardLock(const QString &folder);

    Outcome outcome() const { return outcome_; }
    // The process id of the card that holds the lock, for AnotherRunning.
    qint64 otherProcess() const { return otherProcess_; }

private:
    QLockFile lock_;
    Outcome outcome_ = Outcome::NoLock;
    qint64 otherProcess_ = 0;
};

} // namespace card
