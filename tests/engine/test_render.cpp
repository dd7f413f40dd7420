// The draw list, the software renderer, Engine::renderScene and captures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <tuple>

#include "render_test_support.h"

namespace px::test {
namespace {

// Adds nothing to the fixture it derives from. GoogleTest wants one fixture class per suite name,
// so this gives the rendering tests a suite of their own.
class RenderTest : public EngineWithAssets {};

// Serves two roles that have to agree: the colour a target is cleared to, and the colour
// paintedBox treats as unpainted. Clearing to one colour and measuring against another would make
// the box cover the whole picture.
constexpr Color4B kBlack{0, 0, 0, 255};

// Texture coordinates stay at zero, so these vertices suit batching checks and untextured quads. A
// quad that has to show a picture needs real coordinates, as addRect supplies.
Vertex vertexAt(float x, float y, Color4B c = {255, 255, 255, 255}) {
    return Vertex{x, y, 0, 0, c};
}

// Corners run bottom-left, bottom-right, top-right, top-left. Design y points up while picture
// rows count down from the top, so v is 1 along the bottom edge and 0 along the top. Swapping the
// two would draw pictures upside down.
void addRect(DrawList& list, const Texture* texture, BlendMode blend, Rect r, Color4B c) {
    const Vertex quad[4] = {{r.minX(), r.minY(), 0, 1, c},
                            {r.maxX(), r.minY(), 1, 1, c},
                            {r.maxX(), r.maxY(), 1, 0, c},
                            {r.minX(), r.maxY(), 0, 0, c}};
    list.addQuad(texture, blend, quad);
}

// The anchor defaults to the bottom-left corner here, not to the centre a new sprite has. A
// position can then be read directly as the sprite's lowest x and y, which keeps the expected
// pixel boxes simple.
std::shared_ptr<Sprite> spriteAt(const std::string& file, Vec2 position, Vec2 anchor = {0, 0}) {
    auto sprite = Sprite::create(file);
    sprite->setAnchorPoint(anchor);
    sprite->setPosition(position);
    return sprite;
}

TEST(DrawList, MergesQuadsOfTheSameTextureAndBlendAndKeepsCapacityOnClear) {
    const Texture a("a", solidImage(1, 1, kRed), false);
    const Texture b("b", solidImage(1, 1, kRed), false);
    const Vertex quad[4] = {vertexAt(0, 0), vertexAt(1, 0), vertexAt(1, 1), vertexAt(0, 1)};
    DrawList list;
    list.addQuad(&a, BlendMode::Alpha, quad);
    list.addQuad(&a, BlendMode::Alpha, quad);
    list.addQuad(&a, BlendMode::Additive, quad);
    list.addQuad(&b, BlendMode::Additive, quad);
    list.addQuad(&a, BlendMode::Alpha, quad);  // not merged across other batches: draw order wins
    list.addQuad(nullptr, BlendMode::Alpha, quad);

    // Six quads give five batches because just the first two are neighbours with equal texture and
    // blend mode. The third differs by blend mode, the fourth by texture, and the last by having
    // no texture.
    ASSERT_EQ(list.batches().size(), 5u);
    EXPECT_EQ(list.quadCount(), 6u);
    // The last two numbers are firstQuad and quadCount. Batches cover the quads without gaps, so
    // one batch's start plus its count is the next one's start: 0 + 2 = 2, 2 + 1 = 3, and so on up
    // to 5 + 1 = 6.
    const std::tuple<const Texture*, BlendMode, std::uint32_t, std::uint32_t> expected[] = {
        {&a, BlendMode::Alpha, 0, 2},
        {&a, BlendMode::Additive, 2, 1},
        {&b, BlendMode::Additive, 3, 1},
        {&a, BlendMode::Alpha, 4, 1},
        {nullptr, BlendMode::Alpha, 5, 1}};
    for (std::size_t i = 0; i < list.batches().size(); ++i) {
        const DrawBatch& batch = list.batches()[i];
        EXPECT_EQ(std::tie(batch.texture, batch.blend, batch.firstQuad, batch.quadCount), expected[i]) << i;
    }

    // Equal capacity after clear() means the vertex storage is kept, so refilling a list to the
    // same size needs no new allocation.
    const std::size_t capacity = list.vertices().capacity();
    list.clear();
    EXPECT_EQ(list.quadCount(), 0u);
    EXPECT_TRUE(list.batches().empty());
    EXPECT_EQ(list.vertices().capacity(), capacity);
}

// The expected box holds inclusive pixel indices, with rows counted from the top of the target.
struct PlacementCase {
    const char* name;
    Viewport viewport;
    PixelBox expected;
};

TEST_F(RenderTest, ARedSpriteLandsOnTheRightPixelsForEveryViewport) {
    writePicture("red.png", solidImage(4, 3, kRed));
    auto scene = runScene(20, 10);
    // Design x in [2, 6), y in [3, 6).
    scene->addChild(spriteAt("red.png", {2, 3}));
    // The list is built once and rendered through three viewports, which works because its
    // vertices are in design units. Scale and origin come in at render time. In the second case x
    // runs from (2 - 1) * 2 = 2 to (6 - 1) * 2 = 10, so columns 2 to 9 are painted.
    DrawList list;
    eng().director().buildDrawList(list);
    ASSERT_EQ(list.quadCount(), 1u);

    const PlacementCase cases[] = {
        // Row = height - 1 - y: design y 3..5 are rows 6..4 on a 10-pixel-high target.
        {"identity", {20, 10, {0, 0}, 1.f}, {2, 4, 5, 6}},
        {"origin and scale", {40, 20, {1, 1}, 2.f}, {2, 10, 9, 15}},
        // Pixel rows 2 to 3.5: the centre of row 3 sits on the bottom edge, which belongs below.
        {"half scale", {10, 5, {0, 0}, 0.5f}, {1, 2, 2, 2}},
    };
    for (const PlacementCase& c : cases) {
        SCOPED_TRACE(c.name);
        Image target;
        SoftwareRenderer{}.render(list, c.viewport, kBlack, target);
        ASSERT_EQ(target.width, c.viewport.pixelWidth);
        ASSERT_EQ(target.height, c.viewport.pixelHeight);
        const PixelBox box = paintedBox(target, kBlack);
        EXPECT_EQ(std::tie(box.left, box.top, box.right, box.bottom),
                  std::tie(c.expected.left, c.expected.top, c.expected.right, c.expected.bottom));
        // The box alone would also match a shape with holes or faded edges, so every pixel inside
        // it has to be pure red.
        for (int y = box.top; y <= box.bottom; ++y)
            for (int x = box.left; x <= box.right; ++x) EXPECT_EQ(target.at(x, y), kRed) << x << "," << y;
    }
}

TEST_F(RenderTest, RenderSceneUsesTheDirectorsFrameOriginAndScale) {
    writePicture("red.png", solidImage(40, 40, kRed));
    auto scene = runScene(200, 284);
    // 284 / 1136 = 0.25 pixels per unit; 800 units visible, so x = -80 is the left edge.
    eng().director().setDesignResolution({640, 1136}, ResolutionPolicy::FixedHeight);
    scene->addChild(spriteAt("red.png", {0, 0}));

    Image shot;
    eng().renderScene(shot, {0, 0, 0, 255});
    ASSERT_EQ(shot.width, 200);
    ASSERT_EQ(shot.height, 284);
    const PixelBox box = paintedBox(shot, kBlack);
    // The sprite's left edge is (0 + 80) * 0.25 = pixel 20, and 40 units make 10 pixels, hence
    // columns 20 to 29. Its bottom edge is the bottom of the 284-pixel frame, hence rows 274 to
    // 283.
    EXPECT_EQ(std::tie(box.left, box.top, box.right, box.bottom), std::make_tuple(20, 274, 29, 283));
}

struct ColourCase {
    const char* name;
    Color4B texel;
    Color3B tint;
    std::uint8_t opacity;
    BlendMode blend;
    Color4B background;
    Color4B expected;
};

TEST_F(RenderTest, TintMultipliesColourOpacityMultipliesAlphaAndBlendingMixesWithTheBackground) {
    // Opacity 128 weighs about 0.502. Over blue, the blue channel becomes 50 * 0.502 + 255 * 0.498
    // = 152. With a texel alpha of 128 as well, the weights multiply to 0.252, giving 64. Additive
    // blending leaves the background at full weight: 200 * 0.502 + 10 = 110. Over a transparent
    // target the stored green is 128, not 255, so the result is already scaled by its alpha.
    const ColourCase cases[] = {
        {"untouched",
         {200, 100, 50, 255},
         {255, 255, 255},
         255,
         BlendMode::Alpha,
         kBlack,
         {200, 100, 50, 255}},
        {"tint", {200, 100, 50, 255}, {128, 255, 0}, 255, BlendMode::Alpha, kBlack, {100, 100, 0, 255}},
        {"half opacity over blue",
         {200, 100, 50, 255},
         {255, 255, 255},
         128,
         BlendMode::Alpha,
         {0, 0, 255, 255},
         {100, 50, 152, 255}},
        {"texel alpha times opacity",
         {255, 255, 255, 128},
         {255, 255, 255},
         128,
         BlendMode::Alpha,
         kBlack,
         {64, 64, 64, 255}},
        {"transparent texel",
         {255, 0, 0, 0},
         {255, 255, 255},
         255,
         BlendMode::Alpha,
         {9, 9, 9, 255},
         {9, 9, 9, 255}},
        {"additive saturates",
         {200, 50, 0, 255},
         {255, 255, 255},
         255,
         BlendMode::Additive,
         {100, 100, 100, 255},
         {255, 150, 100, 255}},
        {"additive at half opacity",
         {200, 50, 0, 255},
         {255, 255, 255},
         128,
         BlendMode::Additive,
         {10, 10, 10, 255},
         {110, 35, 10, 255}},
        {"over a transparent target",
         {0, 255, 0, 255},
         {255, 255, 255},
         128,
         BlendMode::Alpha,
         {0, 0, 0, 0},
         {0, 128, 0, 128}},
    };
    for (const ColourCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Texture texture("t", solidImage(2, 2, c.texel), false);
        DrawList list;
        // Tint and opacity reach the renderer through the vertex colour. The rectangle fills the
        // whole 4x4 target and the texture has a single colour, so neither sampling nor edge
        // coverage can affect the pixel that is read.
        addRect(list, &texture, c.blend, {0, 0, 4, 4}, {c.tint.r, c.tint.g, c.tint.b, c.opacity});
        Image target;
        SoftwareRenderer{}.render(list, {4, 4, {0, 0}, 1.f}, c.background, target);
        const Color4B got = target.at(1, 2);
        EXPECT_NEAR(got.r, c.expected.r, 1);
        EXPECT_NEAR(got.g, c.expected.g, 1);
        EXPECT_NEAR(got.b, c.expected.b, 1);
        EXPECT_NEAR(got.a, c.expected.a, 1);
    }
}

// The composition the asset baker's pages were made with: a white fill
// "over" the outline, straight alpha, in floating point.
TEST(TwoTone, ComposesLikeTheFillOverTheOutlineForEveryCoveragePair) {
    // Three unequal channel values, so a mix-up between red, green and blue would show in the
    // results.
    const Color3B outline{34, 24, 16};
    int worst = 0;
    for (int fill = 0; fill < 256; ++fill) {
        for (int edge = 0; edge < 256; ++edge) {
            // Fill coverage travels in the red channel and outline coverage in alpha. Green and
            // blue are left at zero.
            const Color4B got = composeTwoTone(
                {static_cast<std::uint8_t>(fill), 0, 0, static_cast<std::uint8_t>(edge)}, outline);
            const double f = fill / 255.0, o = edge / 255.0;
            const double a = f + o * (1 - f);
            // Alpha has to match exactly, while the colour channels further down may be one level
            // off.
            EXPECT_EQ(got.a, std::lround(a * 255)) << fill << "," << edge;
            // With no coverage at all, the division by a below would be 0 / 0. The function has to
            // return fully transparent black for that pair.
            if (a == 0) {
                EXPECT_EQ(got, (Color4B{0, 0, 0, 0}));
                continue;
            }
            const std::uint8_t levels[3] = {outline.r, outline.g, outline.b};
            const std::uint8_t channels[3] = {got.r, got.g, got.b};
            for (int c = 0; c < 3; ++c) {
                // Dividing by the total coverage turns the weighted sum back into a straight
                // colour. For fill 128 and edge 255, a is 1 and red is 255 * 0.502 + 34 * 0.498,
                // about 145.
                const double want = (255 * f + levels[c] * o * (1 - f)) / a;
                worst = std::max(worst, static_cast<int>(std::lround(std::fabs(channels[c] - want))));
            }
        }
    }
    EXPECT_LE(worst, 1) << "integer rounding may take the other side of a tie";
    EXPECT_EQ(composeTwoTone({255, 0, 0, 255}, outline), (Color4B{255, 255, 255, 255})) << "fill wins";
    EXPECT_EQ(composeTwoTone({0, 0, 0, 230}, outline), (Color4B{34, 24, 16, 230})) << "outline alone";
}

TEST_F(RenderTest, SolidQuadsUseTheVertexColour) {
    DrawList list;
    // The rectangle is given as x, y, width and height, so it covers pixels 1 and 2 in both
    // directions. It is centred in the 4x4 target, which leaves the corner pixels untouched.
    addRect(list, nullptr, BlendMode::Alpha, {1, 1, 2, 2}, {10, 20, 30, 255});
    Image target;
    SoftwareRenderer{}.render(list, {4, 4, {0, 0}, 1.f}, kBlack, target);
    EXPECT_EQ(target.at(1, 1), (Color4B{10, 20, 30, 255}));
    EXPECT_EQ(target.at(2, 2), (Color4B{10, 20, 30, 255}));
    EXPECT_EQ(target.at(0, 0), kBlack);
    EXPECT_EQ(target.at(3, 3), kBlack);
}

TEST_F(RenderTest, HigherZDrawsLaterSoOverlapsBlendInZOrder) {
    writePicture("red.png", solidImage(4, 4, kRed));
    writePicture("blue.png", solidImage(4, 4, kBlue));
    auto scene = runScene(4, 4);
    auto red = spriteAt("red.png", {0, 0});
    auto blue = spriteAt("blue.png", {0, 0});
    red->setOpacity(128);
    blue->setOpacity(128);
    // Red is added first but has the higher z. Drawing in order of insertion would therefore put
    // blue on top and fail the first check.
    scene->addChild(red, 2);
    scene->addChild(blue, 1);

    Image shot;
    eng().renderScene(shot, kBlack);
    // Blue first (z 1), then half of red over it.
    EXPECT_EQ(shot.at(1, 1), (Color4B{128, 0, 64, 255}));

    // Changing the z of a child already in the scene has to reorder the next render. Red now comes
    // first at 128 and is halved to 64 by blue. The same image is passed again, so the earlier
    // picture must be cleared too.
    red->setLocalZOrder(0);
    eng().renderScene(shot, kBlack);
    EXPECT_EQ(shot.at(1, 1), (Color4B{64, 0, 128, 255}));
}

TEST_F(RenderTest, RotatedSpritePaintsItsBoundingBox) {
    writePicture("bar.png", solidImage(40, 16, kRed));
    auto scene = runScene(120, 120);
    for (const float degrees : {30.f, 90.f, -60.f, 200.f}) {
        SCOPED_TRACE(degrees);
        scene->removeAllChildren();
        // Anchored at a corner, so turning the wrong way would paint elsewhere.
        auto bar = spriteAt("bar.png", {60, 60});
        bar->setRotation(degrees);
        scene->addChild(bar);
        const Rect bounds = bar->boundingBox();

        Image shot;
        eng().renderScene(shot, kBlack);
        const PixelBox box = paintedBox(shot, kBlack);
        ASSERT_FALSE(box.empty());
        // A rotated edge can miss the centre of a pixel it touches, hence the tolerance of one.
        // Right and bottom are inclusive indices, so 1 is added to compare them with edges, and
        // 120 - y turns upward y into rows.
        EXPECT_NEAR(box.left, bounds.minX(), 1.0);
        EXPECT_NEAR(box.right + 1, bounds.maxX(), 1.0);
        EXPECT_NEAR(box.top, 120 - bounds.maxY(), 1.0);
        EXPECT_NEAR(box.bottom + 1, 120 - bounds.minY(), 1.0);
        // The centre of the bar is painted.
        const Vec2 centre = bar->convertToWorldSpace({20, 8});
        // (20, 8) is the middle of the 40x16 bar in its own space. Rows run from 0 to 119, so a
        // point at height y lies in row 119 - y.
        EXPECT_EQ(shot.at(static_cast<int>(centre.x), 119 - static_cast<int>(centre.y)), kRed);
    }
}

TEST_F(RenderTest, TrianglesAndNeighbouringQuadsCoverEachPixelExactlyOnce) {
    // Half-transparent shapes whose shared edges run exactly through pixel
    // centres: a pixel painted twice would be brighter than the rest, a gap
    // would stay black.
    DrawList list;
    // One coat over black gives 128. A second coat would give 128 + 128 * 0.498, about 192, which
    // is easy to tell from a single one.
    const Color4B half{255, 255, 255, 128};
    // Its diagonal (1,1)-(11,11) crosses the centres of pixels with col + row = 39.
    addRect(list, nullptr, BlendMode::Alpha, {1, 1, 10, 10}, half);
    // Turned 45 degrees: both triangles meet along x = 20.5, a column of centres.
    const Vertex diamond[4] = {vertexAt(20.5f, 12.5f, half), vertexAt(30.5f, 22.5f, half),
                               vertexAt(20.5f, 32.5f, half), vertexAt(10.5f, 22.5f, half)};
    list.addQuad(nullptr, BlendMode::Alpha, diamond);
    // A row of quads meeting at x = 44, 47.5, 51, 54.5.
    for (int i = 0; i < 5; ++i) {
        // Seams at 47.5 and 54.5 run through pixel centres, while those at 44 and 51 fall between
        // pixels, so both kinds of shared edge are tried.
        const float left = 40.5f + 3.5f * static_cast<float>(i);
        addRect(list, nullptr, BlendMode::Alpha, {left, 5.5f, 3.5f, 30.f}, half);
    }
    Image target;
    SoftwareRenderer{}.render(list, {64, 40, {0, 0}, 1.f}, kBlack, target);

    // Collecting the distinct colours of the whole target catches a double-painted pixel wherever
    // it lies. It can't reveal a gap, since black is expected anyway, so the loops below check the
    // seams themselves.
    std::set<std::tuple<int, int, int, int>> colours;
    for (int y = 0; y < target.height; ++y)
        for (int x = 0; x < target.width; ++x) {
            const Color4B c = target.at(x, y);
            colours.insert({c.r, c.g, c.b, c.a});
        }
    EXPECT_EQ(colours, (std::set<std::tuple<int, int, int, int>>{{0, 0, 0, 255}, {128, 128, 128, 255}}));
    // Every centre on the square's diagonal is painted (once).
    for (int col = 1; col <= 10; ++col) EXPECT_EQ(target.at(col, 39 - col).r, 128) << col;
    EXPECT_EQ(target.at(20, 22).r, 128);
    // The row is one unbroken band over the centres 40.5 to 57.5.
    for (int x = 40; x <= 57; ++x) EXPECT_EQ(target.at(x, 20).r, 128) << x;
    // The band spans x from 40.5 to 58. Its left edge lies on the centre of column 40, which
    // counts as inside, and the last centre before 58 is 57.5, so columns 39 and 58 stay black.
    EXPECT_EQ(target.at(39, 20).r, 0);
    EXPECT_EQ(target.at(58, 20).r, 0);
}

TEST_F(RenderTest, CaptureWritesAReadablePictureAfterTheFrame) {
    writePicture("red.png", solidImage(4, 4, kRed));
    auto scene = runScene(16, 8);
    scene->addChild(spriteAt("red.png", {0, 0}));

    for (const auto& [name, format] :
         {std::pair{"shot.png", ImageFormat::Png}, {"shot.jpg", ImageFormat::Jpeg}}) {
        SCOPED_TRACE(name);
        int calls = 0;
        bool ok = false;
        std::string written;
        // The callback runs inside the frame() call below, while these locals are still alive.
        // Counting the calls would also expose a callback that fires twice.
        captureScreen(name, format, [&](bool success, const std::string& fullPath) {
            ++calls;
            ok = success;
            written = fullPath;
        });
        EXPECT_EQ(calls, 0) << "the capture waits for the frame to finish";
        eng().director().frame(1.0 / 60);
        ASSERT_EQ(calls, 1);
        ASSERT_TRUE(ok);
        EXPECT_EQ(written, eng().files().writableDir() + name);

        // The picture is read back and decoded, so a callback that reports success for an empty or
        // broken file still fails the test.
        const auto bytes = eng().files().readBytes(written);
        ASSERT_TRUE(bytes);
        Image picture;
        ASSERT_TRUE(decodeImage(*bytes, picture));
        EXPECT_EQ(picture.width, 16);
        EXPECT_EQ(picture.height, 8);
        // Bottom-left corner is red, top-right is the black background.
        EXPECT_NEAR(picture.at(1, 6).r, 255, 8);
        // The tolerance of 8 leaves room for JPEG loss. Both sample points also keep away from the
        // sprite's edges at x = 4 and row 4, where compression blurs the colours most.
        EXPECT_NEAR(picture.at(1, 6).g, 0, 8);
        EXPECT_NEAR(picture.at(14, 1).r, 0, 8);
    }
}

TEST_F(RenderTest, CaptureIntoAnUnwritablePlaceReportsFailure) {
    runScene(8, 8);
    bool called = false;
    // Starts as true so that a callback reporting failure has to change it. The separate flag
    // tells a reported failure from a callback that did not run.
    bool ok = true;
    captureScreen("no/such/dir/shot.png", ImageFormat::Png, [&](bool success, const std::string&) {
        called = true;
        ok = success;
    });
    eng().director().frame(1.0 / 60);
    EXPECT_TRUE(called);
    EXPECT_FALSE(ok);
}

}  // namespace
}  // namespace px::test
