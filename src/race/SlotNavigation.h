// Moving between the runner slots from the keyboard, in their two columns
// (game/RunnerSlots.h). Only filled slots are stopped on.
#pragma once

#include "RaceReader.h"

namespace card {

enum class SlotMove { Up, Down, Left, Right, First, Last };

// The filled slot that move reaches from slot from (1 to kRunnerCount). Up and down
// stay in the column, left and right cross to the other column's nearest
// filled slot, first and last go to the lowest and highest runner. Where
// the move finds nothing (the column's end, an empty column) it stays at
// from: the arrows never wrap round.
int slotAfterMove(const RunnerSlots &slots, int from, SlotMove move);

// The lowest filled runner slot, 0 when every slot is empty.
int firstFilledSlot(const RunnerSlots &slots);

} // namespace card
