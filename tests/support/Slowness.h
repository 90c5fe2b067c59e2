// How many times slower than a developer's machine the tests run here: an
// emulated CPU is ten to thirty times slower. Margins for the machine's own
// work are scaled by it; the program's patience is not, since the program
// keeps to it whatever the machine. RACECARD_TEST_SLOWNESS, a whole number,
// says it; 1 when it is unset.
#pragma once

#include <QtGlobal>

#include <algorithm>

namespace card::test {

inline int slowness()
{
    static const int factor = std::max(1, qEnvironmentVariableIntValue("RACECARD_TEST_SLOWNESS"));
    return factor;
}

} // namespace card::test
