/*
 * Registers itself as the global engine members on construction and answers the engine's calls
 * from plain arrays, so a test can drive a battle and then read back what was asked of it.
 * Creation calls hand out addresses inside this object as opaque pointers, and ControllerIndex and
 * CombatantOf turn such pointers back into indices for the log. AvatarListGet finds nothing until
 * AvatarListCreate has run or a test has set avatarCount. Log lines are compared as exact text, so
 * their wording and spacing are part of what the tests rely on.
 */
#include "engine/fake_members.h"

#include <algorithm>

namespace {
std::string Pair(const char* name, int a, int b) {
    return std::string(name) + " " + std::to_string(a) + " " + std::to_string(b);
}
}  // namespace

// The old global is saved in the initializer list, before the body replaces it, so the destructor
// can put it back.
FakeMembers::FakeMembers() : previous(g_engineMembers) {
    for (int i = 0; i < 8; i++) {
        avatars[i].profile.team = i % 2;
        // The record's initializer left zeros here. AbilityGetType answers 0 for -1, whatever a
        // test has put in abilityType.
        avatars[i].profile.skills[0] = avatars[i].profile.skills[1] = avatars[i].profile.skills[2] = -1;
        for (int k = 0; k < 6; k++) avatars[i].profile.items[k] = -1;
    }
    g_engineMembers = this;
}

// Restoring the saved pointer lets fakes nest, provided they are destroyed in the reverse order of
// their construction.
FakeMembers::~FakeMembers() { g_engineMembers = previous; }

// Keeps log order and duplicates. A short prefix gathers a family of calls: "TerrainDraw" matches
// the background, terrain and minimap lines alike.
std::vector<std::string> FakeMembers::Calls(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const auto& line : log)
        if (line.compare(0, prefix.size(), prefix) == 0) out.push_back(line);
    return out;
}

bool FakeMembers::Called(const std::string& line) const { return IndexOf(line) >= 0; }

// The whole line must match, arguments included. Comparing two results shows which call came
// first, but only the first occurrence of a repeated line is seen.
int FakeMembers::IndexOf(const std::string& line) const {
    auto it = std::find(log.begin(), log.end(), line);
    return it == log.end() ? -1 : static_cast<int>(it - log.begin());
}

// The type name is pasted into the method name and also turned into the log text. The line is
// logged before makeMembers is checked, so a refused creation still shows up.
#define NEW_MEMBER(Type, n)                                                 \
    Type* FakeMembers::New##Type() {                                        \
        log.push_back("New " #Type);                                        \
        return makeMembers ? reinterpret_cast<Type*>(&tokens[n]) : nullptr; \
    }
// Each kind needs its own index below the size of tokens, so that no two members share an address.
NEW_MEMBER(AvatarList, 0)
NEW_MEMBER(BulletManager, 1)
NEW_MEMBER(WeatherController, 2)
NEW_MEMBER(StageScript, 3)
NEW_MEMBER(ObstacleManager, 4)
NEW_MEMBER(EffectManager, 5)
NEW_MEMBER(PillarManager, 6)
NEW_MEMBER(Terrain, 7)
NEW_MEMBER(AiList, 8)
#undef NEW_MEMBER

void FakeMembers::Delete(AiController* c) {
    log.push_back("Delete AiController " + std::to_string(ControllerIndex(c)));
}

// The list may hold at most eight entries, the size of avatars. Only position and team reach the
// records; hit points, mana and the rest keep what the test set, and the full entries stay
// readable in created.
void FakeMembers::AvatarListCreate(AvatarList*, const CombatantList* list) {
    log.push_back("AvatarListCreate " + std::to_string(list->count));
    created = *list;
    avatarCount = list->count;
    for (int i = 0; i < list->count; i++) {
        avatars[i].x = list->entries[i].x;
        avatars[i].y = list->entries[i].y;
        avatars[i].profile.team = list->entries[i].profile.team;
    }
}

Avatar* FakeMembers::AvatarListGet(AvatarList*, int i) {
    if (i < 0 || i >= avatarCount) return nullptr;
    return reinterpret_cast<Avatar*>(&avatars[i]);
}

void FakeMembers::AvatarListSetWorldSize(AvatarList*, int w, int h) {
    log.push_back(Pair("AvatarListSetWorldSize", w, h));
}
void FakeMembers::AvatarListSetViewportPosition(AvatarList*, int x, int y) {
    log.push_back(Pair("AvatarListSetViewportPosition", x, y));
}
void FakeMembers::AvatarListSetViewportSize(AvatarList*, int w, int h) {
    log.push_back(Pair("AvatarListSetViewportSize", w, h));
}
void FakeMembers::AvatarListSetScroll(AvatarList*, int x, int y) { log.push_back(Pair("AvatarListSetScroll", x, y)); }
void FakeMembers::AvatarListDrawAll(AvatarList*, Graphics*, int team) {
    log.push_back("AvatarListDrawAll " + std::to_string(team));
}

// The attempt is logged even when the avatar is blocked. A successful step raises walkSteps but
// leaves x and y alone.
bool FakeMembers::AvatarWalkStep(Avatar* a, bool left) {
    log.push_back(std::string("AvatarWalkStep ") + (left ? "left" : "right"));
    if (!Of(a)->walkable) return false;
    Of(a)->walkSteps++;
    return true;
}

void FakeMembers::AvatarFace(Avatar* a, bool left) {
    Of(a)->faces++;
    Of(a)->lastFacedLeft = left;
}

// Only codes 2 and 4 are backed by fields; other statuses read as absent.
int FakeMembers::AvatarHasStatus(Avatar* a, int status) {
    if (status == 2) return Of(a)->stun;
    if (status == 4) return Of(a)->freeze;
    return 0;
}

// Eight values are written to both arrays whatever the number of combatants, so the caller must
// provide room for eight.
void FakeMembers::TerrainStartPoints(Terrain*, int32* x, int32* y) {
    for (int i = 0; i < 8; i++) {
        x[i] = startX[i];
        y[i] = startY[i];
    }
}

void FakeMembers::TerrainSetViewOrigin(Terrain*, int x, int y) { log.push_back(Pair("TerrainSetViewOrigin", x, y)); }
void FakeMembers::TerrainSetViewSize(Terrain*, int w, int h) { log.push_back(Pair("TerrainSetViewSize", w, h)); }
void FakeMembers::TerrainSetCamera(Terrain*, int x, int y) { log.push_back(Pair("TerrainSetCamera", x, y)); }
void FakeMembers::TerrainDrawMinimap(Terrain*, Graphics2D*, int x, int y, int current, int flag) {
    log.push_back(Pair("TerrainDrawMinimap", x, y) + " " + std::to_string(current) + " " + std::to_string(flag));
}
void FakeMembers::WeatherDraw(WeatherController*, Graphics*, int layer) {
    log.push_back("WeatherDraw " + std::to_string(layer));
}
void FakeMembers::StageScriptLoad(StageScript*, int stage) {
    log.push_back("StageScriptLoad " + std::to_string(stage));
}
void FakeMembers::EffectsDraw(EffectManager*, Graphics*, int layer) {
    log.push_back("EffectsDraw " + std::to_string(layer));
}

AiController* FakeMembers::CreateAi(int kind, int combatant) {
    log.push_back(Pair("CreateAi", kind, combatant));
    // With a limit of 4, kind 3 gets a controller and kind 4 gets null. The default of -1 turns
    // the limit off.
    if (aiKindsWithController >= 0 && kind >= aiKindsWithController) return nullptr;
    // The token is chosen by combatant, not by kind, so ControllerIndex later gives back the
    // combatant's number, which must be 0 to 7.
    return reinterpret_cast<AiController*>(&controllerTokens[combatant]);
}

void FakeMembers::AiAttach(AiController* c, Avatar* a) {
    log.push_back(Pair("AiAttach", ControllerIndex(c), CombatantOf(a)));
}
void FakeMembers::AiShutdown(AiController* c) { log.push_back("AiShutdown " + std::to_string(ControllerIndex(c))); }
void FakeMembers::AiListAdd(AiList*, AiController* c) {
    log.push_back("AiListAdd " + std::to_string(ControllerIndex(c)));
}

// Records from 50 up do not exist and leave `out` untouched. The hit points reveal which record
// was read: record 3 gives 1003.
bool FakeMembers::GetProfile(int record, AvatarProfile* out) {
    if (record >= 50) return false;
    *out = AvatarProfile{};
    out->maxHp = 1000 + record;
    out->team = 7;  // overwritten by the battle file's rule
    return true;
}

bool FakeMembers::GetEquipment(int record, int32* out) {
    if (record >= 50) return false;
    // Each value encodes record and slot, so record 3 has 310 in slot 10. The caller's array must
    // hold 11 values.
    for (int k = 0; k < 11; k++) out[k] = record * 100 + k;
    return true;
}

void FakeMembers::UseSkill(Engine*, int slot, int delay) { log.push_back(Pair("UseSkill", slot, delay)); }

// Shots go to fires rather than the log. The turn state is changed here because the engine's own
// state is what tells it that a shot is under way.
void FakeMembers::Fire(Engine* e, int power, Angle angle, int delay) {
    fires.push_back({power, angle.value, delay});
    e->turnState = ShotInProgress;
}

// Compares addresses only, so null or a foreign pointer is simply not found and is logged as -1.
int FakeMembers::ControllerIndex(AiController* c) const {
    for (int i = 0; i < 8; i++)
        if (c == reinterpret_cast<const AiController*>(&controllerTokens[i])) return i;
    return -1;
}

int FakeMembers::CombatantOf(Avatar* a) const {
    for (int i = 0; i < 8; i++)
        if (a == reinterpret_cast<const Avatar*>(&avatars[i])) return i;
    return -1;
}
