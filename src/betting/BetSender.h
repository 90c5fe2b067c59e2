// Sending the bet list to the host, one private message per bet line, with
// patience for a chat client that is busy for a while after each message.
//
// The whole send runs inside the "Send" click, on the window thread, the
// only thread that calls the library. While a bet waits for the client, the
// event loop runs between tries, so the window repaints and answers the
// player, and a client that needs its own messages handled gets them.
#pragma once

#include "link/ChatLink.h"

#include <QObject>
#include <QString>
#include <QStringList>

class QEventLoop;

namespace card {

// How long a bet waits while the client answers busy ("6"). The pause
// between tries doubles from the first to the longest; a bet that is still
// refused after the bound is not sent, and the send stops there.
struct SendPatience {
    int firstPauseMs;
    int longestPauseMs;
    int boundMs;      // per bet, from its first try
    int progressAfterMs; // the progress window shows once a send takes this long
};

// The figures the program runs with: long enough for a client that takes
// a few seconds between private messages.
inline constexpr SendPatience kSendPatience{5, 300, 10000, 1000};

// The figures in force: kSendPatience unless a test shortened them.
const SendPatience &sendPatience();
void setSendPatience(const SendPatience &patience);

struct SendReport {
    QStringList sent;       // the client said it took them
    QStringList unanswered; // handed over, but the client gave no status
    QStringList unsent;     // the bet that was not taken, and every one after
    bool cancelled = false; // the player cancelled, or the link closed
};

class BetSender : public QObject {
    Q_OBJECT
public:
    explicit BetSender(ChatLink &link, QObject *parent = nullptr);
    ~BetSender() override;

    // Sends each line, in order, to hostName (passed untrimmed), and stops
    // at the first line the client keeps refusing past the bound, or at a
    // cancel. The lines are the caller's copy: editing the list meanwhile
    // changes nothing. An empty or all-space hostName, or an empty list,
    // sends nothing and reports nothing. Returns false, having done
    // nothing, while another send is under way.
    bool send(const QString &hostName, const QStringList &lines, SendReport &report);

    bool isSending() const { return sending_; }

    // Ends the send at its next pause; what has not gone is reported unsent.
    void cancel();

Q_SIGNALS:
    // A send of count bets has begun.
    void started(int count);
    // Bet number bet (1-based) of count waits for the client.
    void waiting(int bet, int count, const QString &line);
    // The send has ended; send() returns right after.
    void finished();

private:
    enum class Outcome { Sent, Unanswered, Refused, Stopped };
    Outcome sendOne(const QString &hostName, const QString &line, int bet, int count);
    bool pause(int ms);

    ChatLink &link_;
    bool sending_ = false;
    bool cancelled_ = false;
    QEventLoop *wait_ = nullptr;
};

// The plain message for the player at the end of a send: which bets were
// not sent, which the client did not answer for, and which went. Empty when
// every bet went and the client said so.
QString sendReportMessage(const SendReport &report);

} // namespace card
