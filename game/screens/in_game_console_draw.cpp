// The in-game console's head-up display, drawn once per frame: the buttons
// follow the battle, then the turn timer, the aim display at the current
// avatar, the panels, buttons and gauges, the wind bar, the compass, the
// minimap, the combatants in turn order and last the READY / GO opening.
// Everything is read from g_engine; nothing in the battle changes here
// except through READY / GO. Any member, image or service may be missing:
// what it would show is then left out.
#include <cstring>

#include "game/avatars/ability_manager.h"
#include "game/avatars/avatar.h"
#include "game/avatars/avatar_list.h"
#include "game/base/angle.h"
#include "game/base/fix_math.h"
#include "game/battle/engine.h"
#include "game/data/tiled_image.h"
#include "game/screens/in_game_console.h"
#include "library/graphics.h"

namespace {

constexpr uint32 kWhiteAlpha = 0xFFFFFFFFu;
constexpr int kTimerX = 356, kTimerY = 50;
constexpr int kTimerDotDrop = 23;    // the dot sits this far below the top
constexpr int kTimerSmallDrop = 10;  // the hundredths likewise
constexpr int kFramesPerSecond = 20;
constexpr int kAnchorDistance = 20;                   // aim display's centre from the feet, pixels
constexpr int kCompassX = 165, kCompassY = 53;        // from item 5
constexpr int kCompassFacing = 20, kCompassAim = 15;  // needle lengths, pixels
constexpr int kMinimapX = 540, kMinimapY = 5;
constexpr int kListNameX = 5, kListDelayX = 70, kListRow = 10;
constexpr uint32 kListTextFlags = 0x1000;  // top-left at the point
constexpr int kMaxWind = Engine::kMaxWind;

// (value x length) / scale in 64 bits, truncated towards zero.
int Scaled(int64 length, int64 value, int64 scale) { return static_cast<int>(length * value / scale); }

int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

// Screen offset of `length` pixels along the unit vector's part `unit`
// (x 65536); the product is shifted, as the avatar's own offsets are.
int Along(int unit, int length) { return static_cast<int>((static_cast<int64>(unit) * length) >> 16); }

int ImageWidth(Image* image) { return image != nullptr ? image->GetWidth() : 0; }

// The selected skill slot of the current combatant, -1 when out of range.
int SelectedSkill(const Engine* e) {
    if (e->currentIndex < 0 || e->currentIndex >= Engine::kMaxCombatants) return -1;
    return e->selectedSkillSlot[e->currentIndex];
}

// The current combatant's entry of a per-combatant array, 0 when out of range.
int CurrentEntry(const Engine* e, const int32* array) {
    if (e->currentIndex < 0 || e->currentIndex >= Engine::kMaxCombatants) return 0;
    return array[e->currentIndex];
}

void DrawRotated(Graphics2D* g, Image* image, const Point& at, const Point& pivot, int degrees, uint32 flags) {
    if (image == nullptr) return;
    g->DrawRotateImage(image, Rect(0, 0, image->GetWidth(), image->GetHeight()), at, pivot, degrees, flags);
}

}  // namespace

int InGameConsole::DrawDigit(Graphics2D* g, TiledImage* strip, int digit, int x, int y) {
    if (strip == nullptr) return 0;
    const int cw = strip->width / 10;
    // The cell less its first column.
    strip->DrawRegion(g, Rect(digit * cw + 1, 0, cw - 1, strip->height), x, y);
    return cw;
}

void InGameConsole::DrawTurnTimer(Graphics2D* g, int x, int y, int seconds, int hundredths) {
    if (hundredths < 0) hundredths = 0;
    text.Format("%02d.%02d", seconds, hundredths);
    g->SetColorAlpha(kWhiteAlpha);
    bool afterDot = false;
    for (const chr* c = text.Text(); *c != 0; ++c) {
        if (*c == '.') {
            if (dot != nullptr) g->DrawImage(dot, Point(x, y + kTimerDotDrop), 0);
            x += ImageWidth(dot);
            afterDot = true;
        } else if (*c >= '0' && *c <= '9') {
            x += afterDot ? DrawDigit(g, numberSmall, *c - '0', x, y + kTimerSmallDrop)
                          : DrawDigit(g, numberBig, *c - '0', x, y);
        }
        // A minus sign (a negative clock) has no picture in the strips.
    }
}

void InGameConsole::DrawReadyCountdown(Graphics2D* g, int x, int y, int seconds) {
    StringBuffer digits(nullptr, 64, 32);
    digits.Format("%02d", seconds);
    g->SetColorAlpha(kWhiteAlpha);
    const int cw = numberNew != nullptr ? numberNew->width / 10 : 0;
    x -= digits.Length() * cw / 2;
    for (const chr* c = digits.Text(); *c != 0; ++c) {
        if (*c >= '0' && *c <= '9') DrawDigit(g, numberNew, *c - '0', x, y);
        x += cw;
    }
}

void InGameConsole::RefreshButtons(bool inTurn) {
    Engine* e = g_engine;
    for (int id = kSkillButton0; id <= kLastButton; ++id) {
        if (id >= kPauseButton && id < kItemButton0) continue;
        GetButton(id)->SetBackground(nullptr);
    }
    const int selected = SelectedSkill(e);
    for (int slot = 0; slot < 3; ++slot) GetButton(kSkillButton0 + slot)->SetPressed(selected == slot ? 1 : 0);

    const bool human = e->IsHumanTurn();
    for (int slot = 0; slot < 6; ++slot) {
        GetButton(kItemButton0 + slot)->SetEnabled(human && e->UiCanUseItem(slot) ? 1 : 0);
    }
    GetButton(kPassButton)->SetEnabled(human ? 1 : 0);
    for (int slot = 0; slot < 3; ++slot) {
        GetButton(kSkillButton0 + slot)->SetEnabled(human && e->UiCanUseSkill(slot) ? 1 : 0);
    }
    if (!inTurn) return;

    AbilityManager* abilities = g_abilityManager;
    GetButton(kSkillButton0)->SetBackground(faceNormalShoot);
    for (int slot = 1; slot < 3; ++slot) {
        Button* b = GetButton(kSkillButton0 + slot);
        const int id = e->GetSkillId(slot);
        Image* icon = nullptr;
        if (abilities != nullptr) icon = b->IsEnabled() ? abilities->GetIcon(id) : abilities->GetDisabledIcon(id);
        b->SetBackground(icon);
    }
    for (int slot = 0; slot < 6; ++slot) {
        const int id = e->GetItemId(slot);
        GetButton(kItemButton0 + slot)->SetBackground(abilities != nullptr ? abilities->GetIcon(id) : nullptr);
    }
}

void InGameConsole::DrawAim(Graphics2D* g, const Angle& facing, const Angle& aim) {
    Engine* e = g_engine;
    Avatar* av = e->GetCurrentAvatar();
    if (av == nullptr) return;
    const int local = facing.GetLocal();
    // 20 pixels from the feet, square to the facing, on the upper side.
    const Point anchor(av->x + Along(FixMath::NegSin(local), kAnchorDistance) - e->cameraX,
                       av->y - Along(FixMath::Cos(local), kAnchorDistance) - e->cameraY);

    DrawRotated(g, avatarRay, anchor, Point(55, 55), local, facing.FacesLeft() ? 0 : 4);

    // Marks 2 degrees apart, from just below the top of the aim range down
    // to its bottom.
    const int range = e->GetCurrentAimRange();
    Angle mark = facing.RotateByFacing(range);
    const int step = facing.FacesLeft() ? 2 : -2;
    for (int i = 0; i < range; ++i) {
        mark.Set(mark.value + step);
        const bool left = mark.FacesLeft();
        DrawRotated(g, radius3Degree, anchor, Point(left ? 55 : 0, 2), mark.GetLocal(), left ? 4 : 0);
    }

    const bool aimLeft = aim.FacesLeft();
    DrawRotated(g, anglePointer, anchor, Point(aimLeft ? 55 : 0, 5), aim.GetLocal(), aimLeft ? 4 : 0);

    const int countdown = e->readyCountdown;
    if (e->turnState != HumanReady || countdown <= 0) return;
    const int ox = av->GetAimOriginX() - e->cameraX;
    const int oy = av->GetAimOriginY() - e->cameraY;
    if (arrow != nullptr) {
        static const int kBob[4] = {0, -2, 0, 2};
        const int w = arrow->GetWidth(), h = arrow->GetHeight();
        const int bob = kBob[(countdown / 2) % 4];
        g->DrawScaleImage(arrow, Rect(0, 0, w, h), Rect(ox - w / 2, oy - h - 12 + bob, w, h), 0);
    }
    DrawReadyCountdown(g, ox, oy - 68, countdown / kFramesPerSecond);
}

void InGameConsole::DrawGauges(Graphics2D* g, int cx, int cy) {
    Engine* e = g_engine;
    auto at = [&](int item) { return Point(cx + itemPositions[item - 1].x, cy + itemPositions[item - 1].y); };

    // Move points left; a combatant without move points shows an empty gauge.
    if (TiledImage* move = TiledItem(14)) {
        const int points = e->GetCurrentMovePoints();
        const int shown = points > 0 ? Scaled(move->width, e->moveBudget, points) : 0;
        Point p = at(14);
        move->DrawRegion(g, Rect(0, 0, shown, move->height), p.x, p.y);
    }

    const int hp = e->GetCurrentHp(), maxHp = e->GetCurrentMaxHp();
    const int mana = e->GetCurrentMana(), maxMana = e->GetCurrentMaxMana();
    g->SetColorAlpha(kWhiteAlpha);
    struct Bar {
        int item, value, maximum;
    };
    for (const Bar& bar : {Bar{6, hp, maxHp}, Bar{7, mana, maxMana}}) {
        Image* image = PlainItem(bar.item);
        if (image == nullptr) continue;
        const int w = image->GetWidth();
        // Kept inside the picture: a value past the maximum fills the bar.
        const int shown = bar.maximum > 0 ? Clamp(Scaled(w, bar.value, bar.maximum), 0, w) : 0;
        g->DrawImage(image, Rect(0, 0, shown, image->GetHeight()), at(bar.item), 0);
    }

    TiledImage* power = TiledItem(kPowerGaugeItem);
    if (power == nullptr) return;
    const Point gauge = at(kPowerGaugeItem);
    power->DrawRegion(g, Rect(0, 0, Scaled(power->width, e->power, Engine::kPowerCap), power->height), gauge.x,
                      gauge.y);
    if (Image* last = PlainItem(16)) {
        const int lx = gauge.x + Scaled(power->width, CurrentEntry(e, e->lastPower), Engine::kPowerCap) - 1;
        g->DrawImage(last, Point(lx, at(16).y), 0);
    }
    if (Image* mark = PlainItem(15)) {
        g->DrawImage(mark, Point(gauge.x + CurrentEntry(e, e->powerMark) - 5, at(15).y), 0);
    }
}

void InGameConsole::DrawWind(Graphics2D* g, int cx, int cy) {
    const int wind = Clamp(g_engine->wind, -kMaxWind, kMaxWind);
    if (wind >= 0) {
        Image* right = PlainItem(3);
        if (right == nullptr) return;
        const Point at(cx + itemPositions[2].x, cy + itemPositions[2].y);
        g->DrawImage(right, Rect(0, 0, Scaled(right->GetWidth(), wind, kMaxWind), right->GetHeight()), at, 0);
        return;
    }
    // The left bar grows from its right end.
    Image* left = PlainItem(2);
    if (left == nullptr) return;
    const int w = left->GetWidth();
    const int n = -Scaled(w, wind, kMaxWind);
    const Point at(cx + itemPositions[1].x + w - n, cy + itemPositions[1].y);
    g->DrawImage(left, Rect(w - n, 0, n, left->GetHeight()), at, 0);
}

void InGameConsole::DrawCompass(Graphics2D* g, int cx, int cy, const Angle& facing, const Angle& aim) {
    const Point m(cx + itemPositions[4].x + kCompassX, cy + itemPositions[4].y + kCompassY);
    // The facing as a blue line through the centre.
    const int dx = Along(FixMath::Cos(facing.value), kCompassFacing);
    const int dy = Along(FixMath::NegSin(facing.value), kCompassFacing);
    g->SetColor(0x0000FF);
    g->DrawLine(Point(m.x + dx, m.y + dy), Point(m.x - dx, m.y - dy));
    // The aim as a red needle from the centre.
    const bool left = facing.FacesLeft();
    Angle b = aim;
    if (left) b.Reverse();
    int ex = Along(FixMath::Cos(b.value), kCompassAim);
    int ey = Along(FixMath::NegSin(b.value), kCompassAim);
    if (left) {
        ex = -ex;
        ey = -ey;
    }
    g->SetColor(0xFF0000);
    g->DrawLine(m, Point(m.x + ex, m.y + ey));
}

void InGameConsole::DrawCombatants(Graphics2D* g) {
    Engine* e = g_engine;
    const int n = e->GetLiveCount();
    for (int i = n - 1; i >= 0; --i) {
        int index = -1, delay = 0;
        e->GetTurnEntry(i, &index, &delay);
        // The current combatant (the queue's front) in red at the top.
        g->SetColor(i == 0 ? 0xFF0000 : 0x0000FF);
        const int y = itemPositions[4].y - kListRow + (i - n) * kListRow;
        Avatar* av = e->avatars != nullptr ? e->avatars->Get(index) : nullptr;
        const AvatarProfile* profile = av != nullptr ? &av->profile : nullptr;
        if (profile != nullptr) {
            chr name[AvatarProfile::kNameBytes + 1];
            std::memcpy(name, profile->name, AvatarProfile::kNameBytes);
            name[AvatarProfile::kNameBytes] = 0;  // a name filling its field stays bounded
            g->DrawString(name, Point(kListNameX, y), kListTextFlags);
        }
        text = "";
        text.AppendInt(delay);
        g->DrawString(text.Text(), Point(kListDelayX, y), kListTextFlags);
    }
}

void InGameConsole::DrawHud(Graphics2D* g, int originX, int originY) {
    const int cx = x + originX, cy = y + originY;
    auto plain = [&](int item) {
        if (Image* image = PlainItem(item)) {
            g->DrawImage(image, Point(cx + itemPositions[item - 1].x, cy + itemPositions[item - 1].y), 0);
        }
    };
    auto tiled = [&](int item) {
        if (TiledImage* image = TiledItem(item)) {
            image->Draw(g, cx + itemPositions[item - 1].x, cy + itemPositions[item - 1].y);
        }
    };

    Engine* e = g_engine;
    if (e == nullptr) {
        // No battle: the panels and buttons alone.
        g->SetColorAlpha(kWhiteAlpha);
        plain(8);
        plain(9);
        tiled(5);
        Panel::Draw(g, originX, originY);
        tiled(1);
        plain(11);
        plain(12);
        g->SetColor(0xFFFFFF);
        StepReadyGo(g);
        return;
    }

    const bool inTurn = e->IsInTurnState();
    RefreshButtons(inTurn);

    Angle facing;
    e->GetCurrentFacing(&facing);
    const Angle aim = facing.RotateByFacing(CurrentEntry(e, e->aimOffset));

    const int clock = e->turnClock;
    DrawTurnTimer(g, kTimerX, kTimerY, clock / kFramesPerSecond, (clock % kFramesPerSecond) * 100 / kFramesPerSecond);

    if (inTurn) {
        g->SetColorAlpha(kWhiteAlpha);
        DrawAim(g, facing, aim);
        tiled(5);
        Panel::Draw(g, originX, originY);
        plain(8);
        plain(9);
        DrawGauges(g, cx, cy);
    } else {
        g->SetColorAlpha(kWhiteAlpha);
        plain(8);
        plain(9);
        tiled(5);
        Panel::Draw(g, originX, originY);
    }

    tiled(1);
    plain(11);
    plain(12);
    DrawWind(g, cx, cy);
    DrawCompass(g, cx, cy, facing, aim);
    Button* minimap = GetButton(kMinimapButton);
    if (minimap != nullptr && minimap->IsPressed()) e->DrawMinimap(g, kMinimapX, kMinimapY);
    DrawCombatants(g);

    g->SetColor(0xFFFFFF);
    StepReadyGo(g);
}
