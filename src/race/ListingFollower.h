// Following the host's listing: after a "Get Runners" click, with following
// turned on, the card reads the chat again by itself every couple of seconds
// until the listing is over, so that the player need not keep clicking while
// the host prints a runner a line at a time.
//
// Each follow read is the click's own read, made by whoever owns the
// follower (the race panel) through the read function it is given. The
// follower only decides when: never while the owner says reading must wait
// (a send under way), never before the previous read has returned (the next
// one is timed from the end of the last), and not at all once
//   - the race on the card has had its host's ready line read (a line
//     the host speaks, not a player quoting it),
//   - a read finds no chat delivered (no library, the link closed or busy),
//   - a while passes without a new runner line, or
//   - following is turned off, or stop() is called (the card closes).
// A new click starts it again. Turned off, it makes no read at all: the
// card then calls the library only when the player clicks.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <functional>

namespace card {

// How often a follow read comes, and how long following waits for a new
// runner line before it gives up.
struct FollowPace {
    int readEveryMs;
    int quietLimitMs;
};

// The program's pace: a host prints a line every second or two, and a
// field is listed in well under two minutes.
inline constexpr FollowPace kFollowPace{2000, 120000};

// What one read of the chat found, as far as following cares.
struct ListingRead {
    bool chatDelivered = false;  // the library handed over chat text
    bool hostReady = false;      // the race's ready line has been read (RaceReader::hostReady)
    bool newRunnerLines = false; // the host's runner lines differ from the last read's
    bool hostOffered = false;    // another speaker posted a marker line (RaceReader::offer)
};

// Whether a read calls the player back to a card that is not the active
// window: the host has just become ready for bets (it was not before the
// read), or another speaker's marker line offers a new host. A card in the
// active window has the player's eye already.
bool callsForPlayer(bool wasReady, const ListingRead &read, bool windowActive);

// Why following stopped.
enum class FollowEnd { HostReady, NoChat, Quiet, TurnedOff, Stopped };

class ListingFollower : public QObject {
    Q_OBJECT
public:
    using ReadFunction = std::function<ListingRead()>;
    using MayRead = std::function<bool()>;

    // read makes one read of the chat as a click does; mayRead says whether
    // a read may be made now (false while a send is under way).
    ListingFollower(const FollowPace &pace, ReadFunction read, MayRead mayRead, QObject *parent = nullptr);

    // The player's choice. Turning it off stops following at once.
    void setEnabled(bool on);
    bool isEnabled() const { return enabled_; }
    // Between a click that started following and its end.
    bool isFollowing() const { return following_; }

    // A click has made its read: starts following, when it is turned on and
    // the listing is not over yet; a click while following starts afresh.
    void clicked(const ListingRead &read);
    // Ends following, as when the card closes.
    void stop() { end(FollowEnd::Stopped); }

Q_SIGNALS:
    void started();
    void stopped(card::FollowEnd why);

private:
    // Times the next read from now, the end of the last.
    void waitThePace();
    void readDue();
    void end(FollowEnd why);

    const FollowPace pace_;
    const ReadFunction read_;
    const MayRead mayRead_;
    bool enabled_ = false;
    bool following_ = false;
    QTimer timer_;
    QElapsedTimer sinceLastRead_;
    QElapsedTimer sinceNewLine_;
};

} // namespace card
