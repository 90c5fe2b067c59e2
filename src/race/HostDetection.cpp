#include "HostDetection.h"

#include "ChatSnapshot.h"
#include "Markers.h"
#include "RunnerLines.h"
#include "text/TextHelpers.h"

#include <utility>

namespace card {

std::optional<QString> speakerBefore(const QString &line, const QString &marker)
{
    const qsizetype at = find(line, marker);
    if (at < 3)
        return std::nullopt;
    return trim(left(line, at - 3));
}

namespace {

// A player quoting the host: the "name" holds the ": " after the player's own.
bool namesSomeone(const std::optional<QString> &name)
{
    return name && !name->contains(QLatin1String(": "));
}

std::optional<QString> lastSpeakerOf(const ChatSnapshot &chat, const QString &marker)
{
    for (auto found = chat.lastLineContaining(marker); found; found = chat.lastLineContaining(marker, found->begin)) {
        std::optional<QString> name = speakerBefore(found->line, marker);
        if (namesSomeone(name))
            return name;
    }
    return std::nullopt;
}

} // namespace

std::optional<QString> detectHost(const ChatSnapshot &chat)
{
    std::optional<QString> hostName;
    for (const QString &marker : {expertsMarker(), readyMarker(), hostBannerMarker()}) {
        if (auto name = lastSpeakerOf(chat, marker))
            hostName = std::move(name);
    }
    return hostName;
}

std::optional<HostOffer> offerIn(const QString &line, const QString &host)
{
    if (spokenBy(trim(line), host))
        return std::nullopt;
    const std::pair<HostMarker, QString> markers[] = {
        {HostMarker::Banner, hostBannerMarker()},
        {HostMarker::Ready, readyMarker()},
        {HostMarker::Experts, expertsMarker()},
    };
    for (const auto &[kind, marker] : markers) {
        const std::optional<QString> speaker = speakerBefore(line, marker);
        if (namesSomeone(speaker) && !speaker->isEmpty() && *speaker != host)
            return HostOffer{*speaker, kind, line};
        // The host's own line, as detection reads it ("Tot" for Tote's
        // ready line with one space): no offer, whatever else it holds.
        if (speaker == host)
            return std::nullopt;
    }
    return std::nullopt;
}

} // namespace card
