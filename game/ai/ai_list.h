// The battle's computer controllers (at most one per combatant) and the
// events they hear: every avatar move, shot landing and avatar hit is posted
// into each controller's event ring in list order. The list only refers to
// the controllers; the Engine owns and deletes them. Main thread only.
#ifndef ZARKEL_GAME_AI_AI_LIST_H
#define ZARKEL_GAME_AI_AI_LIST_H

#include "library/types.h"

class AiController;

class AiList {
public:
    static constexpr int kMaxControllers = 8;  // one per combatant

    // An empty list.
    AiList();
    AiList(const AiList&) = delete;
    AiList& operator=(const AiList&) = delete;
    ~AiList();

    // Both empty the list (the battle start resets it, the release clears it).
    void Reset();
    void Clear();
    // Appends; a controller beyond kMaxControllers or a null one is ignored.
    void Add(AiController* controller);
    // Posts the event {type, a, b} into every controller's ring.
    void Broadcast(int type, int a, int b);

    // --- fields ---
    AiController* controllers[kMaxControllers];
    int32 count;
};

#endif
