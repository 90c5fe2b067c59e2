// Shared by the three start-up benchmark programs, so that all stop at the
// same moment: the first paint of their window has been drawn and handed to
// the screen. Each then prints one line for scripts/linux/bench_startup.sh,
//     painted_at_us=<wall clock, microseconds> peak_rss_kb=<peak memory>
// and quits. The script notes the wall clock just before it starts the
// program, so the figure covers loading the libraries as well.
#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <sys/resource.h>

#include <chrono>
#include <cstdio>

class FirstPaint : public QObject {
public:
    explicit FirstPaint(QWidget *window) : QObject(window) { window->installEventFilter(this); }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !seen_) {
            seen_ = true;
            // Queued: runs once this paint and the flush after it are done.
            QTimer::singleShot(0, this, &FirstPaint::report);
        }
        return false;
    }

private:
    static void report()
    {
        const auto now = std::chrono::system_clock::now().time_since_epoch();
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        std::printf("painted_at_us=%lld peak_rss_kb=%ld\n",
                    static_cast<long long>(std::chrono::duration_cast<std::chrono::microseconds>(now).count()),
                    usage.ru_maxrss);
        std::fflush(stdout);
        QCoreApplication::quit();
    }

    bool seen_ = false;
};
