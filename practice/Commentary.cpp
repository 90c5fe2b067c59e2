/*
 * Builds the host's lines for a race as plain strings and leaves sending them to the caller. The
 * finishing order is a list of runner numbers, winner first, and is settled before the call is
 * made, so the story is told to fit it. Chance picks only the early leader and its chaser; prices
 * come from the Book as it stands when asked.
 */
#include "Commentary.h"

namespace practice {

namespace {

constexpr int kPricesPerLine = 4;

// Runner numbers start at 1 and must match the runners' places in the list; nothing is checked
// here.
const std::string &nameOf(const Race &race, int number)
{
    return race.runners[static_cast<std::size_t>(number - 1)].name;
}

std::string odds(int n)
{
    return std::to_string(n) + ":1";
}

} // namespace

std::string ordinal(int position)
{
    const int lastTwo = position % 100;
    const int last = position % 10;
    const char *suffix = "th";
    // 11 to 13 keep "th" whatever their last digit, so 111 gives "111th" but 21 gives "21st".
    if (lastTwo < 11 || lastTwo > 13)
        suffix = last == 1 ? "st" : last == 2 ? "nd" : last == 3 ? "rd" : "th";
    return std::to_string(position) + suffix;
}

std::vector<std::string> raceCall(const Race &race, const std::vector<int> &order, Rng &rng)
{
    const bool dogs = race.breed == Breed::Greyhounds;
    const std::size_t field = order.size();
    auto name = [&](std::size_t place) { return nameOf(race, order[place]); };
    std::vector<std::string> call;
    call.push_back(dogs ? "Here comes the hare... and they're away!" : "And they're off!");
    if (field == 1) {
        call.push_back(name(0) + " has the track to itself and makes all the running.");
        call.push_back(name(0) + " wins it, alone!");
        return call;
    }
    // The early leader and its chaser are two different runners of the
    // front half, or the first two in a field of two or three.
    const std::size_t front = field >= 4 ? field / 2 : 2;
    const std::size_t early = static_cast<std::size_t>(rng.below(static_cast<int>(front)));
    // A draw of 0 to front - 2 steps on from the leader and wraps round, so it never lands on the
    // leader: front 4, early 3 and a draw of 1 give 5 % 4 = 1.
    const std::size_t chaser = (early + 1 + static_cast<std::size_t>(rng.below(static_cast<int>(front) - 1))) % front;
    call.push_back(name(early) + " makes the early running, with " + name(chaser) + " close behind.");
    // The runner-up leads at halfway, which leaves the winner to come through at the end; a field
    // of two has no name(2) to read.
    if (field == 2) {
        call.push_back("At halfway it's " + name(1) + " from " + name(0) + ".");
    } else {
        call.push_back("At halfway it's " + name(1) + " from " + name(0) + ", with " + name(2) + " close up.");
        call.push_back(name(field - 1) + " is enjoying the view from the back.");
    }
    call.push_back(dogs ? "Round the last bend, and " + name(0) + " flies clear!"
                        : "Into the final furlong, and " + name(0) + " hits the front!");
    call.push_back(name(0) + " wins it! " + name(1) + (field == 2 ? " is second." : " is second and " + name(2) + " third."));
    return call;
}

std::string resultLine(const Race &race, const std::vector<int> &order)
{
    std::string line = "Result of race " + std::to_string(race.number) + ":";
    for (std::size_t i = 0; i < 3 && i < order.size(); ++i)
        line += (i ? ", " : " ") + ordinal(static_cast<int>(i) + 1) + " #" + std::to_string(order[i]) + " "
            + nameOf(race, order[i]);
    return line + ". Places paid to " + ordinal(placesPaid(race.breed)) + ".";
}

std::vector<std::string> startingPrices(const Race &race, const Book &book)
{
    std::vector<std::string> lines;
    std::string line;
    for (const Runner &r : race.runners) {
        if (line.empty())
            line = lines.empty() ? "Starting prices:" : "Prices:";
        else
            line += ",";
        line += " #" + std::to_string(r.number) + " " + r.name + " " + odds(book.odds(r.number));
        // The break goes by runner number, not by a count, so it relies on the runners being in
        // number order: nine make lines of 4, 4 and 1. The cleared line also tells the next runner
        // to start with a heading.
        if (r.number % kPricesPerLine == 0) {
            lines.push_back(line);
            line.clear();
        }
    }
    if (!line.empty())
        lines.push_back(line);
    return lines;
}

} // namespace practice
