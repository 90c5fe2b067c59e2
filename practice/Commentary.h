// What the host says once betting has closed: the call of the race, the
// result and the starting prices. Plain words, without the speaker's name.
#pragma once

#include "Book.h"
#include "Race.h"

#include <string>
#include <vector>

namespace practice {

// "1st", "2nd", "3rd", "4th" ... "11th", "12th", "13th" ...
std::string ordinal(int position);

std::vector<std::string> raceCall(const Race &race, const std::vector<int> &order, Rng &rng);
std::string resultLine(const Race &race, const std::vector<int> &order);
// "Starting prices: #1 Name 5:1, #2 ..." a few runners to a line.
std::vector<std::string> startingPrices(const Race &race, const Book &book);

} // namespace practice
