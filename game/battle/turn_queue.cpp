// Turn order of a battle: delays per slot, the order sorted by them, the
// removal of fallen combatants and the end conditions.
#include "game/battle/turn_queue.h"

#include "library/error.h"

static const chr kErrorFile[] = "turn_queue";

TurnQueue::TurnQueue()
    : slotCount(0),
      liveCount(0),
      turnsTaken(0),
      trackedSlot(0),
      trackedLastDelay(0),
      guardedSlot(0),
      turnLimit(0),
      result(-1) {
    for (int i = 0; i < kMaxSlots; i++) {
        delay[i] = 0;
        order[i] = 0;
        team[i] = 0;
    }
}

// Both checks come before the first write, so a refused setup leaves the queue as it was.
void TurnQueue::Init(const TurnQueueSetup* setup) {
    if (setup->count < 0 || setup->count > kMaxSlots) ZK_THROW("TurnQueue::Init() invalid setup");
    for (int i = 0; i < setup->count; i++) {
        if (setup->ids[i] < 0 || setup->ids[i] >= kMaxSlots) ZK_THROW("TurnQueue::Init() invalid setup");
    }
    slotCount = setup->count;
    liveCount = setup->count;
    turnsTaken = 0;
    trackedSlot = setup->trackedSlot;
    guardedSlot = setup->guardedSlot;
    turnLimit = setup->turnLimit;
    trackedLastDelay = 0;
    result = -1;
    for (int i = 0; i < setup->count; i++) {
        delay[i] = 0;
        order[i] = setup->ids[i];
        team[i] = setup->teams[i];
    }
}

// With slots A, B, C at delays 0, 50, 100, adding 70 to A gives the order B, A, C, and rebasing on
// B leaves 0, 20, 50. If no other slot has a smaller delay, the front slot keeps its place and
// acts again.
void TurnQueue::AddDelay(int d) {
    if (liveCount < 1) return;
    int s = order[0];
    delay[s] += d;
    if (s == trackedSlot) trackedLastDelay = d;

    // s goes behind every slot with a smaller delay and ahead of equal ones.
    for (int i = liveCount - 1; i >= 1; i--) {
        if (delay[order[i]] < delay[s]) {
            for (int k = 0; k < i; k++) order[k] = order[k + 1];
            order[i] = s;
            break;
        }
    }

    // Keep the delays relative to the new front.
    int base = delay[order[0]];
    // Only slots in the order are rebased; subtracting from a removed slot would destroy its
    // kRemoved mark.
    for (int i = 0; i < liveCount; i++) delay[order[i]] -= base;
    turnsTaken++;
}

void TurnQueue::Remove(int slot) {
    if (slot < 0 || slot >= kMaxSlots) return;
    if (delay[slot] == kRemoved) return;
    // The mark makes a second Remove do nothing and lets CheckEnd skip the slot when it compares
    // teams.
    delay[slot] = kRemoved;
    for (int i = 0; i < liveCount; i++) {
        if (order[i] != slot) continue;
        for (int k = i; k < liveCount - 1; k++) order[k] = order[k + 1];
        liveCount--;
        break;
    }
}

// The conditions are tried in a fixed order: loss of the guarded slot, then the turn limit, then a
// single team left. The first that holds sets result, so it outranks the later ones.
bool TurnQueue::CheckEnd() {
    if (guardedSlot != 0) {
        bool present = false;
        for (int i = 0; i < liveCount; i++) {
            if (order[i] == guardedSlot && delay[order[i]] != kRemoved) present = true;
        }
        if (!present) {
            result = guardedSlot <= 0 ? 1 : 0;
            return true;
        }
    }
    if (turnLimit != 0) {
        // Widened to 64 bits so that negating the smallest int32 cannot overflow. Limits of 20 and
        // -20 both end the battle at 20 turns, with result 0 and 1.
        int64 limit = turnLimit < 0 ? -static_cast<int64>(turnLimit) : turnLimit;
        if (turnsTaken >= limit) {
            result = turnLimit <= 0 ? 1 : 0;
            return true;
        }
    }
    bool any = false;
    int first = 0;
    for (int i = 0; i < slotCount; i++) {
        if (delay[i] == kRemoved) continue;
        if (!any) {
            any = true;
            first = team[i];
        } else if (team[i] != first) {
            return false;
        }
    }
    // An empty field also ends the battle, with result 0.
    result = any ? first : 0;
    return true;
}
