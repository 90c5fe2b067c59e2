#include "BetEntry.h"

#include "text/TextHelpers.h"

#include <cmath>

namespace card {

QString amountRule(const QString &text)
{
    const std::optional<double> read = value(text);
    if (!read)
        return QString(); // the field's next change turns this into "0"
    const double v = std::floor(qBound(0.0, *read, kMaxAmount));
    return trimmedNumberText(v);
}

QString settledAmount(const QString &text)
{
    QString shown = amountRule(text);
    QString next = amountRule(shown);
    while (next != shown) {
        shown = next;
        next = amountRule(shown);
    }
    return shown;
}

int quickStakeStep(Qt::MouseButton button)
{
    if (button == Qt::RightButton)
        return 50;
    if (button == Qt::MiddleButton)
        return 100;
    return 10;
}

QString quickStake(const QString &text, Qt::MouseButton button)
{
    if (text.isEmpty())
        return QStringLiteral("0");
    const std::optional<double> current = value(text);
    if (!current)
        return settledAmount(text);
    const double inc = quickStakeStep(button);
    // Settled here, so a sum past kMaxAmount comes back as kMaxAmount, and
    // setting it in the field leaves the amount rule nothing to change.
    return settledAmount(trimmedNumberText(*current + inc));
}

QStringList betTypeChoices()
{
    return {kWin, kPlace, kEachWay};
}

} // namespace card
