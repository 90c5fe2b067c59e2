// The texts by which the host's own lines are recognised in the chat.
#pragma once

#include <QString>

namespace card {

// The host's banner: the brand between three yen signs on each side, with
// no-break spaces and the "i" of "Racing" written as U+00A1.
QString hostBannerMarker();

// The host's line just before the runner information, with U+00A1 in place
// of three letters i.
QString expertsMarker();

// The host's call for bets; its own leading and trailing space belong to it.
QString readyMarker();

} // namespace card
