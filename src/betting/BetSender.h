// Sending the bet list to the host, one private message per bet line, with
// patience for a chat client that is busy for a while after each message.
//
// A send is a small state machine stepped by a timer: send() makes the first
// tries at once and returns, and each pause between tries is a timer that
// runs on the window's own event loop. So the "Send" click returns, the
// window repaints and answers the player, a client that needs its own
// messages handled gets them, and no handler ever runs nested inside
// another: a close, a second click or a deletion is only a change of state
// that the next step sees. Everything runs on the window thread, the only
// thread that calls the library.
#pragma once

#include "BetBook.h"
#include "link/ChatLink.h"

#include <QDeadlineTimer>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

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

struct SendReport {
    QStringList answeredNotBusy; // the link reported a status other than busy
    QStringList unanswered;      // handed over, but the client gave no status
    QStringList unsent;          // the bet the send stopped at, and every one after
    bool cancelled = false;      // the player cancelled, or the link closed
};

class BetSender : public QObject {
    Q_OBJECT
public:
    // Every bet gets the same patience: the window passes kSendPatience.
    BetSender(ChatLink &link, const SendPatience &patience, QObject *parent = nullptr);
    // Deleted during a send: its timer goes with it, and finished() tells
    // the rest unsent and cancelled.
    ~BetSender() override;

    // Starts sending each line, in order, to hostName (passed untrimmed),
    // and returns. Bets the client answers at once, not busy, go before it
    // returns; a busy one is tried again from the timer. The send stops at
    // the first line the client keeps refusing past the bound, or at a
    // cancel, and ends with finished(). The lines are copied: editing the
    // list meanwhile changes nothing. An empty or all-space hostName, or an
    // empty list, sends nothing and reports nothing. Returns false, having
    // done nothing, while another send is under way.
    bool send(const QString &hostName, const QStringList &lines);

    bool isSending() const { return sendUnderWay_; }

    // Ends the send at its next step, which comes at once; what has not
    // gone is reported unsent. During a try (a library that runs the
    // window's messages may let a Cancel through then) it only marks the
    // cancel: the try's outcome is told first, and the send ends after it.
    void cancel();

Q_SIGNALS:
    // Bet number bet (1-based) of count waits for the client.
    void waiting(int bet, int count, const QString &line);
    // The try at line ended: Sent, Unanswered, or NotSent for the bet the
    // send stopped at and every one after. Comes as each try ends, before
    // the send goes on, so what went is known even if the card stops.
    // status is what the try's call reported ("0" for a clean delivery);
    // empty when it reported none or nothing was tried.
    void betEnded(const QString &line, card::BetState state, const QString &status);
    // The send has ended; isSending() is already false.
    void finished(const card::SendReport &report);

private:
    void resume();
    void tryBets();
    void end(bool cancelled);

    ChatLink &link_;
    const SendPatience patience_;
    QTimer pause_;
    bool sendUnderWay_ = false;
    bool cancelled_ = false;
    bool trying_ = false;
    // The send under way: a copy of what was asked, the bet being tried,
    // whether waiting() has gone out for it, and its bound and next pause.
    QString hostName_;
    QStringList lines_;
    qsizetype bet_ = 0;
    bool betStarted_ = false;
    bool waitingSignalled_ = false;
    QDeadlineTimer bound_;
    int pauseMs_ = 0;
    SendReport report_;
};

// The plain message for the player at the end of a send: which bets were
// not sent, which the client did not answer for, and which it answered
// without saying busy. Empty when it answered every bet so.
QString sendReportMessage(const SendReport &report);

} // namespace card

Q_DECLARE_METATYPE(card::SendReport)
