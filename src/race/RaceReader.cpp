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
    offer_.reset();
    // A host once known, detected or typed, stays: anyone in the room can
    // type a marker line, and the player's bets go to the host the card names.
    const QString hostName = hostField.isEmpty() ? detectHost(chat).value_or(hostField) : hostField;
    // With no host there is no one whose lines to read: the race on the card
    // stays as it was.
    if (!hostName.isEmpty()) {
        const std::optional<qsizetype> lastReadEnded = whereLastReadEnded(chat);
        if (!hostField.isEmpty())
            findOffer(chat, lastReadEnded, hostName);
        const bool sameHost = hostName == raceHost_;
        if (!sameHost)
            newHost(hostName);
        const Unread read = unread(chat, hostName, sameHost ? lastReadEnded : std::nullopt);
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

// The lines this read takes in: after the host's last experts line, where a
// race starts afresh; else after where the last read ended; else, the card's
// place in the chat lost, all of them, and the first runner line among them
// starts a new race, since nothing ties them to the race on the card.
RaceReader::Unread RaceReader::unread(const ChatSnapshot &chat, const QString &host,
                                      std::optional<qsizetype> lastReadEnded)
{
    for (auto experts = chat.lastLineContaining(expertsMarker()); experts;
         experts = chat.lastLineContaining(expertsMarker(), experts->begin)) {
        if (spokenBy(trim(experts->line), host)) {
            startRace();
            return {chat.lines(experts->next), 0, experts->line};
        }
    }
    if (lastReadEnded)
        return {chat.lines(*lastReadEnded), afterMarker_.size(), resumeMarker_};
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

// Only the lines after those the last read took in are new; with the place
// lost every line may be, so lines offered already are left out.
void RaceReader::findOffer(const ChatSnapshot &chat, std::optional<qsizetype> lastReadEnded, const QString &host)
{
    const QStringList fresh = lastReadEnded ? chat.lines(*lastReadEnded).mid(afterMarker_.size()) : chat.lines();
    static constexpr qsizetype kOfferedKept = 32;
    for (const QString &line : fresh) {
        std::optional<HostOffer> found = offerIn(line, host);
        if (!found || (!lastReadEnded && offeredLines_.contains(line)))
            continue;
        // The newest line is the offer; older ones in the same read are
        // passed over with it.
        offer_ = std::move(found);
        if (!offeredLines_.contains(line))
            offeredLines_.append(line);
        if (offeredLines_.size() > kOfferedKept)
            offeredLines_.removeFirst();
    }
}

// The runners on the card are the last host's: the new host's race starts
// empty, and is read from the chat as a first read would.
void RaceReader::newHost(const QString &host)
{
    raceHost_ = host;
    startRace();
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
    // read that found nothing new leaves the place as it was: moving it on
    // would drop the lines it is found by, one a read, until a later line
    // that only repeats the marker's text passes for it. A read of no line
    // goes on from the line it started after.
    const qsizetype n = read.lines.size();
    if (read.reread > 0 && n == read.reread)
        return;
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
