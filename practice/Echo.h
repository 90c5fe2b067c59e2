// The chat on the terminal. The race card never shows the chat text, so a
// player practising alone would miss the host's replies, the race and the
// payout; with WADAPI_ECHO the library prints each line as it enters the
// chat window.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace practice {

// Receives one chat line, already UTF-8, without a line end.
using LineOut = std::function<void(std::string_view line)>;

// Windows-1252, the chat's code page, as UTF-8. The five bytes the code page
// leaves undefined become U+0081, U+008D, U+008F, U+0090 and U+009D, as
// Windows maps them, so every byte shows as something.
std::string utf8FromCp1252(std::string_view bytes);

// Writes the line and a line feed to standard output, flushed at once so
// that a terminal shows it while the player watches.
void printLine(std::string_view line);

} // namespace practice
