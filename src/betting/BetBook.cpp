#include "BetBook.h"

#include "BetEntry.h"
#include "game/RunnerSlots.h"
#include "text/TextHelpers.h"

#include <QStringBuilder>

#include <algorithm>
#include <cmath>
#include <optional>

namespace card {

namespace {

bool sortsBefore(const QString &a, const QString &b)
{
    return QString::compare(a, b, Qt::CaseInsensitive) < 0;
}

// A number as its line shows it. Number text keeps 15 digits, so the figure
// the host reads can differ from the one typed; the text of the largest
// numbers even reads back as too large.
std::optional<double> asShown(double x)
{
    return value(numberText(x));
}

// Same runner and exactly the same type text, so a type typed in other
// letter case makes another bet. Runners held as shown are equal exactly
// when their number texts are.
bool sameRunnerAndType(const Bet &a, const Bet &b)
{
    return a.runner == b.runner && a.type == b.type;
}

bool hostMayHold(const Bet &bet)
{
    return bet.beingSent || bet.state == BetState::Sent || bet.state == BetState::Unanswered;
}

// Adds to held the lines of replaced bets the host may hold.
void replaceOrInsert(QList<Bet> &bets, const Bet &bet, QStringList &held)
{
    const auto replaced = std::stable_partition(bets.begin(), bets.end(),
                                                [&](const Bet &old) { return !sameRunnerAndType(old, bet); });
    for (auto old = replaced; old != bets.end(); ++old) {
        if (hostMayHold(*old))
            held << betLine(*old);
    }
    bets.erase(replaced, bets.end());
    // After bets whose lines compare equal, so those keep the order they came in.
    const auto at = std::upper_bound(bets.begin(), bets.end(), betLine(bet),
                                     [](const QString &line, const Bet &listed) {
                                         return sortsBefore(line, betLine(listed));
                                     });
    bets.insert(at, bet);
}

// What one bet adds to a sum: a type containing "Each" counts twice. The
// amount is added once and then again, not doubled first: with amounts
// near the edge of a double's precision the two round differently, and the
// total must be the one the total rule gives.
void addStake(double &sum, const Bet &bet)
{
    sum += bet.amount;
    if (find(bet.type, u"Each") > 0)
        sum += bet.amount;
}

// nullopt when the sum overflows.
std::optional<double> totalOf(const QList<Bet> &bets)
{
    double total = 0;
    for (const Bet &bet : bets)
        addStake(total, bet);
    if (!std::isfinite(total))
        return std::nullopt;
    return total;
}

// New bets wait to be sent.
Bet newBet(double amount, double runner, const QString &type, const QString &host)
{
    Bet bet;
    bet.amount = amount;
    bet.runner = runner;
    bet.type = type;
    bet.madeFor = host;
    return bet;
}

QList<Bet> betsFor(double amount, double runner, const QString &type, const QString &host)
{
    if (type == kEachWay)
        return {newBet(amount, runner, kWin, host), newBet(amount, runner, kPlace, host)};
    return {newBet(amount, runner, type, host)};
}

} // namespace

QString betLine(double amount, double runner, const QString &type)
{
    // Joined in one step: the book makes every line afresh on each change.
    return QStringLiteral("Bet") % numberText(amount) % QStringLiteral(" on") % numberText(runner) % QLatin1Char(' ')
        % type;
}

QString betLine(const Bet &bet)
{
    return betLine(bet.amount, bet.runner, bet.type);
}

QStringList BetBook::lines() const
{
    QStringList lines;
    lines.reserve(bets_.size());
    for (const Bet &bet : bets_)
        lines << betLine(bet);
    return lines;
}

BetBook::AddResult BetBook::add(const QString &amountText, const QString &runnerText,
                                const QString &typeText, const QString &host)
{
    replacedHeld_.clear();
    const std::optional<double> typedAmount = value(amountText);
    const std::optional<double> typedRunner = value(runnerText);
    if (!typedAmount || !typedRunner)
        return AddResult::Failed;
    if (*typedAmount < 1 || *typedRunner < 1 || *typedRunner > kRunnerCount)
        return AddResult::Ignored;
    // The total sums the amounts the lines show; a runner from 1 to 20
    // always reads back.
    const std::optional<double> amount = asShown(*typedAmount);
    const std::optional<double> runner = asShown(*typedRunner);
    if (!amount || !runner)
        return AddResult::Failed;

    // Worked on a copy, so a failure leaves bets and total agreeing.
    QList<Bet> next = bets_;
    QStringList held;
    for (const Bet &bet : betsFor(*amount, *runner, typeText, trim(host)))
        replaceOrInsert(next, bet, held);
    const std::optional<double> total = totalOf(next);
    if (!total)
        return AddResult::Failed;
    bets_ = next;
    replacedHeld_ = held;
    total_ = numberText(*total);
    return AddResult::Added;
}

SendPlan BetBook::sendPlan() const
{
    SendPlan plan;
    for (const Bet &bet : bets_) {
        if (bet.state == BetState::Unanswered)
            plan.unanswered << betLine(bet);
        else if (bet.state != BetState::Sent)
            plan.toSend << betLine(bet);
    }
    plan.allSent = !bets_.isEmpty() && plan.toSend.isEmpty() && plan.unanswered.isEmpty();
    return plan;
}

QList<Bet> BetBook::madeForOtherHost(const QStringList &lines, const QString &host) const
{
    const QString to = trim(host);
    QList<Bet> other;
    for (const Bet &bet : bets_) {
        if (!bet.madeFor.isEmpty() && bet.madeFor != to && lines.contains(betLine(bet)))
            other << bet;
    }
    return other;
}

void BetBook::markBeingSent(const QStringList &lines)
{
    for (Bet &bet : bets_)
        bet.beingSent = lines.contains(betLine(bet));
}

void BetBook::recordTry(const Bet &tried, BetState state, const QString &host, const QDateTime &triedAt)
{
    const QString line = betLine(tried);
    for (Bet &bet : bets_) {
        if (betLine(bet) == line) {
            bet.state = state;
            bet.host = host;
            bet.triedAt = triedAt;
            bet.beingSent = false;
            if (bet.madeFor.isEmpty() || state != BetState::NotSent)
                bet.madeFor = trim(host);
        }
    }
    if (state == BetState::Sent)
        addStake(sentTotal_, tried);
    else if (state == BetState::Unanswered)
        addStake(unansweredTotal_, tried);
}

QString BetBook::sentTotalText() const
{
    return numberText(sentTotal_);
}

QString BetBook::unansweredTotalText() const
{
    return numberText(unansweredTotal_);
}

void BetBook::select(int index)
{
    selected_ = index;
}

void BetBook::deleteSelected()
{
    if (selected_ < 0 || selected_ >= bets_.size())
        return;
    bets_.removeAt(selected_);
    // Every bet left was summed, with more, when it was added.
    total_ = numberText(totalOf(bets_).value_or(0));
}

void BetBook::clear()
{
    bets_.clear();
    total_ = QStringLiteral("0");
}

} // namespace card
