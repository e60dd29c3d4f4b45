/*
 * Keeps a bounded list of AI controllers and posts each broadcast event to them in the order they
 * were added. One shared hooks object carries the avatars' callbacks on to the controller named in
 * the call.
 */
#include "game/ai_list.h"

#include "game/ai.h"
#include "game/avatar.h"
#include "game/engine.h"

namespace {

class BattleAiHooks : public AvatarAiHooks {
public:
    void Broadcast(int type, int a, int b) override {
        // Events raised before the engine or its controller list exists are dropped.
        if (g_engine && g_engine->controllerList) g_engine->controllerList->Broadcast(type, a, b);
    }
    void OnHit(AiController* controller, Avatar* attacker, int damage) override {
        if (controller) controller->OnHit(attacker, damage);
    }
    void OnShotHitAvatar(AiController* controller, Avatar* hit) override {
        if (controller) controller->OnShotHitAvatar(hit);
    }
};

BattleAiHooks s_hooks;

}  // namespace

AiList::AiList() { Clear(); }

AiList::~AiList() { Clear(); }

void AiList::Reset() { Clear(); }

void AiList::Clear() {
    // Forgets the pointers without deleting the controllers, so whoever made them still has to
    // free them.
    for (AiController*& c : controllers) c = nullptr;
    count = 0;
}

void AiList::Add(AiController* controller) {
    // Null and overflow are dropped silently, which lets Broadcast dereference each slot below
    // count unchecked.
    if (!controller || count >= kMaxControllers) return;
    controllers[count++] = controller;
}

void AiList::Broadcast(int type, int a, int b) {
    const AiEvent event{type, a, b};
    for (int i = 0; i < count; i++) controllers[i]->PostEvent(event);
}

AvatarAiHooks* AiList::AvatarHooks() { return &s_hooks; }
