// The runner slots of a race, a rule of the game that every layer above
// shares: runners are numbered 1 to kRunnerCount, each with a slot of its
// own, in two columns of equal length, the first half down the left and the
// rest down the right, so that runner r and runner r + kRunnersPerColumn
// share a row. Slot 0, above them, is the header.
#pragma once

namespace card {

inline constexpr int kRunnerCount = 20;
inline constexpr int kRunnersPerColumn = kRunnerCount / 2;
static_assert(kRunnerCount % 2 == 0, "the two columns are of equal length");

// Column 0 (left) or 1 (right) and row 0 (top) onwards of runner 1 to
// kRunnerCount.
constexpr int runnerColumn(int runner) { return (runner - 1) / kRunnersPerColumn; }
constexpr int runnerRow(int runner) { return (runner - 1) % kRunnersPerColumn; }
// The runner at a column and row.
constexpr int runnerAt(int column, int row) { return column * kRunnersPerColumn + row + 1; }

} // namespace card
