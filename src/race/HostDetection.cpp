#include "HostDetection.h"

#include "ChatSnapshot.h"
#include "Markers.h"
#include "text/TextHelpers.h"

namespace card {

std::optional<QString> speakerBefore(const QString &line, const QString &marker)
{
    const qsizetype at = find(line, marker);
    if (at < 3)
        return std::nullopt;
    return trim(left(line, at - 3));
}

void detectHost(const ChatSnapshot &chat, QString &hostName)
{
    for (const QString &marker : {expertsMarker(), readyMarker(), hostBannerMarker()}) {
        const auto found = chat.lastLineContaining(marker);
        if (!found)
            continue;
        if (const auto name = speakerBefore(found->line, marker))
            hostName = *name;
    }
}

} // namespace card
