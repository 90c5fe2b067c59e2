#include "HostDetection.h"

#include "ChatSnapshot.h"
#include "Markers.h"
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

std::optional<QString> lastSpeakerOf(const ChatSnapshot &chat, const QString &marker)
{
    for (auto found = chat.lastLineContaining(marker); found; found = chat.lastLineContaining(marker, found->begin)) {
        std::optional<QString> name = speakerBefore(found->line, marker);
        if (name && !name->contains(QLatin1String(": ")))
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

} // namespace card
