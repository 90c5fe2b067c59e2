#include "ListingFollower.h"

#include <utility>

namespace card {

bool callsForPlayer(bool wasReady, const ListingRead &read, bool windowActive)
{
    return !windowActive && ((read.hostReady && !wasReady) || read.hostOffered);
}

ListingFollower::ListingFollower(const FollowPace &pace, ReadFunction read, MayRead mayRead, QObject *parent)
    : QObject(parent), pace_(pace), read_(std::move(read)), mayRead_(std::move(mayRead))
{
    // One shot, started again only once a read has returned: however long
    // the library takes, no two reads overlap and none comes sooner than
    // the pace after the one before.
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &ListingFollower::readDue);
}

void ListingFollower::waitThePace()
{
    sinceLastRead_.start();
    timer_.start(pace_.readEveryMs);
}

void ListingFollower::setEnabled(bool on)
{
    enabled_ = on;
    if (!on)
        end(FollowEnd::TurnedOff);
}

void ListingFollower::clicked(const ListingRead &read)
{
    if (!enabled_)
        return;
    if (!read.chatDelivered)
        return end(FollowEnd::NoChat);
    if (read.hostReady)
        return end(FollowEnd::HostReady);
    sinceNewLine_.start();
    waitThePace();
    if (!std::exchange(following_, true))
        Q_EMIT started();
}

void ListingFollower::readDue()
{
    // Windows' timers keep their own milliseconds and can fire one early by
    // the steady clock: the rest of the pace is waited out.
    const qint64 early = pace_.readEveryMs - sinceLastRead_.elapsed();
    if (early > 0) {
        timer_.start(int(early));
        return;
    }
    // A send is under way, or a library call that runs the window's
    // messages: this read waits for the next turn rather than take the link
    // between two tries of a bet, or from inside that call.
    if (mayRead_ && !mayRead_()) {
        waitThePace();
        return;
    }
    const ListingRead read = read_();
    // The read may have ended following meanwhile, or a click started it
    // afresh (a library that runs the window's events while it works).
    if (!following_ || timer_.isActive())
        return;
    if (read.newRunnerLines)
        sinceNewLine_.start();
    if (!read.chatDelivered)
        end(FollowEnd::NoChat);
    else if (read.hostReady)
        end(FollowEnd::HostReady);
    else if (sinceNewLine_.hasExpired(pace_.quietLimitMs))
        end(FollowEnd::Quiet);
    else
        waitThePace();
}

void ListingFollower::end(FollowEnd why)
{
    timer_.stop();
    if (std::exchange(following_, false))
        Q_EMIT stopped(why);
}

} // namespace card
