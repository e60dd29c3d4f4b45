// The launch parameters' fire frames: each must be a frame the weapon
// category's firing animation shows, or the attack never fires its last shot
// and never ends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/avatars/avatar_database.h"
#include "library/error.h"
#include "support/temp_archive.h"

namespace {

using S = TableSlot;

TableValue Num(S slot, int64_t v) { return TableValue::Number(slot, v); }
TableValue Str(const std::string& s) { return TableValue::Text(s); }

// Animations 0..16, each of one frame, except the firing animations of
// weapon categories 0, 1, 2, 3 and 5 (ids 1, 4, 7, 10, 16), which have
// `firingFrames` frames.
std::vector<TableValue> Animations(int firingFrames) {
    std::vector<TableValue> v = {Num(S::U16, 17)};
    for (int a = 0; a < 17; ++a) {
        bool firing = a == 1 || a == 4 || a == 7 || a == 10 || a == 16;
        int frames = firing ? firingFrames : 1;
        v.push_back(Str("animation"));
        v.push_back(Num(S::U16, frames));
        for (int f = 0; f < frames; ++f) {
            v.push_back(Str("gun_stand01"));
            v.push_back(Num(S::U16, 100));
        }
    }
    return v;
}

// Fire frame `frame` for `category`, 0 for the others.
std::vector<TableValue> Launch(int category, int frame) {
    std::vector<TableValue> v;
    for (int c = 0; c < 6; ++c) {
        v.push_back(Num(S::U16, c == category ? frame : 0));
        v.push_back(Num(S::S16, 40));
        v.push_back(Num(S::S16, 80));
    }
    return v;
}

std::string LoadError(int firingFrames, int category, int frame) {
    TempArchive archive;
    archive.AddTable("anim", Animations(firingFrames));
    archive.AddTable("launch", Launch(category, frame));
    archive.Install();
    AvatarDatabase db;
    try {
        db.LoadAnimations("anim");
        db.LoadLaunchParams("launch");
    } catch (const Error& e) {
        return e.Message();
    }
    EXPECT_EQ(frame, db.GetFireFrame(category));
    return "";
}

struct FireFrameCase {
    int firingFrames, category, frame;
    bool refused;
};

TEST(LaunchParams, RefusesFireFramesTheFiringAnimationNeverShows) {
    const FireFrameCase cases[] = {
        {3, 0, 2, false},  // the last frame
        {3, 0, 3, true},   // one past it
        {3, 1, 200, true},
        {3, 2, 3, true},
        {3, 3, 7, true},
        {3, 5, 3, true},
        {3, 5, 1, false},
        {3, 4, 9, false},  // category 4 is never used
        {0, 2, 0, false},  // a frameless animation stays on frame 0
        {0, 2, 1, true},
    };
    for (const FireFrameCase& c : cases) {
        EXPECT_EQ(c.refused ? "Invalid data (launch)" : "", LoadError(c.firingFrames, c.category, c.frame))
            << "category " << c.category << ", fire frame " << c.frame << " of " << c.firingFrames;
    }
}

}  // namespace
