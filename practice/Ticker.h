// Calls a function at a steady interval on a thread of its own, so that an
// echoed chat moves on while the race card waits for the player.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>

// MinGW's win32 thread model before GCC 13 has no std::thread or std::mutex.
#if defined(__GLIBCXX__) && !defined(_GLIBCXX_HAS_GTHREADS)
#define PRACTICE_HAS_THREADS 0
#else
#define PRACTICE_HAS_THREADS 1
#endif

namespace practice {

// Guards what a ticker's function shares with the thread that made it;
// without threads there is nothing to guard.
#if PRACTICE_HAS_THREADS
using TickMutex = std::mutex;
#else
struct TickMutex {
    void lock() {}
    void unlock() {}
};
#endif

class Ticker {
public:
    // Where the standard library has no threads the ticker never ticks, and
    // an echoed chat moves on at each call into the library instead.
    Ticker(std::chrono::milliseconds every, std::function<void()> tick);
    // Stops and waits for a tick under way to finish; no tick follows.
    ~Ticker();

    Ticker(const Ticker &) = delete;
    Ticker &operator=(const Ticker &) = delete;

private:
    struct Loop;
    std::unique_ptr<Loop> loop_;
};

} // namespace practice
