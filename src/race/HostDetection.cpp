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

std::optional<QString> detectHost(const ChatSnapshot &chat)
{
    std::optional<QString> hostName;
    for (const QString &marker : {expertsMarker(), readyMarker(), hostBannerMarker()}) {
        const auto found = chat.lastLineContaining(marker);
        if (!found)
            continue;
        if (auto name = speakerBefore(found->line, marker))
            hostName = std::move(name);
    }
    return hostName;
}

} // namespace card
