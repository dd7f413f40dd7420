// Cat animation rules: file names by display number, and where and how big
// the sparkles around a shown cat are.
#include <gtest/gtest.h>

#include <random>

#include "game/draw/cat_animation.h"

namespace purrlux {
namespace {

// The base name ends in the three-digit display number and callers append the file's own digit
// directly, so "2710.plist" is file 0 of cat 271.
TEST(CatAnimation, FilesFollowTheDisplayNumber) {
    EXPECT_EQ(catAnimationBase("001"), "neko/Neko_CHR001/Neko_CHR001");
    EXPECT_EQ(catAnimationBase("271") + "0.plist", "neko/Neko_CHR271/Neko_CHR2710.plist");
    EXPECT_EQ(catArmatureName("271"), "Neko_CHR271");
}

// The kind decides how many of the four sizes are in use, and a scale of 0 stands for no sparkle:
// kind 2 shows two, kinds 4 and 5 all four.
TEST(CatAnimation, RarerCatsGetMoreAndLargerSparkles) {
    struct Case {
        int kind;
        float scales[4];
    };
    const Case cases[] = {
        {1, {0.5f, 0, 0, 0}},          {2, {0.5f, 0.7f, 0, 0}},       {3, {0.5f, 0.7f, 1.0f, 0}},
        {4, {0.5f, 0.7f, 1.0f, 1.2f}}, {5, {0.5f, 0.7f, 1.0f, 1.2f}},
    };
    for (const Case& c : cases) {
        for (std::uint32_t s = 0; s < 4; ++s) {
            SCOPED_TRACE(::testing::Message() << "kind " << c.kind << " s " << s);
            EXPECT_FLOAT_EQ(sparkleScale(c.kind, s), c.scales[s]);
            EXPECT_FLOAT_EQ(sparkleScale(c.kind, s + 4), c.scales[s]);  // only A32 mod 4 counts
        }
    }
    EXPECT_EQ(sparkleScale(0, 0), 0);
}

TEST(CatAnimation, SparklesStayAroundTheCat) {
    // A fixed seed repeats the same values on every run. The order in which the four gen()
    // arguments are evaluated is up to the compiler, but the limits hold for any order.
    std::mt19937 gen(7);
    const float w = 720;
    for (int i = 0; i < 20000; ++i) {
        const SparklePlace p = sparklePlace(w, gen(), gen(), gen(), gen());
        ASSERT_GE(p.x, w / 2 - 170);
        ASSERT_LE(p.x, w / 2 + 169);
        ASSERT_GE(p.y, 350);
        ASSERT_LE(p.y, 759);
        ASSERT_GE(p.rotation, 0);
        ASSERT_LE(p.rotation, 44);
        ASSERT_GE(p.movement, 0);
        ASSERT_LE(p.movement, 3);
    }
    // The extremes are reached.
    EXPECT_EQ(sparklePlace(w, 0, 0, 0, 0).x, w / 2 - 170);
    // The largest offsets: 350 + 409 = 759 for y, and 360 - 170 + 339 = 529 for x.
    EXPECT_EQ(sparklePlace(w, 339, 409, 44, 3).y, 759);
    EXPECT_EQ(sparklePlace(w, 339, 409, 44, 3).x, w / 2 + 169);
}

}  // namespace
}  // namespace purrlux
