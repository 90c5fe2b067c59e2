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
    // With no host there is no one whose lines to read: the race on the card
    // stays as it was.
    if (!hostName.isEmpty()) {
        const Unread read = unread(chat);
        readLines(read.lines.mid(read.reread), hostName);
        markWhereThisReadEnds(read);
        fillSlots();
    }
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

// The lines this read takes in: after the last experts line, where a race
// starts afresh; else after where the last read ended; else, the card's
// place in the chat lost, all of them, and the first runner line among them
// starts a new race, since nothing ties them to the race on the card.
RaceReader::Unread RaceReader::unread(const ChatSnapshot &chat)
{
    if (const auto experts = chat.lastLineContaining(expertsMarker())) {
        startRace();
        return {chat.lines(experts->next), 0, experts->line};
    }
    if (const std::optional<qsizetype> resume = whereLastReadEnded(chat))
        return {chat.lines(*resume), afterMarker_.size(), resumeMarker_};
    closeRace();
    return {chat.lines(), 0, QString()};
}

// Just after the resume marker's line: the last line that is the marker and
// that the lines the last read ended with still follow. A line that only
// holds the marker's text, or an older line like it (a remark the host
// makes of two runners), is not where the last read ended.
std::optional<qsizetype> RaceReader::whereLastReadEnded(const ChatSnapshot &chat) const
{
    for (auto found = chat.lastLineContaining(resumeMarker_); found;
         found = chat.lastLineContaining(resumeMarker_, found->begin)) {
        if (found->line == resumeMarker_ && chat.after(found->next, afterMarker_))
            return found->next;
    }
    return std::nullopt;
}

void RaceReader::readLines(const QStringList &lines, const QString &host)
{
    for (const QString &line : lines) {
        // Only the host's own lines count: its ready line and banner, which
        // come between two races' listings, not a player quoting them.
        if (!spokenBy(trim(line), host))
            continue;
        if (line.contains(readyMarker())) {
            hostReady_ = true;
            raceClosed_ = true;
            continue;
        }
        if (line.contains(hostBannerMarker())) {
            closeRace();
            continue;
        }
        if (std::optional<QString> runnerLine = hostRunnerLine(line, host)) {
            if (raceClosed_)
                startRace();
            runnerLines_.append(std::move(*runnerLine));
        }
    }
}

void RaceReader::startRace()
{
    runnerLines_.clear();
    hostReady_ = false;
    raceClosed_ = false;
}

// The next runner line read starts a new race, which may be listed yet: the
// ready line read, if any, is no longer known to be of the race to come.
void RaceReader::closeRace()
{
    raceClosed_ = true;
    hostReady_ = false;
}

void RaceReader::markWhereThisReadEnds(const Unread &read)
{
    // The host may still be printing: the next read goes on after the third
    // line from the end of this one (its first, in a read of fewer lines),
    // re-reading the lines after it, by which it finds the marker again. A
    // read of no line goes on from the line it started after.
    const qsizetype n = read.lines.size();
    if (n > 0) {
        const qsizetype marker = std::max<qsizetype>(n - 3, 0);
        resumeMarker_ = read.lines[marker];
        afterMarker_ = read.lines.mid(marker + 1);
    } else if (!read.lineBefore.isNull()) {
        resumeMarker_ = read.lineBefore;
        afterMarker_.clear();
    }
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
