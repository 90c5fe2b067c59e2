// Prints what a whole "Get Runners" click costs on chats of an evening and
// far beyond: the chat's bytes taken from the link's text callback, the
// scratch file rewritten, the host found and the runners read. Each size is
// set against a baseline that only walks the same bytes to find the line
// ends, so the ratio says how many such passes a click costs.
#include "BenchChat.h"
#include "link/ChatLink.h"
#include "race/RaceReader.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

using namespace card;
using namespace card::bench;

namespace {

double millisecondsOf(const std::function<void()> &work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

struct Timing {
    double fastest; // the run least disturbed on a shared machine
    double median;  // a typical run, disk flushes included
};

// Enough runs to fill about a second, at least five.
Timing timeRuns(const std::function<void()> &work)
{
    std::vector<double> times{millisecondsOf(work)};
    const int runs = std::clamp(int(1000 / std::max(times[0], 0.01)), 5, 500);
    while (int(times.size()) < runs)
        times.push_back(millisecondsOf(work));
    std::sort(times.begin(), times.end());
    return {times.front(), times[times.size() / 2]};
}

volatile qsizetype sink = 0;

// One pass over the bytes finding the line ends, copying nothing.
void baseline(const QByteArray &bytes)
{
    qsizetype lines = 0;
    const char *p = bytes.constData();
    const char *const end = p + bytes.size();
    for (; p < end; ++p) {
        if (*p == '\r') {
            ++lines;
            if (p + 1 < end && p[1] == '\n')
                ++p;
        }
    }
    sink = lines;
}

// The click as the race panel makes it.
Timing clickMs(const QByteArray &bytes, bool withHost, const QString &scratchFolder)
{
    ChatLibrary library(bytes);
    ChatLink link(library);
    link.open();
    RaceReader reader(scratchFolder);
    QString hostName;
    const Timing timing = timeRuns([&] {
        if (!withHost)
            hostName.clear();
        if (const std::optional<QByteArray> chat = link.fetchChat())
            hostName = reader.getRunners(*chat, hostName);
    });
    link.close();
    return timing;
}

void report(const QTemporaryDir &dir, const char *kind, int lineCount, bool withHost)
{
    const QByteArray bytes = ChatMaker(withHost).make(lineCount);
    const double mb = bytes.size() / 1e6;
    const double pass = timeRuns([&] { baseline(bytes); }).fastest;
    const Timing click = clickMs(bytes, withHost, dir.path());
    // A scratch folder that is not there leaves out the disk.
    const double noDisk = clickMs(bytes, withHost, dir.filePath(QStringLiteral("no-such-folder"))).fastest;
    std::printf("%-8s %8d lines %6.2f MB | baseline %7.3f ms | click %8.3f ms %6.1f MB/s ratio %5.1f,"
                " median %8.3f ms | without the disk %8.3f ms %6.1f MB/s ratio %4.1f\n",
                kind, lineCount, mb, pass, click.fastest, mb / (click.fastest / 1000),
                click.fastest / pass, click.median, noDisk, mb / (noDisk / 1000), noDisk / pass);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir; // the scratch file is written here
    if (!dir.isValid())
        return 1;
    std::printf("scratch file in %s\n", qPrintable(dir.path()));
    std::printf("figures are the fastest of the runs unless marked median; ratio = click / baseline\n");
    // 20 000 lines is about 1 MB, a long evening's chat.
    for (int lines : {10000, 20000, 100000, 1000000})
        report(dir, "evening", lines, true);
    // No host has spoken: the click rewrites the scratch file and looks for
    // the host, and reads no lines.
    for (int lines : {10000, 100000, 1000000})
        report(dir, "no host", lines, false);
    return 0;
}
