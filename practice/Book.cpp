/*
 * Turns a player's text into a bet, prices runners from the money staked and works out what a
 * finished bet returns. The text is split into lower-case words before anything is compared, and
 * one unreadable part rejects the whole bet. A Book keeps the money per runner and its total in
 * step, and works the odds out afresh from both at each call.
 */
#include "Book.h"

#include <algorithm>
#include <cctype>

namespace practice {

namespace {

// The share of the pool the host keeps, in percent.
constexpr std::int64_t kMarginPercent = 15;

std::string lower(std::string_view s)
{
    std::string out(s);
    // tolower is undefined for a negative char, so the byte goes through unsigned char first.
    for (char &c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool blank(char c)
{
    return c == ' ' || c == '\t';
}

std::vector<std::string> words(std::string_view text)
{
    std::vector<std::string> out;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && blank(text[i]))
            ++i;
        std::size_t start = i;
        while (i < text.size() && !blank(text[i]))
            ++i;
        if (i > start)
            out.push_back(lower(text.substr(start, i - start)));
    }
    return out;
}

// A whole number of digits only, no larger than `max`.
std::optional<std::int64_t> whole(std::string_view s, std::int64_t max)
{
    // Nine digits at most, leading zeros included, keep the sum below from overflowing.
    if (s.empty() || s.size() > 9)
        return std::nullopt;
    std::int64_t n = 0;
    for (char c : s) {
        if (c < '0' || c > '9')
            return std::nullopt;
        n = n * 10 + (c - '0');
    }
    if (n > max)
        return std::nullopt;
    return n;
}

std::optional<BetType> betType(const std::vector<std::string> &w, std::size_t from)
{
    const std::size_t left = w.size() - from;
    if (left == 1) {
        const std::string &t = w[from];
        if (t == "win")
            return BetType::Win;
        if (t == "place" || t == "show")
            return BetType::Place;
        if (t == "eachway" || t == "each-way")
            return BetType::EachWay;
    }
    if (left == 2 && w[from] == "each" && w[from + 1] == "way")
        return BetType::EachWay;
    return std::nullopt;
}

} // namespace

std::optional<Bet> parseBet(std::string_view text)
{
    const std::vector<std::string> w = words(text);
    if (w.size() < 5 || w[0] != "bet" || w[2] != "on")
        return std::nullopt;

    // The views point into w, which must outlive them; a lone "t" or "#" stays and fails as a
    // number.
    std::string_view amount = w[1];
    if (amount.size() > 1 && amount.back() == 't')
        amount.remove_suffix(1);
    std::string_view runner = w[3];
    if (runner.size() > 1 && runner.front() == '#')
        runner.remove_prefix(1);

    const auto a = whole(amount, kMaxStake);
    const auto r = whole(runner, 99);
    const auto type = betType(w, 4);
    if (!a || *a < 1 || !r || *r < 1 || !type)
        return std::nullopt;
    return Bet{*a, static_cast<int>(*r), *type};
}

std::string betLine(const Bet &bet)
{
    const char *type = bet.type == BetType::Win ? "Win" : bet.type == BetType::Place ? "Place" : "Each Way";
    return "Bet " + std::to_string(bet.amount) + " on " + std::to_string(bet.runner) + " " + type;
}

int oddsFor(std::int64_t onRunner, std::int64_t pool)
{
    if (onRunner <= 0)
        return kLongestOdds;
    // What the pool, less the margin, pays back per token on this runner,
    // stake included; the odds are that return less the stake.
    const std::int64_t back = pool * (100 - kMarginPercent) / (100 * onRunner);
    // With 200 of a pool of 1000 on the runner, back is 85000 / 20000 = 4 and the odds are 3; with
    // 900 on it, back is 0 and the clamp lifts -1 to 1.
    return static_cast<int>(std::clamp<std::int64_t>(back - 1, kShortestOdds, kLongestOdds));
}

int placesPaid(Breed breed)
{
    return breed == Breed::Greyhounds ? 2 : 3;
}

std::int64_t returns(BetType type, std::int64_t stake, int odds, int position, Breed breed)
{
    switch (type) {
    case BetType::Win:
        return position == 1 ? stake * odds + stake : 0;
    case BetType::Place:
        // Multiplying before dividing loses only the last fraction: 10 at 5:1 gives 50 / 4 = 12,
        // plus 10 makes 22.
        return position >= 1 && position <= placesPaid(breed) ? stake * odds / 4 + stake : 0;
    case BetType::EachWay:
        // Both parts use the full stake: 100 at 4:1 returns 500 + 200 = 700 for first and 200 for
        // second.
        return returns(BetType::Win, stake, odds, position, breed)
            + returns(BetType::Place, stake, odds, position, breed);
    }
    return 0;
}

Book::Book(std::vector<std::int64_t> moneyByRunner) : money_(std::move(moneyByRunner))
{
    for (std::int64_t m : money_)
        pool_ += m;
}

void Book::take(int runner, std::int64_t amount)
{
    // Refused money touches neither sum, so the pool stays the total of money_.
    if (runner < 1 || runner > runners() || amount <= 0)
        return;
    money_[static_cast<std::size_t>(runner - 1)] += amount;
    pool_ += amount;
}

std::int64_t Book::on(int runner) const
{
    // A number outside the field reads as 0, which odds() turns into the longest price.
    return runner >= 1 && runner <= runners() ? money_[static_cast<std::size_t>(runner - 1)] : 0;
}

} // namespace practice
