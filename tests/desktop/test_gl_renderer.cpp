// The GL renderer against the software renderer: the same draw lists must
// give the same pictures (within rounding), with one draw call per batch
// and each texture uploaded once. Needs a display (Xvfb in CI); without one
// the tests are skipped.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>

#include "gl/gl_renderer.h"
#include "gl_test_support.h"
#include "px/render.h"
#include "px/texture.h"
#include "sdl/sdl_window.h"

namespace {

using px::BlendMode;
using px::Color4B;
using px::DrawList;
using px::Image;
using px::Texture;
using px::Vertex;
using px::Viewport;

px::sdl::WindowOptions hiddenWindow() {
    px::sdl::WindowOptions options;
    options.width = 64;
    options.height = 64;
    options.hidden = true;
    options.vsync = false;
    return options;
}

class GlRendererTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        std::string error;
        window_ = px::sdl::Window::create(hiddenWindow(), error).release();
        if (!window_) skipReason_ = new std::string("no GL window: " + error);
    }
    static void TearDownTestSuite() {
        delete window_;
        window_ = nullptr;
        delete skipReason_;
        skipReason_ = nullptr;
    }
    void SetUp() override {
        if (!window_) GTEST_SKIP() << *skipReason_;
    }

    px::gl::Renderer& gl() { return window_->renderer(); }

    // Both renderers draw the list; the pictures are returned for checks.
    void renderBoth(const DrawList& list, const Viewport& viewport, Color4B clear, Image& gpu, Image& cpu) {
        ASSERT_TRUE(gl().renderToImage(list, viewport, clear, gpu));
        px::SoftwareRenderer{}.render(list, viewport, clear, cpu);
    }

    static px::sdl::Window* window_;
    static std::string* skipReason_;
};

px::sdl::Window* GlRendererTest::window_ = nullptr;
std::string* GlRendererTest::skipReason_ = nullptr;

// A 4x4 picture with a different colour and alpha in every texel, so wrong
// orientation, filtering or alpha handling all show.
Image patternImage() {
    Image image;
    image.width = 4;
    image.height = 4;
    image.rgba.resize(64);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            image.set(x, y,
                      Color4B{static_cast<std::uint8_t>(40 + 60 * x), static_cast<std::uint8_t>(30 + 70 * y),
                              static_cast<std::uint8_t>(200 - 40 * x),
                              static_cast<std::uint8_t>(255 - 50 * ((x + y) % 4))});
        }
    }
    return image;
}

// A 4x4 two-tone glyph page: fill coverage grows to the right, outline
// coverage downwards, so a swapped channel or a wrong composition shows.
Texture twoTonePattern() {
    Image image;
    image.width = 4;
    image.height = 4;
    image.format = px::PixelFormat::GreyAlpha8;
    image.rgba.resize(32);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            image.set(x, y,
                      Color4B{static_cast<std::uint8_t>(85 * x), 0, 0, static_cast<std::uint8_t>(85 * y)});
    Texture page("two-tone", std::move(image), false);
    page.setTwoTone({34, 24, 16});
    return page;
}

// Quad corners in the order the draw list wants: BL, BR, TR, TL; the
// rectangle is rotated by `degrees` about its centre.
void addRect(DrawList& list, const Texture* texture, BlendMode blend, float x, float y, float w, float h,
             Color4B color, float degrees = 0, Color4B topColor = {0, 0, 0, 0}) {
    const float cx = x + w / 2, cy = y + h / 2;
    const float c = std::cos(degrees * 3.14159265f / 180.f), s = std::sin(degrees * 3.14159265f / 180.f);
    const float corners[4][2] = {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
    const float uv[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    const bool gradient = topColor.a != 0;
    Vertex quad[4];
    for (int i = 0; i < 4; ++i) {
        const float dx = corners[i][0] - cx, dy = corners[i][1] - cy;
        quad[i] = Vertex{cx + dx * c - dy * s, cy + dx * s + dy * c, uv[i][0], uv[i][1],
                         gradient && i >= 2 ? topColor : color};
    }
    list.addQuad(texture, blend, quad);
}

Viewport viewportOf(int w, int h, float scale = 1.f, px::Vec2 origin = {}) {
    Viewport v;
    v.pixelWidth = w;
    v.pixelHeight = h;
    v.scale = scale;
    v.visibleOrigin = origin;
    return v;
}

TEST_F(GlRendererTest, DrawsTheSamePicturesAsTheSoftwareRenderer) {
    const Texture pattern("pattern", patternImage(), false);
    const Texture glyphs = twoTonePattern();
    struct Case {
        const char* name;
        void (*build)(DrawList&, const Texture&, const Texture&);
        Viewport viewport;
    };
    const Case cases[] = {
        {"solid colours blended over each other",
         [](DrawList& l, const Texture&, const Texture&) {
             addRect(l, nullptr, BlendMode::Alpha, 4, 4, 50, 30, {200, 40, 40, 255});
             addRect(l, nullptr, BlendMode::Alpha, 20, 14, 50, 40, {40, 60, 220, 128});
             addRect(l, nullptr, BlendMode::Alpha, 30, 2, 20, 60, {250, 250, 250, 30});
         },
         viewportOf(80, 64)},
        {"additive over alpha",
         [](DrawList& l, const Texture& t, const Texture&) {
             addRect(l, nullptr, BlendMode::Alpha, 0, 0, 80, 64, {30, 60, 90, 255});
             addRect(l, &t, BlendMode::Additive, 10, 10, 40, 40, {255, 255, 255, 200});
             addRect(l, nullptr, BlendMode::Additive, 30, 20, 40, 30, {200, 100, 50, 150});
         },
         viewportOf(80, 64)},
        {"a texture magnified with filtering, tinted and half transparent",
         [](DrawList& l, const Texture& t, const Texture&) {
             addRect(l, nullptr, BlendMode::Alpha, 0, 0, 96, 96, {90, 90, 90, 255});
             addRect(l, &t, BlendMode::Alpha, 8, 8, 70, 70, {255, 180, 120, 160});
         },
         viewportOf(96, 96)},
        {"rotated quads and a vertex-colour gradient",
         [](DrawList& l, const Texture& t, const Texture&) {
             addRect(l, &t, BlendMode::Alpha, 20, 20, 40, 30, {255, 255, 255, 255}, 30);
             addRect(l, nullptr, BlendMode::Alpha, 5, 60, 70, 25, {255, 0, 0, 255}, -12, {0, 0, 255, 180});
         },
         viewportOf(90, 96)},
        {"a scaled viewport with an origin, quads half off screen",
         [](DrawList& l, const Texture& t, const Texture&) {
             addRect(l, &t, BlendMode::Alpha, 90, 90, 60, 60, {255, 255, 255, 255});
             addRect(l, nullptr, BlendMode::Alpha, 60, 130, 200, 20, {20, 200, 20, 220});
         },
         viewportOf(70, 50, 0.625f, {80, 100})},
        {"a two-tone glyph page magnified and tinted, between plain textures",
         [](DrawList& l, const Texture& t, const Texture& glyphs) {
             addRect(l, nullptr, BlendMode::Alpha, 0, 0, 96, 96, {60, 140, 200, 255});
             addRect(l, &glyphs, BlendMode::Alpha, 4, 4, 60, 60, {255, 255, 255, 255});
             addRect(l, &t, BlendMode::Alpha, 60, 60, 30, 30, {255, 255, 255, 255});
             addRect(l, &glyphs, BlendMode::Alpha, 40, 30, 50, 50, {255, 220, 0, 200});
         },
         viewportOf(96, 96)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DrawList list;
        c.build(list, pattern, glyphs);
        Image gpu, cpu;
        renderBoth(list, c.viewport, {0, 0, 0, 255}, gpu, cpu);
        const px::test::ImageDifference diff = px::test::compareImages(gpu, cpu);
        EXPECT_TRUE(diff.sameSize);
        // Filtering and blending round differently on the GPU by a step or
        // two; a wrong blend, flip or offset is off by far more.
        EXPECT_LE(diff.maxChannel, 3) << "at " << diff.worstX << "," << diff.worstY;
        EXPECT_LT(diff.meanChannel, 0.3);
        EXPECT_GT(px::test::countDistinct(cpu), 1u) << "the case draws nothing";
    }
}

TEST_F(GlRendererTest, ClearsToTheGivenColourAndKeepsRowZeroAtTheTop) {
    DrawList list;
    // A red band along the top of the canvas only.
    addRect(list, nullptr, BlendMode::Alpha, 0, 54, 64, 10, {255, 0, 0, 255});
    Image gpu;
    ASSERT_TRUE(gl().renderToImage(list, viewportOf(64, 64), {0, 0, 255, 255}, gpu));
    EXPECT_EQ(gpu.at(10, 2), (Color4B{255, 0, 0, 255}));
    EXPECT_EQ(gpu.at(10, 60), (Color4B{0, 0, 255, 255}));
}

TEST_F(GlRendererTest, AnRgbTargetReadsBackOpaqueWithTheSameColours) {
    DrawList list;
    addRect(list, nullptr, BlendMode::Alpha, 0, 0, 32, 64, {255, 0, 0, 128});
    Image rgba, rgb;
    // Cleared to a transparent blue: only a target with alpha keeps the 0.
    ASSERT_TRUE(gl().renderToImage(list, viewportOf(64, 64), {0, 0, 255, 0}, rgba));
    ASSERT_TRUE(
        gl().renderToImage(list, viewportOf(64, 64), {0, 0, 255, 0}, rgb, px::gl::Renderer::Target::Rgb));
    ASSERT_EQ(rgba.at(48, 32).a, 0);
    for (const auto& [x, y] : {std::pair{16, 32}, std::pair{48, 32}}) {
        const Color4B a = rgba.at(x, y), b = rgb.at(x, y);
        EXPECT_EQ(b, (Color4B{a.r, a.g, a.b, 255})) << "at " << x << "," << y;
    }
}

TEST_F(GlRendererTest, DrawsOneCallPerBatchAndSplitsOnlyBatchesPastTheIndexRange) {
    const Texture a("a", patternImage(), false);
    const Texture b("b", patternImage(), false);
    DrawList list;
    addRect(list, &a, BlendMode::Alpha, 0, 0, 10, 10, {255, 255, 255, 255});
    addRect(list, &a, BlendMode::Alpha, 10, 0, 10, 10, {255, 255, 255, 255});
    addRect(list, &b, BlendMode::Alpha, 20, 0, 10, 10, {255, 255, 255, 255});
    addRect(list, &b, BlendMode::Additive, 30, 0, 10, 10, {255, 255, 255, 255});
    addRect(list, nullptr, BlendMode::Alpha, 40, 0, 10, 10, {255, 255, 255, 255});
    ASSERT_EQ(list.batches().size(), 4u);
    Image gpu;
    ASSERT_TRUE(gl().renderToImage(list, viewportOf(64, 16), {0, 0, 0, 255}, gpu));
    EXPECT_EQ(gl().lastFrame().drawCalls, 4u);
    EXPECT_EQ(gl().lastFrame().quads, 5u);

    // 20000 quads of one texture are one batch, but 16-bit indices reach
    // 16384 quads per call.
    DrawList big;
    for (int i = 0; i < 20000; ++i)
        addRect(big, &a, BlendMode::Alpha, static_cast<float>(i % 60), 0, 1, 1, {255, 255, 255, 255});
    ASSERT_EQ(big.batches().size(), 1u);
    ASSERT_TRUE(gl().renderToImage(big, viewportOf(64, 16), {0, 0, 0, 255}, gpu));
    EXPECT_EQ(gl().lastFrame().drawCalls, 2u);
    EXPECT_EQ(gl().lastFrame().quads, 20000u);
    // The last quads (past the split) were drawn too.
    Image cpu;
    px::SoftwareRenderer{}.render(big, viewportOf(64, 16), {0, 0, 0, 255}, cpu);
    EXPECT_LE(px::test::compareImages(gpu, cpu).maxChannel, 6);
}

TEST_F(GlRendererTest, UploadsEachTextureOnceAndAgainOnlyForANewTexture) {
    auto first = std::make_unique<Texture>("first", patternImage(), false);
    DrawList list;
    addRect(list, first.get(), BlendMode::Alpha, 0, 0, 16, 16, {255, 255, 255, 255});
    Image out;
    ASSERT_TRUE(gl().renderToImage(list, viewportOf(16, 16), {0, 0, 0, 255}, out));
    EXPECT_EQ(gl().lastFrame().textureUploads, 1u);
    EXPECT_NE(first->gpuHandle, 0u);
    ASSERT_TRUE(gl().renderToImage(list, viewportOf(16, 16), {0, 0, 0, 255}, out));
    EXPECT_EQ(gl().lastFrame().textureUploads, 0u);

    // A texture whose handle names a slot that holds another texture (as
    // after a slot was reused) is uploaded for itself, not drawn with the
    // other one's pixels.
    Image green;
    green.width = green.height = 1;
    green.rgba = {0, 255, 0, 255};
    Texture impostor("impostor", green, false);
    impostor.gpuHandle = first->gpuHandle;
    DrawList other;
    addRect(other, &impostor, BlendMode::Alpha, 0, 0, 16, 16, {255, 255, 255, 255});
    ASSERT_TRUE(gl().renderToImage(other, viewportOf(16, 16), {0, 0, 0, 255}, out));
    EXPECT_EQ(gl().lastFrame().textureUploads, 1u);
    EXPECT_EQ(out.at(8, 8), (Color4B{0, 255, 0, 255}));
}

TEST_F(GlRendererTest, APictureDrawnIntoInPlaceIsUploadedAgainOncePerChange) {
    const auto atlas = std::make_shared<Texture>("atlas", patternImage(), false);
    DrawList list;
    addRect(list, atlas.get(), BlendMode::Alpha, 0, 0, 16, 16, {255, 255, 255, 255});
    Image out;
    gl().preload(*atlas);
    ASSERT_TRUE(gl().renderToImage(list, viewportOf(16, 16), {0, 0, 0, 255}, out));
    EXPECT_EQ(gl().lastFrame().textureUploads, 0u) << "uploaded ahead by preload";

    for (std::size_t i = 0; i < atlas->editImage()->rgba.size(); i += 4) {
        atlas->editImage()->rgba[i] = 0;
        atlas->editImage()->rgba[i + 1] = 0;
        atlas->editImage()->rgba[i + 2] = 255;
        atlas->editImage()->rgba[i + 3] = 255;
    }
    atlas->markChanged();
    ASSERT_TRUE(gl().renderToImage(list, viewportOf(16, 16), {0, 0, 0, 255}, out));
    EXPECT_EQ(gl().lastFrame().textureUploads, 1u);
    EXPECT_EQ(out.at(8, 8), (Color4B{0, 0, 255, 255})) << "drawn with the new pixels";
    ASSERT_TRUE(gl().renderToImage(list, viewportOf(16, 16), {0, 0, 0, 255}, out));
    EXPECT_EQ(gl().lastFrame().textureUploads, 0u);
}

TEST_F(GlRendererTest, ATextureThatIsGoneLeavesTheGpuWithinASecond) {
    auto shown = std::make_shared<Texture>("shown", patternImage(), false);
    const Texture kept("kept", patternImage(), false);  // not shared: only the idle rule frees it
    DrawList list;
    addRect(list, shown.get(), BlendMode::Alpha, 0, 0, 8, 16, {255, 255, 255, 255});
    addRect(list, &kept, BlendMode::Alpha, 8, 0, 8, 16, {255, 255, 255, 255});
    Image out;
    ASSERT_TRUE(gl().renderToImage(list, viewportOf(16, 16), {0, 0, 0, 255}, out));
    // A second of frames first lets textures the other tests dropped go.
    const DrawList empty;
    for (int i = 0; i < 60; ++i) gl().render(empty, viewportOf(16, 16), {0, 0, 0, 255});
    const std::size_t resident = gl().residentTextures();
    ASSERT_GE(resident, 2u);

    shown.reset();
    for (int i = 0; i < 60; ++i) gl().render(empty, viewportOf(16, 16), {0, 0, 0, 255});
    EXPECT_EQ(gl().residentTextures(), resident - 1) << "the dropped one is freed, the other waits";
}

// The fallback for drivers without ES 2: the same shaders on a 3.3 core
// context must draw the same picture.
TEST(GlCoreProfile, DrawsLikeTheSoftwareRenderer) {
    px::sdl::WindowOptions options = hiddenWindow();
    options.tryEs2 = false;
    std::string error;
    auto window = px::sdl::Window::create(options, error);
    if (!window) GTEST_SKIP() << "no 3.3 core context here: " << error;
    ASSERT_EQ(window->renderer().flavor(), px::gl::Flavor::Core33);
    const Texture pattern("pattern", patternImage(), false);
    const Texture glyphs = twoTonePattern();
    DrawList list;
    addRect(list, nullptr, BlendMode::Alpha, 0, 0, 64, 64, {30, 60, 90, 255});
    addRect(list, &pattern, BlendMode::Alpha, 6, 6, 44, 44, {255, 200, 150, 200}, 20);
    addRect(list, nullptr, BlendMode::Additive, 20, 30, 40, 20, {200, 100, 50, 150});
    addRect(list, &glyphs, BlendMode::Alpha, 30, 2, 32, 32, {255, 255, 255, 255});
    Image gpu, cpu;
    ASSERT_TRUE(window->renderer().renderToImage(list, viewportOf(64, 64), {0, 0, 0, 255}, gpu));
    px::SoftwareRenderer{}.render(list, viewportOf(64, 64), {0, 0, 0, 255}, cpu);
    const px::test::ImageDifference diff = px::test::compareImages(gpu, cpu);
    // The core rasteriser may give a pixel centre lying on a rotated edge to
    // the other side; colours, blending and filtering must still agree.
    EXPECT_LT(diff.meanChannel, 0.3);
    EXPECT_LE(diff.overThreshold * 64 * 64, 2.0) << "at " << diff.worstX << "," << diff.worstY;
    EXPECT_EQ(window->renderer().lastFrame().drawCalls, 4u);
}

}  // namespace
