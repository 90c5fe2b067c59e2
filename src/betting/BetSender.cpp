#include "BetSender.h"

#include "link/ChatLink.h"
#include "text/TextHelpers.h"

#include <QPointer>

#include <algorithm>
#include <utility>

namespace card {

BetSender::BetSender(ChatLink &link, const SendPatience &patience, QObject *parent)
    : QObject(parent), link_(link), patience_(patience)
{
    pause_.setSingleShot(true);
    // A client that asked for time gets all of it: no pause ends early.
    pause_.setTimerType(Qt::PreciseTimer);
    connect(&pause_, &QTimer::timeout, this, &BetSender::resume);
}

BetSender::~BetSender()
{
    if (sendUnderWay_)
        end(true);
}

bool BetSender::send(const QString &hostName, const QStringList &lines)
{
    if (sendUnderWay_)
        return false;
    if (trim(hostName).isEmpty() || lines.isEmpty())
        return true;
    // Copies: the window's list and fields may change during the pauses.
    hostName_ = hostName;
    lines_ = lines;
    bet_ = 0;
    betStarted_ = false;
    report_ = SendReport{};
    cancelled_ = false;
    sendUnderWay_ = true;
    tryBets();
    return true;
}

void BetSender::cancel()
{
    if (!sendUnderWay_)
        return;
    cancelled_ = true;
    if (!trying_)
        pause_.start(0); // the pause under way ends now
}

void BetSender::resume()
{
    // A library that runs the window's messages inside a call (a chat read,
    // or the try that set this pause) can bring this step in the middle of
    // it: the next try waits until that call has returned.
    if (link_.callUnderWay()) {
        pause_.start(patience_.firstPauseMs);
        return;
    }
    if (cancelled_)
        end(true);
    else
        tryBets();
}

// Tries bets until one is busy, then sets the timer for the next try and
// returns. A receiver may delete this object: after each signal the loop
// goes on only if it is still there.
void BetSender::tryBets()
{
    const QPointer<BetSender> alive(this);
    while (bet_ < lines_.size()) {
        if (cancelled_) {
            end(true);
            return;
        }
        const QString line = lines_[bet_];
        if (!betStarted_) {
            betStarted_ = true;
            waitingSignalled_ = false;
            bound_ = QDeadlineTimer(patience_.boundMs, Qt::PreciseTimer);
            pauseMs_ = patience_.firstPauseMs;
        }
        trying_ = true;
        const ChatLink::Try outcome = link_.trySendToHost(hostName_, line);
        trying_ = false;
        switch (outcome) {
        case ChatLink::Try::NotBusy:
            report_.answeredNotBusy << line;
            ++bet_;
            betStarted_ = false;
            Q_EMIT betEnded(line, BetState::Sent, link_.reportedStatus());
            if (!alive)
                return;
            continue;
        case ChatLink::Try::Unanswered:
            report_.unanswered << line;
            ++bet_;
            betStarted_ = false;
            Q_EMIT betEnded(line, BetState::Unanswered, QString());
            if (!alive)
                return;
            continue;
        case ChatLink::Try::NoLink:
            // A link closed by shut-down ends the send quietly.
            end(!link_.isOpen());
            return;
        case ChatLink::Try::Busy:
            break;
        }
        if (cancelled_ || bound_.hasExpired()) {
            end(cancelled_);
            return;
        }
        pause_.start(int(std::min<qint64>(pauseMs_, bound_.remainingTime())));
        pauseMs_ = std::min(pauseMs_ * 2, patience_.longestPauseMs);
        if (!waitingSignalled_) {
            waitingSignalled_ = true;
            Q_EMIT waiting(int(bet_) + 1, int(lines_.size()), line);
        }
        return;
    }
    end(false);
}

// The bet being tried, and every one after it, did not go.
void BetSender::end(bool cancelled)
{
    pause_.stop();
    sendUnderWay_ = false;
    report_.unsent = lines_.mid(bet_);
    report_.cancelled = cancelled;
    lines_.clear();
    const SendReport report = std::exchange(report_, SendReport{});
    const QPointer<BetSender> alive(this);
    for (const QString &line : report.unsent) {
        Q_EMIT betEnded(line, BetState::NotSent, QString());
        if (!alive)
            return;
    }
    Q_EMIT finished(report);
}

QString sendReportMessage(const SendReport &report)
{
    QStringList parts;
    if (!report.unsent.isEmpty()) {
        parts << (report.cancelled
                      ? QStringLiteral("Sending was cancelled. These bets were not sent:\n")
                      : QStringLiteral("These bets were not sent, because the chat link did not take them:\n"))
                + report.unsent.join(u'\n');
    }
    if (!report.unanswered.isEmpty()) {
        parts << QStringLiteral("The chat link did not say whether these bets went; ask the host before "
                                "sending them again:\n")
                + report.unanswered.join(u'\n');
    }
    if (parts.isEmpty())
        return QString();
    if (!report.answeredNotBusy.isEmpty())
        parts << QStringLiteral("The chat link answered these bets without saying it was busy:\n")
                + report.answeredNotBusy.join(u'\n');
    if (!report.answeredNotBusy.isEmpty() || !report.unanswered.isEmpty())
        parts << QStringLiteral("Send sends again only the bets that were not sent, and asks before sending "
                                "one the chat link did not answer for.");
    return parts.join(QStringLiteral("\n\n"));
}

} // namespace card
