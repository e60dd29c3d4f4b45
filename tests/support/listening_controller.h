// A computer controller for tests: it decides nothing and keeps what the
// battle tells it — the hits its avatar takes, the avatars its shots hit,
// where its shots landed (1/256 pixel), its flying frames — and, read from
// its event ring, what the battle's controller list broadcast.
#ifndef ZARKEL_TESTS_SUPPORT_LISTENING_CONTROLLER_H
#define ZARKEL_TESTS_SUPPORT_LISTENING_CONTROLLER_H

#include <vector>

#include "game/ai/ai.h"

class ListeningController : public AiController {
public:
    ListeningController() : AiController(0) {}
    void DecideMove() override {}
    void OnHit(Avatar* attacker, int damage) override { hits.push_back({attacker, damage}); }
    void OnShotHitAvatar(Avatar* hit) override { shotHits.push_back(hit); }
    void OnShotHitGround(int x, int y) override { groundHits.push_back({x, y}); }
    void OnShotFlying() override { ++flying; }
    // The broadcast events {type, a, b} not yet read, oldest first.
    std::vector<std::vector<int>> Broadcasts() const {
        std::vector<std::vector<int>> events;
        for (int i = ringRead; i != ringWrite; i = (i + 1) % kRingSize)
            events.push_back({ring[i].type, ring[i].a, ring[i].b});
        return events;
    }

    struct Hit {
        Avatar* attacker;
        int damage;
    };
    std::vector<Hit> hits;
    std::vector<Avatar*> shotHits;
    std::vector<std::vector<int>> groundHits;
    int flying = 0;
};

#endif
