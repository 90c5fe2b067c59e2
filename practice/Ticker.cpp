/*
 * Runs the tick on one thread that sleeps on a condition variable between ticks, so the destructor
 * can cut a wait short.
 */
#include "Ticker.h"

#if PRACTICE_HAS_THREADS
#include <condition_variable>
#include <thread>
#endif

namespace practice {

#if PRACTICE_HAS_THREADS

struct Ticker::Loop {
    std::mutex mutex;
    std::condition_variable wake;
    bool stop = false;
    std::thread thread; // last, so that it starts once the rest is built

    Loop(std::chrono::milliseconds every, std::function<void()> tick)
        : thread([this, every, tick = std::move(tick)] { run(every, tick); })
    {
    }

    void run(std::chrono::milliseconds every, const std::function<void()> &tick)
    {
        std::unique_lock lock(mutex);
        // Each wait starts after the last tick ends: 100 ms with a 30 ms tick gives one about
        // every 130 ms.
        while (!wake.wait_for(lock, every, [this] { return stop; })) {
            lock.unlock();
            tick();
            lock.lock();
        }
    }
};

Ticker::Ticker(std::chrono::milliseconds every, std::function<void()> tick)
    : loop_(std::make_unique<Loop>(every, std::move(tick)))
{
}

Ticker::~Ticker()
{
    {
        // Without the lock, the notify could fall between the loop's check of stop and its sleep,
        // holding up the join for an interval.
        std::lock_guard lock(loop_->mutex);
        loop_->stop = true;
    }
    loop_->wake.notify_one();
    loop_->thread.join();
}

#else

// Defined, though empty, because unique_ptr can only delete a complete type.
struct Ticker::Loop {
};

Ticker::Ticker(std::chrono::milliseconds, std::function<void()>) {}

Ticker::~Ticker() = default;

#endif

} // namespace practice
