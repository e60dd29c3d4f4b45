// Trail colours: each older copy is fainter by the colour step, and a copy
// whose channels have run out stays clear instead of wrapping back to opaque.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/bullets/bullet_animators.h"
#include "game/bullets/bullet_particles.h"
#include "support/null_graphics.h"

namespace {

// Records the colour of every SetColorAlpha call.
class ColourRecorder : public NullGraphics {
public:
    void SetColorAlpha(uint32 c) override { colours.push_back(c); }
    std::vector<uint32> colours;
};

class SizedImage : public NullImage {
public:
    int GetWidth() override { return 8; }
    int GetHeight() override { return 8; }
    void Lock(void**, int*, int*, int*, int*) override {}
    void Unlock() override {}
};

// The colours the n copies behind the newest are drawn with, each channel
// lowered by its step per copy and held at zero.
std::vector<uint32> Expected(uint32 colour, uint32 step, int n) {
    std::vector<uint32> out;
    int channel[4], fade[4];
    for (int i = 0; i < 4; i++) {
        channel[i] = static_cast<int>((colour >> (8 * i)) & 0xFF);
        fade[i] = static_cast<int>((step >> (8 * i)) & 0xFF);
    }
    for (int k = 0; k < n; k++) {
        uint32 c = 0;
        for (int i = 0; i < 4; i++) {
            int v = channel[i] - k * fade[i];
            c |= static_cast<uint32>(v > 0 ? v : 0) << (8 * i);
        }
        out.push_back(c);
    }
    return out;
}

struct FadeCase {
    const char* name;
    uint32 colour, step;
};

// The demo's plain shot, an alpha step that runs out exactly, and a step on
// every channel that empties the channels at different copies.
const FadeCase kCases[] = {
    {"PlainShot", 0xC0FFFFFFu, 0x18000000u},
    {"AlphaRunsOutExactly", 0xFF000000u, 0x20000000u},
    {"EveryChannel", 0xC080FF20u, 0x10201008u},
};

class ParticleFade : public ::testing::TestWithParam<FadeCase> {};

TEST_P(ParticleFade, AfterimageCopiesStopFadingAtZero) {
    const FadeCase& t = GetParam();
    SizedImage image;
    AfterimageParticle p(nullptr, t.colour, t.step);
    for (int i = 0; i < 15; i++) {
        AfterimageParticle::Entry& e = p.ring.Record();
        e = {&image, 0, 0, 10 * i, 100, Angle()};
    }
    ColourRecorder target;
    p.Draw(&target);
    EXPECT_EQ(target.colours, Expected(t.colour, t.step, 14));
}

TEST_P(ParticleFade, RibbonSegmentsAndDrainingFadeStopAtZero) {
    const FadeCase& t = GetParam();
    int32 values[4] = {static_cast<int32>(t.colour), static_cast<int32>(t.step), 6, 1};
    BulletParticleValues v;
    v.count = 4;
    v.values = values;
    RibbonParticle p(nullptr, &v);
    for (int i = 0; i < 15; i++) p.ring.Record() = RibbonParticle::Segment{};
    std::vector<uint32> all = Expected(t.colour, t.step, 30);
    for (int fade : {0, 3, 12}) {
        p.fadeCount = fade;
        ColourRecorder target;
        p.Draw(&target);
        EXPECT_EQ(target.colours, std::vector<uint32>(all.begin() + fade, all.begin() + fade + 14))
            << "fade count " << fade;
    }
    v.values = nullptr;
}

TEST_P(ParticleFade, SpriteTrailCopiesAndAfterHitFadeStopAtZero) {
    const FadeCase& t = GetParam();
    SizedImage image;
    SpriteTrailParticleFactory f("trail");
    f.frameCount = 1;
    f.frames = new BulletFrame[1]{{&image, 0, 0}};
    f.sequenceLength = 20;
    f.sequence = new int32[20]();
    f.data.count = 4;
    f.data.values = new int32[4]{static_cast<int32>(t.colour), static_cast<int32>(t.step), 0, 1};
    SpriteTrailParticle p(&f);
    for (int i = 0; i < 15; i++) p.ring.Record() = {10 * i, 100, Angle()};
    std::vector<uint32> all = Expected(t.colour, t.step, 30);
    for (int notFlying : {0, 5, 12}) {
        p.notFlying = notFlying;
        ColourRecorder target;
        p.Draw(&target);
        EXPECT_EQ(target.colours, std::vector<uint32>(all.begin() + notFlying, all.begin() + notFlying + 14))
            << "frames since the hit " << notFlying;
    }
}

INSTANTIATE_TEST_SUITE_P(Steps, ParticleFade, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<FadeCase>& info) { return std::string(info.param.name); });

}  // namespace
