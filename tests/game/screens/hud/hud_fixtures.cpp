/*
 * Builds the battle and the console that the HUD tests draw, and records what is drawn. HudWorld
 * puts a generated layout and pictures into the archive, installs it and then creates the console
 * from them; StartTurn fills the engine, and Frame draws the console on a new HudScreen. HudScreen
 * stores draw calls in call order, and On, Of and DrawnWidth pick them out by image or kind. The
 * global ability manager is replaced for the life of a HudWorld and put back at its end.
 */
#include "game/screens/hud/hud_fixtures.h"

#include <cstdio>

#include "game/battle/turn_queue.h"
#include "game/screens/screen_manager.h"
#include "support/ground.h"
#include "support/solid_picture.h"
#include "tools/common/image_encoders.h"

namespace {

DataPicture Solid(int w, int h) { return SolidPicture(w, h, 0xFF406080u); }

// Items stored as tiles and not as one picture; the tests reach them through TiledItem and the
// others through PlainItem.
bool Tiled(int item) { return item == 1 || item == 5 || item == 13 || item == 14; }

struct Item {
    int x, y, w, h;
};

Item LayoutItem(int k) {
    switch (k) {
        case 2:
            return {400, 10, 64, 8};
        case 3:
            return {470, 10, 64, 8};
        case 5:
            return {300, 500, 200, 60};
        case 6:
            return {100, 530, 100, 6};
        case 7:
            return {100, 540, 100, 6};
        case 13:
            return {260, 560, 160, 14};
        case 14:
            return {260, 545, 120, 10};
        case 15:
            return {0, 550, 10, 10};
        case 16:
            return {0, 576, 10, 10};
    }
    return {k, 2 * k, 8, 8};
}

// The table is a run of values in a fixed order that must match the console's reader: five header
// values, items 1 to 14, twelve buttons, then items 15 and 16.
std::vector<uint8_t> ConsoleTable() {
    return Table(DataForm::Binary, [](DataWriter& w) {
        for (int v : {0, HudWorld::kConsoleX, HudWorld::kConsoleY, 780, 580}) w.U16(static_cast<uint16_t>(v));
        auto item = [&](int k) {
            Item it = LayoutItem(k);
            w.U16(0);
            w.U16(static_cast<uint16_t>(it.x));
            w.U16(static_cast<uint16_t>(it.y));
            DataPicture p = Solid(it.w, it.h);
            if (Tiled(k)) {
                // Tiles of 64 x 64 cut the 200-wide item 5 into 64 + 64 + 64 + 8, four in a row.
                w.TiledImage(&p, 64, 64, "-");
            } else {
                w.Image(&p, "-");
            }
        };
        for (int k = 1; k <= 14; ++k) item(k);
        for (int i = 0; i < 12; ++i) {
            // Button i stands at x 10 + 40 * i, so the last one is at 450; 30 x 30 matches its
            // four faces.
            for (int v : {0, 10 + 40 * i, 10, 30, 30}) w.U16(static_cast<uint16_t>(v));
            DataPicture face = Solid(30, 30);
            for (int j = 0; j < 4; ++j) w.Image(&face, "-");
            w.U16(0);
        }
        item(15);
        item(16);
    });
}

Image* const kNoImage = nullptr;

}  // namespace

void HudScreen::DrawLine(const Point& from, const Point& to) {
    HudCall c;
    c.kind = "line";
    c.at = from;
    c.to = to;
    c.colour = colour;
    calls.push_back(c);
}

void HudScreen::DrawString(const chr* text, const Point& point, uint32 flags) {
    HudCall c;
    c.kind = "text";
    c.at = point;
    c.flags = flags;
    c.colour = colour;
    c.text = text != nullptr ? text : "";
    calls.push_back(c);
}

void HudScreen::DrawImage(Image* image, const Point& at, uint32 flags) {
    // Passing the whole image as the source makes both overloads record the same kind with a
    // filled-in source.
    DrawImage(image, Rect(0, 0, image->GetWidth(), image->GetHeight()), at, flags);
}

void HudScreen::DrawImage(Image* image, const Rect& source, const Point& at, uint32 flags) {
    HudCall c;
    c.kind = "image";
    c.image = image;
    c.source = source;
    c.at = at;
    c.flags = flags;
    c.colour = colour;
    calls.push_back(c);
}

void HudScreen::DrawRotateImage(Image* image, const Rect& source, const Point& at, const Point& pivot, int degrees,
                                uint32 flags) {
    HudCall c;
    c.kind = "rotate";
    c.image = image;
    c.source = source;
    c.at = at;
    c.pivot = pivot;
    c.degrees = degrees;
    c.flags = flags;
    c.colour = colour;
    calls.push_back(c);
}

void HudScreen::DrawScaleImage(Image* image, const Rect& source, const Rect& destination, uint32 flags) {
    HudCall c;
    c.kind = "scale";
    c.image = image;
    c.source = source;
    c.at = Point(destination.x, destination.y);
    // For this kind `to` holds the drawn size, not an end point.
    c.to = Point(destination.width, destination.height);
    c.flags = flags;
    c.colour = colour;
    calls.push_back(c);
}

std::vector<HudCall> HudScreen::On(Image* image) const {
    std::vector<HudCall> out;
    // Lines, text and fills carry no image, so a null argument has to match nothing rather than
    // those.
    for (const HudCall& c : calls)
        if (image != kNoImage && c.image == image) out.push_back(c);
    return out;
}

std::vector<HudCall> HudScreen::On(const TiledImage* tiled) const {
    std::vector<HudCall> out;
    if (tiled == nullptr) return out;
    // Going through the calls first keeps the drawing order, which the tests need to read digits
    // from left to right.
    for (const HudCall& c : calls)
        for (int r = 0; r < tiled->rows; ++r)
            for (int col = 0; col < tiled->columns; ++col)
                if (c.image != nullptr && c.image == tiled->tiles[r][col]) out.push_back(c);
    return out;
}

std::vector<HudCall> HudScreen::Of(const std::string& kind) const {
    std::vector<HudCall> out;
    for (const HudCall& c : calls)
        if (c.kind == kind) out.push_back(c);
    return out;
}

int HudScreen::DrawnWidth(const TiledImage* tiled) const {
    int sum = 0;
    // This equals the width on screen for a single row of tiles, such as a 160-wide gauge drawn as
    // 64 + 64 + 32; with several rows, each would add its width.
    for (const HudCall& c : On(tiled)) sum += c.source.width;
    return sum;
}

void AddUnits(AvatarList* list, int count) {
    for (int i = 0; i < count; ++i) {
        CombatantSetup s{};
        std::snprintf(s.profile.name, sizeof s.profile.name, "Unit%d", i);
        s.profile.maxHp = 100;
        s.profile.maxMana = 50;
        s.profile.movePoints = 60;
        for (int& id : s.profile.skills) id = -1;
        for (int& id : s.profile.items) id = -1;
        Avatar* a = new Avatar();
        // Init gets the slot number before the count moves on, so index and list position agree.
        // Names count from i, so a second call on the same list starts again at Unit0.
        a->Init(list->count, &s);
        list->avatars[list->count++] = a;
    }
}

HudWorld::HudWorld() : previousAbilities(g_abilityManager) {
    archive.Add("a-ui/in_game/console_script.bin", ConsoleTable());
    archive.Add("a-ui/in_game/number_big.tga", EncodeTGA(Picture(100, 30, 0xFFFFFFFFu)));
    archive.Add("a-ui/in_game/number_small.tga", EncodeTGA(Picture(60, 20, 0xFFFFFFFFu)));
    archive.Add("a-ui/in_game/dot.tga", EncodeTGA(Picture(4, 4, 0xFFFFFFFFu)));
    archive.Add("a-ui/in_game/numbernew.tga", EncodeTGA(Picture(60, 20, 0xFFFFFFFFu)));
    archive.Add("a-ui/in_game/face_normal_shoot.tga", EncodeTGA(Picture(30, 30, 0xFFFFFFFFu)));
    archive.Add("1-avatar_effect/10arrow.tga", EncodeTGA(Picture(16, 20, 0xFFFFFFFFu)));
    archive.Add("1-avatar_effect/10angle_pointer.tga", EncodeTGA(Picture(60, 10, 0xFFFFFFFFu)));
    archive.Add("1-avatar_effect/10avatar_ray.tga", EncodeTGA(Picture(110, 110, 0xFFFFFFFFu)));
    archive.Add("1-avatar_effect/10radius3degree.tga", EncodeTGA(Picture(60, 4, 0xFFFFFFFFu)));
    archive.Add("b-wording/b0word_ready.tga", EncodeTGA(Picture(100, 40, 0xFFFFFFFFu)));
    archive.Add("b-wording/b0word_go.tga", EncodeTGA(Picture(60, 40, 0xFFFFFFFFu)));
    // Install comes before the console, whose constructor reads the layout and pictures.
    archive.Install();
    console = new InGameConsole();
    world.screens->screens[ScreenManager::kConsoleSlot] = console;

    // Abilities 0..3, each with icon i and disabled icon i.
    abilities = std::make_unique<AbilityManager>();
    abilities->recordCount = 4;
    abilities->records = new AbilityRecord[4];
    abilities->iconCount = abilities->disabledIconCount = 4;
    abilities->icons = new Image*[4];
    abilities->disabledIcons = new Image*[4];
    for (int i = 0; i < 4; ++i) {
        AbilityRecord& r = abilities->records[i];
        r.icon = i;
        r.sound = -1;
        r.type = kAbilityShot;
        r.effectKind = -1;  // applies nothing
        r.p1 = r.p2 = r.p3 = r.p4 = 0;
        r.cost = r.extra = 0;
        abilities->icons[i] = world.device->CreateImage(20 + i, 20, 0, 0);
        abilities->disabledIcons[i] = world.device->CreateImage(30 + i, 20, 0, 0);
    }
    g_abilityManager = abilities.get();
    screen = std::make_unique<HudScreen>();
}

HudWorld::~HudWorld() {
    // The icons go back to the device here, while world and the arrays in abilities still exist.
    for (int i = 0; i < 4; ++i) {
        world.device->ReleaseImage(abilities->icons[i]);
        world.device->ReleaseImage(abilities->disabledIcons[i]);
    }
    // avatars and terrain are declared after world and so are destroyed before it; the engine must
    // not keep pointers to them.
    world.engine->avatars = nullptr;
    world.engine->terrain = nullptr;
    g_abilityManager = previousAbilities;
}

void HudWorld::StartTurn(int state) {
    Engine* e = world.engine.get();
    // This appends three avatars, so StartTurn is meant to run once per HudWorld, and before
    // Current() is used.
    AddUnits(&avatars, 3);
    Avatar& a = Current();
    a.x = 400;
    a.y = 300;
    a.facing = Angle(0);
    e->currentIndex = 2;
    e->turnState = state;
    e->cameraX = 100;
    e->cameraY = 50;
    e->turnClock = 300;
    e->turnQueue = new TurnQueue();
    e->turnQueue->liveCount = 3;
    e->turnQueue->trackedSlot = -1;
    // Combatant 2 leads the queue, matching currentIndex. With 2 instead of 0, a read of the wrong
    // per-combatant slot shows up.
    int order[3] = {2, 0, 1};
    for (int i = 0; i < 3; ++i) e->turnQueue->order[i] = order[i];
    e->avatars = &avatars;
}

void HudWorld::InstallTerrain() {
    FillGround(terrain, 1000, 800, [](int) { return 600; });
    world.engine->terrain = &terrain;
}

HudScreen& HudWorld::Frame() {
    // The previous recording is freed here, so a reference from an earlier Frame is no longer
    // valid.
    screen = std::make_unique<HudScreen>();
    console->Draw(screen.get(), 0, 0);
    return *screen;
}

void HudScreen::FillRect(const Rect& rect) {
    HudCall c;
    c.kind = "fill";
    c.at = Point(rect.x, rect.y);
    c.source = rect;
    c.colour = colour;
    calls.push_back(c);
}

Point HudWorld::ItemAt(int item) const {
    // Items count from 1 and the array from 0: item 13 gives (10 + 260, 20 + 560) = (270, 580).
    const LayoutPoint& p = console->itemPositions[item - 1];
    return Point(kConsoleX + p.x, kConsoleY + p.y);
}
