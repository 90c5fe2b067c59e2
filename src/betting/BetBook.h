// The bet list: each bet kept as amount, runner and type, kept sorted by the
// line the host reads, with the running total the player owes the host and
// the index of the line last clicked. Each bet also carries what became of
// it when it was last sent, so that "Send" sends only what has not gone,
// and the book sums what the host was sent. The window shows what the book
// reports after each call; it keeps no copy of its own.
#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace card {

// What became of a bet at its last try.
enum class BetState {
    Waiting,    // not sent yet
    Sent,       // the link took it
    Unanswered, // the link did not say whether it went
    NotSent,    // busy until the patience ran out, cancelled, or no link
};

// One listed bet. The numbers are held as their number text shows them, so
// the line, the total and the replace rule all see the same figures.
struct Bet {
    double amount = 0;
    double runner = 0;
    QString type;
    BetState state = BetState::Waiting;
    QString host;        // to whom it was last tried; empty while waiting
    QDateTime triedAt;   // when that try ended
    // The host the player saw when adding it (trimmed), and to whom it goes
    // without a question; empty while no host was known, until it is first
    // tried. A host that took it (or may have) holds it from then on.
    QString madeFor;
    bool beingSent = false; // in the send under way, its try not yet ended
};

// What "Send" does with the list as it stands.
struct SendPlan {
    QStringList toSend;     // waiting and not-sent lines: these go without asking
    QStringList unanswered; // go only when the player says so
    bool allSent = false;   // every line went: sending again needs the player's word
};

// The one text form of a bet, "Bet 100 on 9 Win": the numbers in number
// text, type as given.
QString betLine(double amount, double runner, const QString &type);
QString betLine(const Bet &bet);

class BetBook {
public:
    enum class AddResult {
        Added,   // lines and total changed
        Ignored, // amount below 1, or runner outside 1 to kRunnerCount: nothing changed
        Failed,  // a number too large to read: nothing changed; the window
                 // empties the runner field and the amount field, which
                 // the amount rule then turns into "0"
    };

    // Ascending by their lines, letter case ignored: the order shown and sent.
    // Only tests read the bets as values, to check them against lines().
    const QList<Bet> &bets() const { return bets_; }
    // The bets' lines, in the same order.
    QStringList lines() const;
    // The total in number text (" 200"); "0" at start and after clear().
    const QString &totalText() const { return total_; }
    // The index last passed to select(); -1 at start.
    int selectedIndex() const { return selected_; }

    // The lines of the bets the host may hold (sent or unanswered) that the
    // last add() replaced: the host keeps them however the list changes.
    const QStringList &replacedHeldLines() const { return replacedHeld_; }

    // Which lines "Send" sends, and what it must ask first.
    SendPlan sendPlan() const;

    // Of lines, the bets made for a host other than host (compared trimmed):
    // sending them to host needs the player's word.
    QList<Bet> madeForOtherHost(const QStringList &lines, const QString &host) const;

    // A send has begun with these lines: a stake added over one of them
    // before its try ends is told as held (replacedHeldLines()).
    void markBeingSent(const QStringList &lines);

    // A try at the bet tried (as it was when the send began) ended in state
    // (not Waiting), to host, at triedAt. The listed bet with the same line,
    // if the player has not deleted or replaced it since, takes the state,
    // and is made for host from then on if it was made for none, or host
    // took it or may have; the sums of what the host was sent count it
    // either way.
    void recordTry(const Bet &tried, BetState state, const QString &host, const QDateTime &triedAt);

    // Stakes the host was sent since the card started, as number text: the
    // tries the link took, and apart from them those it did not answer for.
    // Deleting or clearing lines leaves them: the host still holds the bets.
    QString sentTotalText() const;
    QString unansweredTotalText() const;

    // Adds the bet read from the three fields' texts. The type "Each Way"
    // adds a Win and a Place bet; any other text is the type as it stands.
    // A new bet replaces a listed one for the same runner and type, so a
    // changed stake takes the place of the old one, as a new waiting bet
    // even where the old one went (see replacedHeldLines()). The total is worked out
    // afresh from all bets; a type containing "Each" counts twice. The new
    // bets are made for host, the host field's text (trimmed here).
    AddResult add(const QString &amountText, const QString &runnerText, const QString &typeText,
                  const QString &host = QString());

    // Call whenever the player moves the list's highlight, with the row now
    // highlighted (-1 when none is); not when the window refills the list.
    void select(int index);

    // Removes the bet at the remembered index, if there is one, and works
    // out the total again. The index stays, so a second delete removes the
    // bet that moved up into its place.
    void deleteSelected();

    // Empties the list and sets the total to "0"; the index stays. The
    // window empties the runner field and the amount field, which the
    // amount rule then turns into "0".
    void clear();

private:
    QList<Bet> bets_;
    QString total_ = QStringLiteral("0");
    int selected_ = -1;
    QStringList replacedHeld_;
    double sentTotal_ = 0;
    double unansweredTotal_ = 0;
};

} // namespace card
