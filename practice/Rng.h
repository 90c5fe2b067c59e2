// A small random generator of our own, so that the same seed gives the same
// evening with every compiler and standard library (the standard
// distributions differ between implementations).
#pragma once

#include <cstdint>
#include <span>

namespace practice {

class Rng {
public:
    explicit Rng(std::uint64_t seed) : state_(seed) {}

    // A generator for one stream of one race, independent of every other:
    // what the player does in one race never shifts the dice of another.
    static Rng stream(std::uint64_t seed, std::uint64_t race, std::uint64_t purpose)
    {
        Rng mixer(seed ^ (race * 0x9E3779B97F4A7C15ull) ^ (purpose << 56));
        return Rng(mixer.next());
    }

    // splitmix64: tiny, fast and well mixed enough for a game.
    std::uint64_t next()
    {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

    // 0 to n - 1; n must be positive.
    int below(int n) { return static_cast<int>(((next() >> 32) * static_cast<std::uint64_t>(n)) >> 32); }
    int between(int lo, int hi) { return lo + below(hi - lo + 1); }
    bool percent(int p) { return below(100) < p; }

    template <class T>
    const T &pick(std::span<const T> items) { return items[static_cast<std::size_t>(below(static_cast<int>(items.size())))]; }

private:
    std::uint64_t state_;
};

} // namespace practice
