/*
 * Works out which slot a keyboard move reaches, from the slots passed in and with no state of its
 * own. slotAfterMove chooses a search by the move, and the searches share filled as their test.
 * From a runner slot the result is a filled slot or from itself; only a from outside the runner
 * slots can give 0.
 */
#include "SlotNavigation.h"

#include <cstdlib>

namespace card {

namespace {

bool filled(const RunnerSlots &slots, int index)
{
    // The range test must come first, as it keeps the index inside the array. It also leaves out
    // slot 0, whose caption is the header's.
    return index >= 1 && index <= kRunnerCount && !slots[index].caption.isEmpty();
}

// The next filled slot from `from` in steps of `step`, staying in from's column.
int alongColumn(const RunnerSlots &slots, int from, int step)
{
    const int column = runnerColumn(from);
    for (int i = from + step; i >= 1 && i <= kRunnerCount && runnerColumn(i) == column; i += step) {
        if (filled(slots, i))
            return i;
    }
    return from;
}

// The filled slot of the other column nearest from's row, the upper one of
// two as near.
int acrossColumns(const RunnerSlots &slots, int from, int toColumn)
{
    const int row = runnerRow(from);
    int best = from;
    // More than any distance between two rows, so the first filled slot is taken. The strict <
    // below keeps the upper of two as near: from row 3, with rows 1 and 5 filled, row 1 stays.
    int bestDistance = kRunnersPerColumn;
    for (int r = 0; r < kRunnersPerColumn; ++r) {
        const int candidate = runnerAt(toColumn, r);
        const int distance = std::abs(r - row);
        if (filled(slots, candidate) && distance < bestDistance) {
            best = candidate;
            bestDistance = distance;
        }
    }
    return best;
}

} // namespace

int slotAfterMove(const RunnerSlots &slots, int from, SlotMove move)
{
    // A from of 0 means no slot is stopped on yet, so whatever the move, it enters at the lowest
    // runner.
    if (from < 1 || from > kRunnerCount)
        return firstFilledSlot(slots);
    const int column = runnerColumn(from);
    switch (move) {
    case SlotMove::Up:
        return alongColumn(slots, from, -1);
    case SlotMove::Down:
        return alongColumn(slots, from, 1);
    case SlotMove::Left:
        return column == 0 ? from : acrossColumns(slots, from, 0);
    case SlotMove::Right:
        return column == 1 ? from : acrossColumns(slots, from, 1);
    case SlotMove::First:
        if (const int first = firstFilledSlot(slots))
            return first;
        return from;
    case SlotMove::Last:
        for (int i = kRunnerCount; i >= 1; --i) {
            if (filled(slots, i))
                return i;
        }
        return from;
    }
    return from;
}

int firstFilledSlot(const RunnerSlots &slots)
{
    for (int i = 1; i <= kRunnerCount; ++i) {
        if (filled(slots, i))
            return i;
    }
    return 0;
}

} // namespace card
