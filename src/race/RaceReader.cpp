#include "RaceReader.h"

#include "ChatSnapshot.h"
#include "HostDetection.h"
#include "Markers.h"
#include "RunnerDetails.h"
#include "RunnerLines.h"
#include "text/TextHelpers.h"

#include <algorithm>
#include <utility>

namespace card {

RaceReader::RaceReader(const QDir &workFolder)
    : scratchPath_(workFolder.filePath(QString::fromLatin1(kScratchFile))), resumeMarker_(expertsMarker())
{
    resetHeader();
}

QString RaceReader::getRunners(const QByteArray &rawChat, const QString &hostField)
{
    const ChatSnapshot chat(rawChat);
    chat.writeScratchFile(scratchPath_); // only a by-product: the click goes on without it
    const QString hostName = detectHost(chat).value_or(hostField);
    runnerLines_.clear();
    hostReady_ = false;
    // With no host there is no one whose lines to read: none are decoded.
    if (!hostName.isEmpty())
        readRunners(chat.lines(unreadStart(chat)), hostName);
    resetHeader();
    return hostName;
}

std::optional<RunnerDetails> RaceReader::runnerClicked(int index)
{
    resetHeader();
    if (index < 1 || index > kRunnerCount || slots_[index].caption.isEmpty())
        return std::nullopt;
    return RunnerDetails{runnerDescription(runnerLines_, index), slots_[index].caption, numberText(index)};
}

// Where this click reads from: after the last experts line, else after the
// last line that contains the resume marker's text, else at the start.
qsizetype RaceReader::unreadStart(const ChatSnapshot &chat) const
{
    auto found = chat.lastLineContaining(expertsMarker());
    if (!found)
        found = chat.lastLineContaining(resumeMarker_);
    return found ? found->next : 0;
}

void RaceReader::readRunners(const QStringList &unread, const QString &host)
{
    // The host may still be printing: should the experts line scroll out
    // of the chat before the next click, that click reads on after the
    // third line from the end of this read, re-reading the last two.
    if (unread.size() > 3)
        resumeMarker_ = unread[unread.size() - 3];
    runnerLines_ = hostRunnerLines(unread, host);
    hostReady_ = std::any_of(unread.cbegin(), unread.cend(),
                             [](const QString &line) { return line.contains(readyMarker()); });
    fillSlots();
}

void RaceReader::fillSlots()
{
    slots_.fill(RunnerSlot{});
    for (const QString &line : std::as_const(runnerLines_)) {
        for (const RunnerEntry &entry : runnerEntries(line))
            slots_[entry.slot] = RunnerSlot{entry.caption, true};
    }
}

void RaceReader::resetHeader()
{
    slots_[0].caption = QStringLiteral("Runners");
}

} // namespace card
