// The words of the practice meeting: runners' names, what the experts say
// about them, and what the other players in the room chatter about.
// Everything is Windows-1252 text, as the chat world speaks it.
#pragma once

#include <span>
#include <string_view>

namespace practice {

using Words = std::span<const std::string_view>;

// Runner quality runs from 1 (hopeless) to 5 (wonderful).
constexpr int kHopeless = 1;
constexpr int kWonderful = 5;

Words horseNames();
Words greyhoundNames();
Words raceTitles(bool greyhounds);

// The experts' one-line verdict after a runner's name, and longer remarks.
Words headlines(int quality);
Words remarks(int quality);
// Remarks about a runner's life off the track, the same whatever its quality.
Words asides(bool greyhounds);

// Other players in the room and what they say. "{host}" stands for the
// host's name, "{runner}" for a runner of the race on now.
Words players();
Words smallTalk();
Words talkToHost();
Words tips();
Words lookalikeTalk();

} // namespace practice
