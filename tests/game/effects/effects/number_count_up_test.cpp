// A damage or heal number counts up from p6 steps nearer zero and ends on its
// value, whatever its sign, a start at 0 included.
#include <gtest/gtest.h>

#include <string>

#include "game/effects/effect_manager.h"
#include "game/effects/effect_number.h"
#include "game/effects/effect_table.h"

namespace {

struct CountUpCase {
    int value, frames;
    const char* first;
};

TEST(NumberCountUp, EndsOnTheValueWhateverItsSign) {
    const CountUpCase cases[] = {
        {57, 10, "47"}, {-57, 10, "-47"}, {10, 10, "0"}, {-10, 10, "0"}, {-1, 1, "0"}, {-3, 5, "-3"},
    };
    for (const CountUpCase& c : cases) {
        EffectTable table;
        table.frames.push_back({nullptr, 0, 0});
        table.sequence.push_back(0);
        // Colour, colour step, spacing, growth, rise interval, rise speed,
        // count-up frames, count-up on, lifetime.
        table.params = {static_cast<int32>(0xFFFFFFFFu), 0, 0, 0, 1, 1, c.frames, 1, c.frames + 20};
        EffectParams params = {};
        params.value = c.value;
        NumberEffect number(&table, &params);
        EXPECT_EQ(std::string(number.Text()), c.first) << "value " << c.value;
        int step = c.value < 0 ? -1 : 1;
        bool counts = std::string(c.first) != std::to_string(c.value);
        for (int k = 1; k <= c.frames; ++k) {
            number.Update();
            int expected = counts ? std::stoi(c.first) + step * k : c.value;
            EXPECT_EQ(number.shown, expected) << "value " << c.value << " after " << k;
        }
        EXPECT_EQ(std::string(number.Text()), std::to_string(c.value));
        for (int k = 0; k < 5; ++k) number.Update();
        EXPECT_EQ(std::string(number.Text()), std::to_string(c.value)) << "the floating phase keeps it";
    }
}

}  // namespace
