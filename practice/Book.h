// The host's book: how a bet is read, how the money bet makes the odds, and
// what a settled bet pays. These are the rules the players are told.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace practice {

enum class Breed { Horses, Greyhounds };
enum class BetType { Win, Place, EachWay };

struct Bet {
    std::int64_t amount = 0;
    int runner = 0;
    BetType type = BetType::Win;
};

// The largest stake the host takes in one bet, the same cap as the race
// card's amount field; it also keeps every sum far from overflow.
constexpr std::int64_t kMaxStake = 999999;

// Reads "Bet <amount> on <runner> <type>" as players send it: words in any
// letter case, spaces loose, an optional "T" after the amount and "#" before
// the runner; type Win, Place (or Show) or Each Way. Amounts and runners are
// whole numbers; anything else is unreadable.
std::optional<Bet> parseBet(std::string_view text);

// "Bet 100 on 9 Win": the form the race card sends, for the host's replies.
std::string betLine(const Bet &bet);

// Odds "n:1" for a runner with `onRunner` of the `pool` bet on the race. The
// host keeps a margin; the longest price is capped and the shortest is evens.
constexpr int kShortestOdds = 1;
constexpr int kLongestOdds = 50;
int oddsFor(std::int64_t onRunner, std::int64_t pool);

// The places a Place bet is paid for, on the card's terms as the Help and
// the Rules tell the players: first, second and third in a horse race, first
// and second in a greyhound race.
int placesPaid(Breed breed);

// What a settled bet returns, stake included, in whole tokens (a quarter of
// the odds is rounded down); 0 when the bet lost. position is 1 for the winner.
std::int64_t returns(BetType type, std::int64_t stake, int odds, int position, Breed breed);

// The money bet on each runner of one race, the other players' and the
// player's alike; heavily backed runners get shorter odds.
class Book {
public:
    explicit Book(std::vector<std::int64_t> moneyByRunner = {});

    int runners() const { return static_cast<int>(money_.size()); }
    void take(int runner, std::int64_t amount);
    std::int64_t on(int runner) const;
    std::int64_t pool() const { return pool_; }
    int odds(int runner) const { return oddsFor(on(runner), pool_); }

private:
    std::vector<std::int64_t> money_; // index 0 is runner 1
    std::int64_t pool_ = 0;
};

} // namespace practice
