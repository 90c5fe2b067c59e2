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

} // namespace card
