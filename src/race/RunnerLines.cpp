/*
 * Turns the host's chat lines into slot writes in two steps: hostRunnerLine cuts the speaker off a
 * line, and runnerEntries reads up to two runners from what is left. The cuts use the 1-based
 * find, left and mid, so a find of 0 has to be ruled out before left(p, pos - 1), whose length
 * would be negative. No state is kept between calls.
 */
#include "RunnerLines.h"

#include "game/RunnerSlots.h"
#include "text/TextHelpers.h"

#include <cmath>
#include <optional>
#include <utility>

namespace card {

namespace {

constexpr qsizetype kAfterHorseTag = 8;  // first position after "Horse #"
constexpr qsizetype kAfterRunnerTag = 9; // first position after "Runner #"
constexpr QChar kNoBreakSpace(0x00A0);

// The range is tested while the number is still a double, since converting one that int cannot
// hold is undefined. readEntry cuts before the first '.', so a fraction can come only from an
// exponent: 25E-1 reads as 2.5 and goes to slot 2.
std::optional<int> slotFor(double n)
{
    const double r = std::nearbyint(n); // ties to even in the default rounding mode
    if (!(r >= 0 && r <= kRunnerCount))
        return std::nullopt;
    return int(r);
}

// '<tag><n>. <name>: ...', the number starting at numberAt.
std::optional<RunnerEntry> readEntry(const QString &p, qsizetype numberAt)
{
    const qsizetype dot = find(p, u".");
    if (dot == 0)
        return std::nullopt;
    const std::optional<double> n = value(mid(left(p, dot - 1), numberAt));
    const QString s = trim(mid(p, dot + 1));
    const qsizetype colon = find(s, u":");
    if (!n || colon == 0)
        return std::nullopt;
    const std::optional<int> slot = slotFor(*n);
    if (!slot)
        return std::nullopt;
    return RunnerEntry{*slot, trimmedNumberText(*n) + QStringLiteral(". ") + trim(left(s, colon - 1))};
}

} // namespace

bool spokenBy(QStringView trimmedLine, const QString &host)
{
    return trimmedLine.startsWith(host) && trimmedLine.size() > host.size() && trimmedLine[host.size()] == u':';
}

std::optional<QString> hostRunnerLine(const QString &chatLine, const QString &host)
{
    const QString p = trim(chatLine);
    if (!spokenBy(p, host) || p.contains(QLatin1String("Background for Horse Number")))
        return std::nullopt;
    const QString rest = mid(p, host.size() + 1);
    if (!rest.contains(kNoBreakSpace))
        return std::nullopt;
    return trim(mid(rest, 4));
}

QStringList hostRunnerLines(const QStringList &chatLines, const QString &host)
{
    QStringList out;
    for (const QString &line : chatLines) {
        if (std::optional<QString> runnerLine = hostRunnerLine(line, host))
            out.append(std::move(*runnerLine));
    }
    return out;
}

QList<RunnerEntry> runnerEntries(const QString &line)
{
    QList<RunnerEntry> out;
    QString p = trim(line);
    if (find(p, u"Horse #") > 0) {
        const std::optional<RunnerEntry> horse = readEntry(p, kAfterHorseTag);
        if (!horse)
            return out;
        out.append(*horse);
        // readEntry has found a colon, so find cannot give 0 here. The + 2 also drops the space
        // after it, which puts "Runner #" at position 1, as kAfterRunnerTag needs: 'Horse #3. Red:
        // Runner #5. Bob: hi' writes '3. Red', then '5. Bob'.
        p = mid(p, find(p, u":") + 2);
    }
    if (find(p, u"Runner #") > 0) {
        if (const std::optional<RunnerEntry> runner = readEntry(p, kAfterRunnerTag))
            out.append(*runner);
    }
    return out;
}

} // namespace card
