// Who the host is, from the lines the host prints at fixed points of a race
// meeting: the banner, the call for bets and the experts line.
#pragma once

#include <QString>
#include <optional>

namespace card {

class ChatSnapshot;

// The speaker of a line that holds marker: the text before the marker's
// first occurrence, less the two characters ": " and trimmed. nullopt when
// the marker is missing or starts at the line's first or second character,
// which leaves no room for a name.
std::optional<QString> speakerBefore(const QString &line, const QString &marker);

// The host's name from the last experts line, then the last ready line, then
// the last banner line, each found overriding the one before: a banner
// decides over a call for bets, which decides over an experts line,
// wherever they stand. Of each, the last line that names a speaker counts:
// not one with no room for a name, nor a player quoting the host, whose
// "name" would hold the ": " after the player's own. nullopt without any
// of them: the host field then keeps what it holds.
std::optional<QString> detectHost(const ChatSnapshot &chat);

// The host's marker lines, in the order detection weighs them.
enum class HostMarker { Banner, Ready, Experts };

// A marker line that a speaker other than the known host posted.
struct HostOffer {
    QString speaker; // named as detection would name the host from the line
    HostMarker marker = HostMarker::Banner;
    QString line;    // the chat line, untrimmed
};

// The offer a chat line makes against host (not empty): its banner, else
// its ready line, else its experts line, when a speaker other than host
// posted it. nullopt for the host's own lines (that start with its name
// and a colon, or whose speaker detection names host), for lines with no
// marker, and for lines that name no one: a marker with no room for a
// name, an empty name, or a player quoting the host.
std::optional<HostOffer> offerIn(const QString &line, const QString &host);

} // namespace card
