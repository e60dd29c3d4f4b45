// The turn order of a battle. Every combatant slot carries a delay; the slot
// at the front of the order acts, and when its turn ends the turn's cost is
// added to its delay and it moves back behind every slot with a smaller
// delay. Fallen combatants are removed; CheckEnd tests the end conditions.
//
// A plain record: the Engine reads the fields directly. Delays are counted in
// the game's own delay units (a turn, skill or item cost). Main thread only.
#ifndef ZARKEL_GAME_BATTLE_TURN_QUEUE_H
#define ZARKEL_GAME_BATTLE_TURN_QUEUE_H

#include "library/types.h"

struct TurnQueueSetup {
    int32 ids[8];    // initial order (slot numbers), front first
    int32 teams[8];  // per slot
    int32 count;     // 0..8
    int32 trackedSlot;
    int32 guardedSlot;  // 0 = none
    int32 turnLimit;    // 0 = none; its sign chooses the winner at the limit
};

class TurnQueue {
public:
    static constexpr int kMaxSlots = 8;  // one per combatant
    static constexpr int kRemoved = -1;  // delay of a slot out of the order

    TurnQueue();

    // Fills the queue; every delay starts at 0. A count outside 0..8 or an id
    // outside 0..7 is refused with Error "TurnQueue::Init() invalid setup".
    void Init(const TurnQueueSetup* setup);
    // Ends the front slot's turn: its delay grows by `delay`, it moves back
    // behind the slots with a smaller delay, and the new front's delay is
    // subtracted from every slot in the order. Nothing when the order is empty.
    void AddDelay(int delay);
    // Takes a slot out of the order; a slot already removed (or not 0..7) is
    // left alone.
    void Remove(int slot);
    // True when the battle is over; result holds the winning team then, or 0.
    bool CheckEnd();
    // order[0], or -1 when the order is empty.
    int Front() const { return liveCount >= 1 ? order[0] : -1; }

    int32 slotCount;   // slots given at Init
    int32 liveCount;   // slots still in the order
    int32 turnsTaken;  // one per AddDelay
    int32 trackedSlot;
    int32 trackedLastDelay;  // the delay last added to the tracked slot
    int32 guardedSlot;
    int32 turnLimit;
    int32 delay[kMaxSlots];  // per slot; kRemoved = out of the order
    int32 order[kMaxSlots];  // slots, front first; first liveCount are valid
    int32 team[kMaxSlots];   // per slot
    int32 result;            // -1 until over; then the winning team, or 0
};

#endif
