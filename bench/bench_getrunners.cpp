// Prints what a whole "Get Runners" click costs on chats of an evening and
// far beyond: the chat's bytes taken from the link's text callback, the
// scratch file rewritten, the host found and the runners read. Each size is
// set against a baseline that only walks the same bytes to find the line
// ends, so the ratio says how many such passes a click costs.
#include "link/ChatLink.h"
#include "race/Markers.h"
#include "race/RaceReader.h"
#include "text/Cp1252.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

using namespace card;

namespace {

const QString NB = QStringLiteral("\u00a0");

// An evening in a race room: the host's meetings one after another, with
// the players talking and betting between the host's lines.
class ChatMaker {
public:
    explicit ChatMaker(bool withHost) : withHost_(withHost) {}

    QByteArray make(int lineCount)
    {
        while (lines_ < lineCount)
            withHost_ ? meeting() : chatter(20);
        return toCp1252(text_);
    }

private:
    void add(const QString &line)
    {
        text_ += line;
        text_ += QLatin1String("\r\n");
        ++lines_;
    }
    void host(const QString &text) { add("Tote: " + text); }
    void chatter(int count)
    {
        static const char *const names[] = {"Ann", "Bob", "Totem", "Maribel", "Old Joe", "Zed"};
        static const char *const says[] = {
            "evening all, who is running tonight?", "100 on the grey for me please",
            "that last race was fixed, I tell you", "brb, the kettle is on",
            "has anyone seen the results board from the second race?",
            "Tote: are you taking bets on the next one yet?",
        };
        for (int i = 0; i < count; ++i)
            add(QString::fromLatin1(names[random_.bounded(6)]) + ": "
                + QString::fromLatin1(says[random_.bounded(6)]));
    }
    void meeting()
    {
        host(hostBannerMarker());
        host(QStringLiteral("Race %1 at Corvenna Downs, one mile on good ground").arg(++race_));
        chatter(10);
        host(expertsMarker());
        for (int n = 1, runners = 8 + random_.bounded(5); n <= runners; ++n)
            runner(n);
        host(readyMarker());
        chatter(40);
    }
    void runner(int n)
    {
        host(NB + QStringLiteral("Horse #%1. Runner Number %1: a fine stayer who likes soft ground").arg(n));
        host(NB + QStringLiteral("Background for Horse Number %1: bred on the moor, by Dobbin out of Daisy").arg(n));
        host(NB + QStringLiteral("Trained by Mrs Hay, ridden by Jo Small, carrying nine stone two"));
        host(NB + QStringLiteral("FormGuide: %1-%2-%3").arg(n % 4 + 1).arg(n % 3 + 1).arg(n % 5 + 1));
    }

    bool withHost_;
    QString text_;
    int lines_ = 0;
    int race_ = 0;
    QRandomGenerator random_{7};
};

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

// Hands the chat to the text callback during DapiGetAllText, as a link
// library does.
class ChatLibrary : public LinkLibrary {
public:
    explicit ChatLibrary(const QByteArray &chat) : chat_(chat) {}
    bool available() const override { return true; }
    void initDDE(char *, StatusCallback, EventCallback, TextCallback t) override { text_ = t; }
    void registerTitle(char *) override {}
    void getAllText(char *) override { text_(chat_.constData()); }
    void communicate(char *, long, char *, char *) override {}
    void unregisterTitle(char *) override {}
    void kill() override {}

private:
    QByteArray chat_;
    TextCallback text_ = nullptr;
};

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
