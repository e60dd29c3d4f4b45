/*
 * Keeps borrowed controller pointers packed at the front of a fixed array, so Broadcast can copy
 * each event into every controller's own ring without testing for null.
 */
#include "game/ai/ai_list.h"

#include "game/ai/ai.h"

AiList::AiList() { Clear(); }

AiList::~AiList() { Clear(); }

void AiList::Reset() { Clear(); }

void AiList::Clear() {
    for (AiController*& c : controllers) c = nullptr;
    count = 0;
}

void AiList::Add(AiController* controller) {
    if (!controller || count >= kMaxControllers) return;
    controllers[count++] = controller;
}

void AiList::Broadcast(int type, int a, int b) {
    const AiEvent event{type, a, b};
    for (int i = 0; i < count; i++) controllers[i]->PostEvent(event);
}
