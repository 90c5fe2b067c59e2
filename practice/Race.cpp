#include "Race.h"

#include "Names.h"

#include <algorithm>
#include <array>

namespace practice {

namespace {

enum Stream : std::uint64_t { kCard = 1 };

// Chances in percent of a 1st, 2nd and 3rd in one run, by quality.
constexpr std::array<std::array<int, 3>, 5> kPlacing{{
    {2, 4, 6}, {7, 10, 13}, {15, 20, 20}, {30, 25, 20}, {45, 25, 15},
}};

// A runner's chance of winning, relative to the others, by quality.
constexpr std::array<int, 5> kStrength{1, 3, 6, 11, 18};

// Distinct names for the field: a shuffled prefix of the list.
std::vector<std::string_view> drawNames(Words pool, int count, Rng &rng)
{
    std::vector<std::string_view> names(pool.begin(), pool.end());
    for (int i = 0; i < count; ++i)
        std::swap(names[static_cast<std::size_t>(i)],
                  names[static_cast<std::size_t>(rng.between(i, static_cast<int>(names.size()) - 1))]);
    names.resize(static_cast<std::size_t>(count));
    return names;
}

Runner makeRunner(int number, std::string_view name, bool greyhounds, Rng &rng)
{
    Runner r;
    r.number = number;
    r.name = name;
    r.quality = rng.between(kHopeless, kWonderful);
    r.headline = rng.pick(headlines(r.quality));
    r.remarks.emplace_back(rng.pick(remarks(r.quality)));
    if (rng.percent(50)) {
        std::string second(rng.pick(remarks(r.quality)));
        if (second != r.remarks.front())
            r.remarks.push_back(std::move(second));
    }
    if (rng.percent(60))
        r.remarks.emplace_back(rng.pick(asides(greyhounds)));
    r.form = formGuide(r.quality, rng);
    return r;
}

// Punters read the form too, so the better runners draw more money; now and
// then somebody has a gamble on a runner whatever its form.
std::int64_t backingFor(const Runner &r, Rng &rng)
{
    std::int64_t money = 20 + 20 * r.quality * r.quality;
    money = money * rng.between(50, 150) / 100;
    if (rng.percent(8))
        money += rng.between(30, 80) * 10;
    return std::max<std::int64_t>(10, money / 10 * 10);
}

} // namespace

std::string formGuide(int quality, Rng &rng)
{
    const auto &chances = kPlacing[static_cast<std::size_t>(std::clamp(quality, kHopeless, kWonderful) - 1)];
    const int runs = rng.between(3, 8);
    std::string form;
    for (int i = 0; i < runs; ++i) {
        int roll = rng.below(100);
        char place = '0';
        for (int p = 0; p < 3; ++p) {
            if (roll < chances[static_cast<std::size_t>(p)]) {
                place = static_cast<char>('1' + p);
                break;
            }
            roll -= chances[static_cast<std::size_t>(p)];
        }
        form += place;
    }
    return form;
}

Race makeRace(std::uint64_t seed, int number, int field)
{
    Rng rng = Rng::stream(seed, static_cast<std::uint64_t>(number), kCard);
    Race race;
    race.number = number;
    race.breed = number % 2 == 1 ? Breed::Horses : Breed::Greyhounds;
    const bool dogs = race.breed == Breed::Greyhounds;
    race.title = rng.pick(raceTitles(dogs));

    const int drawn = rng.between(kFewestRunners, kMostRunners); // drawn either way: the rest stays the same
    const int count = field >= 1 && field <= kLargestField ? field : drawn;
    const auto names = drawNames(dogs ? greyhoundNames() : horseNames(), count, rng);
    for (int i = 0; i < count; ++i)
        race.runners.push_back(makeRunner(i + 1, names[static_cast<std::size_t>(i)], dogs, rng));
    for (const Runner &r : race.runners)
        race.backing.push_back(backingFor(r, rng));
    return race;
}

std::vector<int> finishingOrder(const Race &race, Rng &rng)
{
    struct Entry {
        int number;
        int weight;
    };
    std::vector<Entry> left;
    for (const Runner &r : race.runners)
        left.push_back({r.number, kStrength[static_cast<std::size_t>(std::clamp(r.quality, kHopeless, kWonderful) - 1)]});
    // The odd surprise: one runner in a few races runs far above itself.
    if (!left.empty() && rng.percent(15))
        left[static_cast<std::size_t>(rng.below(static_cast<int>(left.size())))].weight += 25;

    // Draw the winner by weight, then the second from the rest, and so on.
    std::vector<int> order;
    while (!left.empty()) {
        int total = 0;
        for (const Entry &e : left)
            total += e.weight;
        int roll = rng.below(total);
        std::size_t i = 0;
        while (roll >= left[i].weight)
            roll -= left[i++].weight;
        order.push_back(left[i].number);
        left.erase(left.begin() + static_cast<std::ptrdiff_t>(i));
    }
    return order;
}

} // namespace practice
