// One race of the practice meeting: its runners, what the experts say about
// them, the other players' money, and how the race finishes.
#pragma once

#include "Book.h"
#include "Rng.h"

#include <cstdint>
#include <string>
#include <vector>

namespace practice {

struct Runner {
    int number = 0;
    std::string name;
    int quality = 0; // 1 hopeless to 5 wonderful
    std::string headline;
    std::vector<std::string> remarks;
    std::string form; // one digit a run, oldest first: 1, 2, 3 placed, 0 not
};

struct Race {
    int number = 0;
    Breed breed = Breed::Horses;
    std::string title;
    std::vector<Runner> runners; // runner n at index n - 1
    std::vector<std::int64_t> backing; // the other players' money, by runner
};

constexpr int kFewestRunners = 6;
constexpr int kMostRunners = 16;
// The largest field asked for: the race card has twenty slots.
constexpr int kLargestField = 20;

// Race `number` of the evening `seed`: odd numbers are horse races, even
// numbers greyhound races. The same seed and number give the same race.
// field runners when it is 1 to kLargestField, else a field of
// kFewestRunners to kMostRunners drawn for the race.
Race makeRace(std::uint64_t seed, int number, int field = 0);

// A form guide that matches the quality: the better the runner, the more
// 1s, 2s and 3s.
std::string formGuide(int quality, Rng &rng);

// Runner numbers from first to last. Better runners win more often, but any
// runner can have an inspired day.
std::vector<int> finishingOrder(const Race &race, Rng &rng);

} // namespace practice
