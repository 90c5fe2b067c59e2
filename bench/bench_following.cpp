// Prints what following the host's listing costs: the card's CPU time per
// minute of following over an evening's chat of about 1 MB, beside the CPU
// time of one Get Runners click on the same chat. The host is still listing
// at the end of the chat, and the wait for a new runner line has no limit
// here, so following goes on reading for the whole run.
//
//   bench_following [SECONDS]   # how long to follow at the card's own pace; 30 by default
//
// Runs the real main window under Qt's offscreen platform.
#include "BenchChat.h"
#include "controls/ControlNames.h"
#include "link/ChatLink.h"
#include "main_window/MainWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <limits>
#include <vector>

using namespace card;
using namespace card::bench;

namespace {

// The process's CPU time, in milliseconds.
double cpuMs() { return 1000.0 * double(std::clock()) / CLOCKS_PER_SEC; }

struct Following {
    double cpuMs;  // the process's CPU time while following
    double wallMs; // how long it followed
    int reads;     // chat requests made by following
};

// The main window over the chat, Follow on, one click, then the event loop
// for the given time.
Following follow(const QByteArray &chat, const FollowPace &pace, int forMs, const QDir &folder)
{
    ChatLibrary library(chat);
    ChatLink link(library);
    MainWindow window(link, kSendPatience, folder, pace);
    window.show();
    window.findChild<QCheckBox *>(QString::fromLatin1(controlName::kFollowBox))->setChecked(true);
    window.findChild<QPushButton *>(QString::fromLatin1(controlName::kGetRunnersButton))->click();
    const int clickReads = library.requests;
    QEventLoop loop;
    QTimer::singleShot(forMs, &loop, &QEventLoop::quit);
    const double cpuBefore = cpuMs();
    const auto wallStart = std::chrono::steady_clock::now();
    loop.exec();
    const double wall = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wallStart).count();
    const Following result{cpuMs() - cpuBefore, wall, library.requests - clickReads};
    window.close();
    return result;
}

// The CPU time of one click, the median of a few, on a window of its own.
double clickCpuMs(const QByteArray &chat, const QDir &folder)
{
    ChatLibrary library(chat);
    ChatLink link(library);
    MainWindow window(link, kSendPatience, folder, kFollowPace);
    window.show();
    auto *getRunners = window.findChild<QPushButton *>(QString::fromLatin1(controlName::kGetRunnersButton));
    std::vector<double> times;
    for (int i = 0; i < 21; ++i) {
        const double before = cpuMs();
        getRunners->click();
        QCoreApplication::processEvents(); // what the click leaves for the event loop: repaints
        times.push_back(cpuMs() - before);
    }
    window.close();
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 30;
    QTemporaryDir dir; // the scratch file and the preferences go here
    if (!dir.isValid())
        return 1;
    const QByteArray chat = [] {
        ChatMaker maker(true);
        maker.make(20000);
        return maker.andListing(5);
    }();
    std::printf("chat: %.2f MB; CPU times are the whole process's (std::clock)\n", chat.size() / 1e6);

    const double click = clickCpuMs(chat, dir.path());
    std::printf("one Get Runners click: %.2f ms CPU (median of 21)\n", click);

    // Back to back, to see what one follow read costs against a click.
    const Following quick = follow(chat, FollowPace{50, 600000}, 3000, dir.path());
    const double perRead = quick.cpuMs / std::max(quick.reads, 1);
    std::printf("following every 50 ms for %.1f s: %d reads, %.2f ms CPU a read (%.2f clicks)\n",
                quick.wallMs / 1000, quick.reads, perRead, perRead / click);

    // At the card's own pace, as a player runs it.
    const Following real =
        follow(chat, FollowPace{kFollowPace.readEveryMs, std::numeric_limits<int>::max()}, seconds * 1000, dir.path());
    const double perMinute = real.cpuMs * 60000 / real.wallMs;
    std::printf("following at the card's pace (a read every %d ms) for %.1f s: %d reads, %.1f ms CPU,"
                " %.1f ms CPU a minute = %.3f %% of one core (goal: at most 1 %%); one click costs %.2f ms\n",
                kFollowPace.readEveryMs, real.wallMs / 1000, real.reads, real.cpuMs, perMinute,
                100 * real.cpuMs / real.wallMs, click);
    return 0;
}
