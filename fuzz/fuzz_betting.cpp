// Any text through the number reader, the amount rule and the bet list.
//
// The input is read as UTF-8 and cut at line feeds into fields. Every field
// goes through value(), set against the C library's strtod, and through the
// amount rule, which must end on a whole number from 0 to 999999. Then each
// three fields in turn are typed as amount, runner and bet type and added;
// a field "DEL" deletes a line instead. After every step the list must be
// sorted, hold one line per runner and type, keep every bet that was not
// replaced, and show the total that the total rule gives for its lines.
#include "FuzzSupport.h"

#include "betting/BetBook.h"
#include "betting/BetEntry.h"
#include "game/RunnerSlots.h"
#include "text/TextHelpers.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

using namespace card;
using fuzz::require;

namespace {

// value() the plain way: drop the blanks, copy out what a number can be
// made of, and let strtod read it.
std::optional<double> referenceValue(QStringView s)
{
    std::string t;
    for (const QChar c : s) {
        if (c == u' ' || c == u'\t' || c == u'\n')
            continue;
        t += c.unicode() < 0x80 ? char(c.unicode()) : '\x7f';
    }
    std::size_t i = 0;
    const auto digitAt = [&](std::size_t k) { return k < t.size() && t[k] >= '0' && t[k] <= '9'; };
    if (!t.empty() && t[0] == '&') {
        const char kind = t.size() > 1 ? char(std::toupper(static_cast<unsigned char>(t[1]))) : 0;
        const int radix = kind == 'H' ? 16 : kind == 'O' ? 8 : 0;
        if (!radix)
            return 0.0;
        double v = 0;
        for (i = 2; i < t.size(); ++i) {
            const char c = char(std::toupper(static_cast<unsigned char>(t[i])));
            const int d = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : 99;
            if (d >= radix)
                break;
            v = v * radix + d;
        }
        return std::isfinite(v) ? std::optional<double>(v) : std::nullopt;
    }
    std::string number;
    if (i < t.size() && (t[i] == '+' || t[i] == '-'))
        number += t[i++];
    bool digits = false, point = false;
    for (; i < t.size(); ++i) {
        if (digitAt(i))
            digits = true;
        else if (t[i] == '.' && !point)
            point = true;
        else
            break;
        number += t[i];
    }
    if (!digits)
        return 0.0;
    if (i < t.size() && std::string("EeDd").find(t[i]) != std::string::npos) {
        std::size_t k = i + 1;
        std::string exponent = "e";
        if (k < t.size() && (t[k] == '+' || t[k] == '-'))
            exponent += t[k++];
        if (digitAt(k)) {
            while (digitAt(k))
                exponent += t[k++];
            number += exponent;
        }
    }
    errno = 0;
    const double v = std::strtod(number.c_str(), nullptr);
    if (errno == ERANGE && std::isinf(v))
        return std::nullopt;
    return v;
}

void checkValue(const QString &field, const std::optional<double> &want)
{
    const std::optional<double> got = value(field);
    const auto detail = [&] {
        return fuzz::quoted(field) + QStringLiteral(": got %1, want %2")
            .arg(got ? QString::number(*got, 'g', 17) : QStringLiteral("none"))
            .arg(want ? QString::number(*want, 'g', 17) : QStringLiteral("none"));
    };
    require(got.has_value() == want.has_value(), "value() fails exactly on a number too large", detail);
    if (!got)
        return;
    require(std::isfinite(*got), "value() gives a finite number", detail);
    // Below the normal range the two readers may part on rounding to 0.
    const bool tiny = std::fabs(*want) < DBL_MIN;
    require(*got == *want || (tiny && std::fabs(*got) < DBL_MIN), "value() reads the number at the start",
            detail);
}

// "0", or one to six digits that do not start with 0.
bool isWholeAmount(const QString &text)
{
    if (text.isEmpty() || text.size() > 6 || (text.size() > 1 && text[0] == u'0'))
        return false;
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

void checkAmountRule(const QString &field, const std::optional<double> &v)
{
    const QString shown = settledAmount(field);
    const auto detail = [&] { return fuzz::quoted(field) + " -> " + fuzz::quoted(shown); };
    require(isWholeAmount(shown), "the amount field ends as a whole number from 0 to 999999", detail);
    require(settledAmount(shown) == shown, "the amount rule settles", [&] { return fuzz::quoted(shown); });
    const double want = v ? std::floor(std::clamp(*v, 0.0, 999999.0)) : 0;
    require(shown == QString::number(qint64(want)), "the amount is the whole number at the start, capped",
            detail);
    for (const Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
        const QString staked = quickStake(shown, button);
        require(isWholeAmount(staked), "a quick stake leaves a whole number from 0 to 999999",
                [&] { return fuzz::quoted(shown) + " -> " + fuzz::quoted(staked); });
    }
}

// The total rule: each line's amount between "Bet" and " on", added once
// more for a line that mentions "Each". Added twice, not doubled: near 1E19
// the two sums round apart.
double totalRule(const QStringList &lines)
{
    double total = 0;
    for (const QString &line : lines) {
        const QStringView rest = QStringView(line).mid(3);
        const std::optional<double> amount = value(rest.left(rest.indexOf(u" on") + 1));
        require(amount.has_value(), "a listed amount reads back", line);
        total += *amount;
        if (line.contains(QLatin1String("Each")))
            total += *amount;
    }
    return total;
}

QString keyOf(const QString &line)
{
    return line.mid(line.indexOf(QLatin1String("on")));
}

// lines: the book's lines as it lists them now.
void checkBook(const BetBook &book, const QStringList &lines)
{
    for (qsizetype i = 1; i < lines.size(); ++i)
        require(QString::compare(lines[i - 1], lines[i], Qt::CaseInsensitive) <= 0,
                "the list is sorted, letter case aside", [&] { return lines[i - 1] + " / " + lines[i]; });
    // Each line against those before it, by a table rather than pair by pair:
    // the list of a long input runs to hundreds of lines.
    QHash<QString, qsizetype> lineOfKey;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString key = keyOf(lines[i]);
        const auto seen = lineOfKey.constFind(key);
        require(seen == lineOfKey.cend(), "one line per runner and type",
                [&] { return lines[*seen] + " / " + lines[i]; });
        lineOfKey.insert(key, i);
    }
    // "0" stands before the first Add and after Clear.
    const QString want = numberText(totalRule(lines));
    require(book.totalText() == want || (lines.isEmpty() && book.totalText() == QLatin1String("0")),
            "the total is the total rule over the listed lines", [&] { return book.totalText() + " / " + want; });
}

// The lines an Add of these fields must list; empty when nothing is added.
QStringList expectedLines(const QString &amountText, const QString &runnerText, const QString &type)
{
    const std::optional<double> amount = referenceValue(amountText);
    const std::optional<double> runner = referenceValue(runnerText);
    if (!amount || !runner || *amount < 1 || *runner < 1 || *runner > kRunnerCount)
        return {};
    const QString s = QStringLiteral("Bet ") + trimmedNumberText(*amount) + QStringLiteral(" on ")
        + trimmedNumberText(*runner) + u' ';
    if (type == QLatin1String("Each Way"))
        return {s + QStringLiteral("Win"), s + QStringLiteral("Place")};
    return {s + type};
}

// Each step takes the lines the book listed before it, from the step before,
// and returns those it lists after.
QStringList add(BetBook &book, const QStringList &before, const QString &amount, const QString &runner,
                const QString &type)
{
    const QString totalBefore = book.totalText();
    const QStringList added = expectedLines(amount, runner, type);
    const BetBook::AddResult result = book.add(amount, runner, type);
    const QStringList after = book.lines();
    const auto detail = [&] {
        return fuzz::quoted(amount) + ' ' + fuzz::quoted(runner) + ' ' + fuzz::quoted(type);
    };

    if (result != BetBook::AddResult::Added) {
        require(after == before && book.totalText() == totalBefore, "a bet not added changes nothing", detail);
        require(result == BetBook::AddResult::Failed || added.isEmpty(), "a good bet is not turned away", detail);
        return after;
    }
    require(!added.isEmpty(), "only a bet of at least 1 on runners 1 to 20 is added", detail);
    for (const QString &line : added)
        require(after.contains(line), "the bet is listed as typed", [&] { return detail() + " -> " + line; });
    // Only a line with the same runner and type as a new one may go.
    QStringList addedKeys;
    for (const QString &line : added)
        addedKeys << keyOf(line);
    const QSet<QString> listedAfter(after.cbegin(), after.cend());
    for (const QString &old : before)
        require(addedKeys.contains(keyOf(old)) || listedAfter.contains(old), "a listed bet is never lost", old);
    require(after.size() <= before.size() + added.size(), "an Add lists only its own lines", detail);
    checkBook(book, after);
    return after;
}

QStringList removeOne(BetBook &book, const QStringList &before, int index)
{
    book.select(index);
    book.deleteSelected();
    QStringList want = before;
    if (index >= 0 && index < want.size())
        want.removeAt(index);
    const QStringList after = book.lines();
    require(after == want, "Delete removes the selected line only");
    checkBook(book, after);
    return after;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QStringList fields = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size))
                                   .split(u'\n');
    for (const QString &field : fields) {
        const std::optional<double> reference = referenceValue(field);
        checkValue(field, reference);
        checkAmountRule(field, reference);
    }

    BetBook book;
    QStringList listed = book.lines();
    qsizetype i = 0;
    while (i < fields.size()) {
        if (fields[i] == QLatin1String("DEL")) {
            listed = removeOne(book, listed, int(i % 3));
            ++i;
            continue;
        }
        if (i + 2 >= fields.size())
            break;
        // Typed into the amount field, the text passes the amount rule first;
        // the bet list must hold even against raw text.
        const QString amount = i % 2 ? settledAmount(fields[i]) : fields[i];
        listed = add(book, listed, amount, fields[i + 1], fields[i + 2]);
        i += 3;
    }
    book.clear();
    require(book.lines().isEmpty() && book.totalText() == QLatin1String("0"), "Clear empties the list");
    return 0;
}
