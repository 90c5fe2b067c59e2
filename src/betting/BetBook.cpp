#include "BetBook.h"

#include "BetEntry.h"
#include "text/TextHelpers.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace card {

namespace {

bool sortsBefore(const QString &a, const QString &b)
{
    return QString::compare(a, b, Qt::CaseInsensitive) < 0;
}

// Runner and type: the part from the first "on" to the end, compared
// exactly, so a type typed in other letter case makes another bet.
QString keyOf(const QString &line)
{
    return mid(line, find(line, u"on"));
}

void replaceOrInsert(QStringList &lines, const QString &line)
{
    const QString key = keyOf(line);
    lines.erase(std::remove_if(lines.begin(), lines.end(),
                               [&](const QString &old) { return keyOf(old) == key; }),
                lines.end());
    // After lines that compare equal, so those keep the order they came in.
    lines.insert(std::upper_bound(lines.begin(), lines.end(), line, sortsBefore), line);
}

// The amount written between "Bet" and " on".
std::optional<double> amountOf(const QString &line)
{
    const QString rest = mid(line, 4);
    return value(left(rest, find(rest, u" on")));
}

// nullopt when a line's amount cannot be read back or the sum overflows.
std::optional<double> totalOf(const QStringList &lines)
{
    double total = 0;
    for (const QString &line : lines) {
        const std::optional<double> amount = amountOf(line);
        if (!amount)
            return std::nullopt;
        total += *amount;
        if (find(line, u"Each") > 0)
            total += *amount;
    }
    if (!std::isfinite(total))
        return std::nullopt;
    return total;
}

QStringList linesFor(double amount, double runner, const QString &type)
{
    if (type == kEachWay)
        return {betLine(amount, runner, kWin), betLine(amount, runner, kPlace)};
    return {betLine(amount, runner, type)};
}

} // namespace

QString betLine(double amount, double runner, const QString &type)
{
    return QStringLiteral("Bet") + numberText(amount) + QStringLiteral(" on") + numberText(runner)
        + QLatin1Char(' ') + type;
}

BetBook::AddResult BetBook::add(const QString &amountText, const QString &runnerText,
                                const QString &typeText)
{
    const std::optional<double> amount = value(amountText);
    const std::optional<double> runner = value(runnerText);
    if (!amount || !runner)
        return AddResult::Failed;
    if (*amount < 1 || *runner < 1 || *runner > kLastRunner)
        return AddResult::Ignored;

    // Worked on a copy, so a failure leaves lines and total agreeing.
    QStringList next = lines_;
    for (const QString &line : linesFor(*amount, *runner, typeText))
        replaceOrInsert(next, line);
    const std::optional<double> total = totalOf(next);
    if (!total)
        return AddResult::Failed;
    lines_ = next;
    total_ = numberText(*total);
    return AddResult::Added;
}

void BetBook::select(int index)
{
    selected_ = index;
}

void BetBook::deleteSelected()
{
    if (selected_ < 0 || selected_ >= lines_.size())
        return;
    lines_.removeAt(selected_);
    // Every line left was read, and summed with more, when it was added.
    total_ = numberText(totalOf(lines_).value_or(0));
}

void BetBook::clear()
{
    lines_.clear();
    total_ = QStringLiteral("0");
}

} // namespace card
