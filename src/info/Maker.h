// Where players find the race card and the host software; quoted by the
// rules text, the help window and the about window.
#pragma once

namespace card {

inline constexpr char kMakerAddress[] = "https://racecard.example.org";

} // namespace card
