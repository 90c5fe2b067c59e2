// The bet list: each bet kept as amount, runner and type, kept sorted by the
// line the host reads, with the running total the player owes the host and
// the index of the line last clicked. The window shows what the book reports
// after each call; it keeps no copy of its own.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace card {

// One listed bet. The numbers are held as their number text shows them, so
// the line, the total and the replace rule all see the same figures.
struct Bet {
    double amount = 0;
    double runner = 0;
    QString type;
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

    // Adds the bet read from the three fields' texts. The type "Each Way"
    // adds a Win and a Place bet; any other text is the type as it stands.
    // A new bet replaces a listed one for the same runner and type, so a
    // changed stake takes the place of the old one. The total is worked out
    // afresh from all bets; a type containing "Each" counts twice.
    AddResult add(const QString &amountText, const QString &runnerText, const QString &typeText);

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
};

} // namespace card
