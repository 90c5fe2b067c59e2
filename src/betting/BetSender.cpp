#include "BetSender.h"

#include "text/TextHelpers.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <algorithm>

namespace card {

namespace {
SendPatience g_patience = kSendPatience;
} // namespace

const SendPatience &sendPatience() { return g_patience; }
void setSendPatience(const SendPatience &patience) { g_patience = patience; }

BetSender::BetSender(ChatLink &link, QObject *parent)
    : QObject(parent), link_(link)
{
}

BetSender::~BetSender()
{
    // Deleted during a pause: the pause ends and finds this gone.
    if (wait_)
        wait_->quit();
}

bool BetSender::send(const QString &host, const QStringList &list, SendReport &report)
{
    if (sending_)
        return false;
    // Copies: the window's list and fields may change during the pauses.
    const QString hostName = host;
    const QStringList lines = list;
    report = SendReport{};
    if (trim(hostName).isEmpty() || lines.isEmpty())
        return true;
    const QPointer<BetSender> self(this);
    sending_ = true;
    cancelled_ = false;
    const int count = int(lines.size());
    Q_EMIT started(count);
    for (int i = 0; i < count; ++i) {
        const Outcome outcome = self ? sendOne(hostName, lines[i], i + 1, count) : Outcome::Stopped;
        if (!self) {
            report.unsent = lines.mid(i);
            report.cancelled = true;
            return true;
        }
        if (outcome == Outcome::Sent) {
            report.sent << lines[i];
        } else if (outcome == Outcome::Unanswered) {
            report.unanswered << lines[i];
        } else {
            report.unsent = lines.mid(i);
            report.cancelled = outcome == Outcome::Stopped;
            break;
        }
    }
    sending_ = false;
    Q_EMIT finished();
    return true;
}

void BetSender::cancel()
{
    cancelled_ = true;
    if (wait_)
        wait_->quit();
}

BetSender::Outcome BetSender::sendOne(const QString &hostName, const QString &line, int bet, int count)
{
    const SendPatience patience = g_patience;
    const QPointer<BetSender> self(this);
    QElapsedTimer clock;
    clock.start();
    int pauseMs = patience.firstPauseMs;
    bool told = false;
    for (;;) {
        switch (link_.trySendToHost(hostName, line)) {
        case ChatLink::Try::Taken:
            return Outcome::Sent;
        case ChatLink::Try::Unanswered:
            return Outcome::Unanswered;
        case ChatLink::Try::NoLink:
            // A link closed by shut-down ends the send quietly.
            return link_.isOpen() ? Outcome::Refused : Outcome::Stopped;
        case ChatLink::Try::Busy:
            break;
        }
        if (cancelled_)
            return Outcome::Stopped;
        const qint64 left = patience.boundMs - clock.elapsed();
        if (left <= 0)
            return Outcome::Refused;
        if (!told) {
            told = true;
            Q_EMIT waiting(bet, count, line);
            if (!self)
                return Outcome::Stopped;
        }
        if (!pause(int(std::min<qint64>(pauseMs, left))))
            return Outcome::Stopped;
        pauseMs = std::min(pauseMs * 2, patience.longestPauseMs);
    }
}

// Runs the event loop for ms. False when the send must end: cancelled, or
// this object deleted meanwhile (then nothing of it is touched again).
bool BetSender::pause(int ms)
{
    const QPointer<BetSender> self(this);
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    QElapsedTimer clock;
    clock.start();
    wait_ = &loop;
    loop.exec();
    if (!self)
        return false;
    wait_ = nullptr;
    if (cancelled_)
        return false;
    // A loop that returns at once (the application is quitting) must not
    // turn the pauses into a spin that hammers the client.
    if (const qint64 rest = ms - clock.elapsed(); rest > 0)
        QThread::msleep(static_cast<unsigned long>(rest));
    return true;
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
    if (!report.sent.isEmpty())
        parts << QStringLiteral("These bets were sent:\n") + report.sent.join(u'\n');
    if (!report.sent.isEmpty() || !report.unanswered.isEmpty())
        parts << QStringLiteral("Sending again sends every bet in the list again.");
    return parts.join(QStringLiteral("\n\n"));
}

} // namespace card
