// Camera and wind: edge scrolling with acceleration, the glide that covers
// one eighth of the remaining distance per frame, the jump to the current
// combatant, and the wind's range. Every camera change is passed on to the
// avatar list and the terrain, which draw relative to it.
#include "game/avatars/avatar.h"
#include "game/avatars/avatar_list.h"
#include "game/battle/engine.h"
#include "game/world/terrain.h"

namespace {

// Per axis, with m = world size - view size: below 0 becomes 0, else above m
// becomes m. A world smaller than the view (m < 0) gives m for any value, so
// that axis holds still rather than flipping between 0 and m.
int ClampAxis(int v, int world, int view) {
    int m = world - view;
    if (m < 0) return m;
    if (v < 0) return 0;
    if (v > m) return m;
    return v;
}

// One eighth of the distance, rounded away from zero, so that every non-zero
// distance moves at least one pixel.
int GlideStep(int distance) {
    if (distance > 0) return (distance + 7) / 8;
    if (distance < 0) return (distance - 7) / 8;
    return 0;
}

}  // namespace

void Engine::SetViewOrigin(int x, int y) {
    viewX = x;
    viewY = y;
    if (avatars) avatars->SetViewportPosition(x, y);
    if (terrain) terrain->SetViewOrigin(x, y);
}

void Engine::SetViewSize(int w, int h) {
    viewWidth = w;
    viewHeight = h;
    if (avatars) avatars->SetViewportSize(w, h);
    if (terrain) terrain->SetViewSize(w, h);
}

void Engine::SetCamera(int x, int y) {
    cameraX = ClampAxis(x, worldWidth, viewWidth);
    cameraY = ClampAxis(y, worldHeight, viewHeight);
    if (avatars) avatars->SetScroll(cameraX, cameraY);
    if (terrain) terrain->SetCamera(cameraX, cameraY);
}

void Engine::SetCameraTargetCentered(int x, int y) {
    cameraTargetX = ClampAxis(x - viewWidth / 2, worldWidth, viewWidth);
    cameraTargetY = ClampAxis(y - viewHeight / 2, worldHeight, viewHeight);
}

void Engine::SetCameraTargetX(int x) {
    cameraTargetX = ClampAxis(x - viewWidth / 2, worldWidth, viewWidth);
    cameraTargetY = cameraY;
}

void Engine::CenterOnCurrentAvatar() {
    Avatar* a = GetFrontAvatar();
    if (!a) return;
    SetCameraTargetCentered(a->x, a->y);
    SetCamera(cameraTargetX, cameraTargetY);
    cameraTargetX = cameraTargetY = -1;
}

void Engine::UpdateCamera(int direction) {
    if (direction != 0) {
        if (scrollSpeed < kMaxScrollSpeed) scrollSpeed += 2;
        scrollDirection = direction;
    } else if (cameraTargetX != -1) {
        int oldX = cameraX, oldY = cameraY;
        int dx = GlideStep(cameraTargetX - cameraX);
        int dy = GlideStep(cameraTargetY - cameraY);
        SetCamera(cameraX + dx, cameraY + dy);
        // A camera that the clamp holds still can never reach its target
        // (a world smaller than the view): the glide ends there too, or
        // whoever waits for it would wait forever.
        bool arrived = cameraX == cameraTargetX && cameraY == cameraTargetY;
        bool stuck = cameraX == oldX && cameraY == oldY;
        if (arrived || stuck) {
            scrollDirection = 0;
            scrollSpeed = 0;
            cameraTargetX = cameraTargetY = -1;
        }
        return;
    } else if (scrollSpeed > 0) {
        scrollSpeed -= 4;
    }

    if (scrollSpeed <= 0) {
        scrollSpeed = 0;
        cameraTargetX = cameraTargetY = -1;
        return;
    }
    int s = scrollSpeed;
    int dx = 0, dy = 0;
    switch (scrollDirection) {
        case 1:
            dx = -s;
            dy = -s;
            break;
        case 2:
            dy = -s;
            break;
        case 3:
            dx = s;
            dy = -s;
            break;
        case 4:
            dx = -s;
            break;
        case 5:
            dx = s;
            break;
        case 6:
            dx = -s;
            dy = s;
            break;
        case 7:
            dy = s;
            break;
        case 8:
            dx = s;
            dy = s;
            break;
        default:
            break;
    }
    if (dx != 0) SetCamera(cameraX + dx, cameraY);
    if (dy != 0) SetCamera(cameraX, cameraY + dy);
    // Edge scrolling cancels any glide.
    cameraTargetX = cameraTargetY = -1;
}

void Engine::SetWind(int w) {
    if (w > kMaxWind) w = kMaxWind;
    if (w < -kMaxWind) w = -kMaxWind;
    wind = w;
}
