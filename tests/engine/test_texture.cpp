// Texture cache, placeholders and sprite-sheet loading.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "render_test_support.h"

namespace px::test {
namespace {

// Writes small pictures and plists into an engine's asset folder, loads them through the texture
// and sprite frame caches, and checks what comes out. A cache lookup gives a shared texture whose
// size is known at once, while its pixels are decoded when image() is first asked for, or earlier
// if a prefetch gets there. Failures come back as magenta and white checkers with a line in the
// log, not as null textures. The decode counter belongs to the Texture class and not to one
// picture, so tests read it first and compare against that start.
class TextureTest : public EngineWithAssets {};

struct SheetFormat {
    int format;
};

// The same body runs once for each plist format, so both have to yield identical frames.
class SpriteSheetFormats : public EngineWithAssets, public ::testing::WithParamInterface<SheetFormat> {};

TEST_P(SpriteSheetFormats, ReadsPlainRotatedAndTrimmedFramesWithTheTextureNextToThePlist) {
    SCOPED_TRACE(::testing::Message() << "plist format " << GetParam().format);
    writePicture("sheets/sheet.png", sheetImage());
    writeText("sheets/ui.plist", sheetPlist(GetParam().format));
    SpriteFrameCache& frames = eng().spriteFrames();

    ASSERT_TRUE(frames.addSpriteFramesWithFile("sheets/ui.plist"));
    EXPECT_TRUE(frames.isLoaded("sheets/ui.plist"));
    ASSERT_EQ(frames.size(), 3u);

    const SpriteFramePtr plain = frames.frame("plain.png");
    ASSERT_TRUE(plain);
    // The key carries the plist's own folder, so the picture is looked up beside the plist and not
    // at the asset root.
    EXPECT_EQ(plain->texture->key(), "sheets/sheet.png");
    EXPECT_FALSE(plain->texture->isPlaceholder());
    EXPECT_EQ(plain->rect, Rect(0, 0, 2, 2));
    EXPECT_FALSE(plain->rotated);
    EXPECT_EQ(plain->sourceSize, Size(2, 2));

    const SpriteFramePtr rot = frames.frame("rot.png");
    ASSERT_TRUE(rot);
    EXPECT_TRUE(rot->rotated);
    // The rect keeps the upright size, 3 x 2. In the sheet the frame lies on its side and spans x
    // 2 to 4, which is why the next frame can start at x 4.
    EXPECT_EQ(rot->rect, Rect(2, 0, 3, 2));
    EXPECT_EQ(rot->sourceSize, Size(3, 2));

    const SpriteFramePtr trim = frames.frame("trim.png");
    ASSERT_TRUE(trim);
    EXPECT_EQ(trim->rect, Rect(4, 0, 2, 2));
    // The rect covers just the 2 x 2 stored pixels; the offset places them within the untrimmed 6
    // x 6 source.
    EXPECT_EQ(trim->offset, Vec2(1, -1));
    EXPECT_EQ(trim->sourceSize, Size(6, 6));
    // Compares pointers: frames of one sheet share a single texture.
    EXPECT_EQ(plain->texture, trim->texture);
}

// The lambda names the runs format2 and format3. Test names must be unique and may hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Formats, SpriteSheetFormats, ::testing::Values(SheetFormat{2}, SheetFormat{3}),
                         [](const auto& info) { return "format" + std::to_string(info.param.format); });

TEST_F(TextureTest, LoadingASheetTwiceIsANoOpAndRemovingItDropsOnlyItsFrames) {
    writePicture("sheet.png", sheetImage());
    writeText("a.plist", sheetPlist(2));
    // A second sheet on the same picture, with one frame that gives nothing but its rect: no
    // offset, rotation or source size.
    writeText("b.plist",
              "<plist><dict><key>frames</key><dict><key>other.png</key><dict>"
              "<key>frame</key><string>{{0,0},{1,1}}</string></dict></dict>"
              "<key>metadata</key><dict><key>textureFileName</key><string>sheet.png</string></dict>"
              "</dict></plist>");
    SpriteFrameCache& frames = eng().spriteFrames();
    ASSERT_TRUE(frames.addSpriteFramesWithFile("a.plist"));
    ASSERT_TRUE(frames.addSpriteFramesWithFile("b.plist"));
    const SpriteFramePtr before = frames.frame("plain.png");

    // A repeated load still reports success. The count stays at 3 frames from a.plist plus 1 from
    // b.plist.
    EXPECT_TRUE(frames.addSpriteFramesWithFile("a.plist"));
    EXPECT_EQ(frames.size(), 4u);
    EXPECT_EQ(frames.frame("plain.png"), before) << "a second load must not replace frames";
    // Without a source size the frame is untrimmed: its stored size.
    EXPECT_EQ(frames.frame("other.png")->sourceSize, Size(1, 1));

    // Removal also clears the loaded mark. The frame from b.plist stays although both sheets use
    // the same picture.
    frames.removeSpriteFramesFromFile("a.plist");
    EXPECT_FALSE(frames.isLoaded("a.plist"));
    EXPECT_EQ(frames.frame("plain.png"), nullptr);
    EXPECT_EQ(frames.frame("rot.png"), nullptr);
    EXPECT_NE(frames.frame("other.png"), nullptr);
    EXPECT_EQ(frames.size(), 1u);
}

TEST_F(TextureTest, UnknownFrameGivesAVisiblePlaceholderAndOneLogLine) {
    SpriteFrameCache& frames = eng().spriteFrames();
    EXPECT_EQ(frames.frame("nope.png"), nullptr);

    const SpriteFramePtr first = frames.frameOrPlaceholder("nope.png");
    // Asking again must not log again: the plain lookup above and both placeholder requests leave
    // one line in all.
    const SpriteFramePtr second = frames.frameOrPlaceholder("nope.png");
    ASSERT_TRUE(first && second);
    EXPECT_TRUE(first->placeholder);
    ASSERT_TRUE(first->texture);
    EXPECT_EQ(first->sourceSize, Size(64, 64));
    EXPECT_EQ(first->texture->image().at(0, 0), (Color4B{255, 0, 255, 255}));
    EXPECT_EQ(logLinesMentioning("nope.png"), 1);
    EXPECT_EQ(frames.frame("nope.png"), nullptr) << "a placeholder is not a loaded frame";
}

TEST_F(TextureTest, BrokenOrMissingSheetsFailSoftly) {
    // Cut off after the first key, so the file exists but does not parse. It must not be marked as
    // loaded.
    writeText("broken.plist", "<plist><dict><key>frames</key>");
    writeText("nopic.plist", sheetPlist(2, "gone.png"));
    SpriteFrameCache& frames = eng().spriteFrames();

    EXPECT_FALSE(frames.addSpriteFramesWithFile("missing.plist"));
    EXPECT_FALSE(frames.addSpriteFramesWithFile("broken.plist"));
    EXPECT_FALSE(frames.isLoaded("broken.plist"));
    EXPECT_EQ(logLinesMentioning("missing.plist"), 1);
    EXPECT_EQ(logLinesMentioning("broken.plist"), 1);

    // A sheet whose picture is missing still names its frames, as placeholders.
    ASSERT_TRUE(frames.addSpriteFramesWithFile("nopic.plist"));
    const SpriteFramePtr trim = frames.frame("trim.png");
    ASSERT_TRUE(trim);
    EXPECT_TRUE(trim->placeholder);
    // The size comes from the plist, not from the 64 x 64 checker, so layout built on the frame is
    // the same with or without its picture.
    EXPECT_EQ(trim->sourceSize, Size(6, 6));
    // Three frames refer to the lost picture, yet it is reported once.
    EXPECT_EQ(logLinesMentioning("gone.png"), 1);
}

TEST_F(TextureTest, CacheLoadsOnceAndRemoveOnlyDropsTheCachesReference) {
    writePicture("red.png", solidImage(3, 2, kRed));
    TextureCache& textures = eng().textures();

    const TexturePtr first = textures.get("red.png");
    ASSERT_FALSE(first->isPlaceholder());
    EXPECT_EQ(first->width(), 3);
    EXPECT_EQ(first->height(), 2);
    EXPECT_EQ(first->image().at(2, 1), kRed);

    // Served from memory: the file is no longer needed.
    std::filesystem::remove(path("red.png"));
    // Pointer equality shows that this is the cached object and not a fresh load that fell back to
    // a checker.
    EXPECT_EQ(textures.get("red.png"), first);

    auto sprite = Sprite::create("red.png");
    // A weak pointer counts the owners without being one, so the use count below is exact.
    std::weak_ptr<Texture> watch = first;
    textures.remove("red.png");
    EXPECT_FALSE(textures.contains("red.png"));
    EXPECT_FALSE(watch.expired()) << "the sprite still shows it";
    EXPECT_EQ(sprite->spriteFrame()->texture.get(), first.get());
    sprite.reset();
    // remove() gave up the cache's reference and reset() the sprite's. A count above 1 would mean
    // that something else still holds the texture.
    EXPECT_EQ(watch.use_count(), 1);  // only `first` now
}

TEST_F(TextureTest, MissingOrCorruptPicturesBecomeCheckersWithOneLogLineEach) {
    writeText("corrupt.png", "this is not a picture");
    TextureCache& textures = eng().textures();
    // One file does not exist and the other has no readable header. Both end as the same 64 x 64
    // checker, since neither offers a size to keep.
    for (const char* name : {"absent.png", "corrupt.png"}) {
        SCOPED_TRACE(name);
        const TexturePtr a = textures.get(name);
        const TexturePtr b = textures.get(name);
        ASSERT_TRUE(a);
        EXPECT_TRUE(a->isPlaceholder());
        EXPECT_EQ(a->width(), 64);
        EXPECT_EQ(a->height(), 64);
        // Magenta and white cells, so the gap is plain to see.
        EXPECT_EQ(a->image().at(0, 0), (Color4B{255, 0, 255, 255}));
        // Cells are 8 pixels wide: x 8 is in the second cell of the top row, and (8, 8) is one
        // step along the diagonal, where the colour is magenta again.
        EXPECT_EQ(a->image().at(8, 0), (Color4B{255, 255, 255, 255}));
        EXPECT_EQ(a->image().at(8, 8), (Color4B{255, 0, 255, 255}));
        // Dropping the entry forces a new attempt, which fails again. The log must still hold one
        // line, so the memory of what was reported outlives the cache entry.
        textures.remove(name);
        textures.get(name);
        EXPECT_EQ(logLinesMentioning(name), 1);
        // The checker is itself cached, so the second request gave the same texture.
        EXPECT_EQ(a, b);
    }
}

TEST_F(TextureTest, PngRoundTripsAndJpegDropsAlpha) {
    Image image = solidImage(4, 3, {10, 200, 30, 128});
    // The last pixel has colour but zero alpha. It survives only if nothing along the way
    // multiplies colour by alpha or clears transparent pixels.
    image.set(3, 2, {250, 250, 250, 0});
    ASSERT_TRUE(writePng(path("round.png"), image));
    const auto bytes = eng().files().readBytes("round.png");
    ASSERT_TRUE(bytes);
    Image back;
    ASSERT_TRUE(decodeImage(*bytes, back));
    EXPECT_EQ(back.width, 4);
    EXPECT_EQ(back.height, 3);
    EXPECT_EQ(back.rgba, image.rgba);

    ASSERT_TRUE(writeJpeg(path("round.jpg"), solidImage(8, 8, {200, 40, 40, 100})));
    Image jpeg;
    ASSERT_TRUE(decodeImage(*eng().files().readBytes("round.jpg"), jpeg));
    EXPECT_EQ(jpeg.width, 8);
    EXPECT_EQ(jpeg.at(4, 4).a, 255);
    // JPEG is lossy, so the colour only has to come close; the alpha of 100 is lost and reads as
    // 255.
    EXPECT_NEAR(jpeg.at(4, 4).r, 200, 6);

    // Writing reports failure for a folder that does not exist, and for an image without pixels.
    EXPECT_FALSE(writePng(path("no/such/dir/x.png"), image));
    EXPECT_FALSE(writePng(path("empty.png"), Image{}));
    Image junk;
    EXPECT_FALSE(decodeImage({1, 2, 3}, junk));
}

TEST_F(TextureTest, PicturesDecodeOnFirstUseAndAgainAfterTheirPixelsAreReleased) {
    writePicture("sheets/sheet.png", sheetImage());
    writeText("sheets/ui.plist", sheetPlist(2));
    const std::uint64_t before = Texture::decodeCount();

    ASSERT_TRUE(eng().spriteFrames().addSpriteFramesWithFile("sheets/ui.plist"));
    const TexturePtr sheet = eng().spriteFrames().frame("plain.png")->texture;
    EXPECT_EQ(Texture::decodeCount(), before) << "registering frames must not decode the sheet";
    // The frames have their texture by now, but only the header has been read.
    EXPECT_FALSE(sheet->isDecoded());
    EXPECT_EQ(sheet->width(), sheetImage().width) << "the size comes from the header";
    EXPECT_EQ(sheet->height(), sheetImage().height);

    const Color4B first = sheet->image().at(0, 0);
    EXPECT_EQ(first, sheetImage().at(0, 0));
    sheet->image();
    EXPECT_EQ(Texture::decodeCount(), before + 1) << "decoded once, then kept";

    // True means that the pixels were let go and can be made again. The next image() call costs
    // one more decode, hence before + 2.
    EXPECT_TRUE(sheet->releaseImage());
    EXPECT_FALSE(sheet->isDecoded());
    EXPECT_EQ(sheet->image().at(0, 0), first) << "decoded again from the file's bytes";
    EXPECT_EQ(Texture::decodeCount(), before + 2);

    // Pictures made in memory (font atlases, render results) have no file to come back from.
    const TexturePtr made = eng().textures().add("made", solidImage(2, 2, kRed));
    // False means that nothing was released, and the pixels stay readable.
    EXPECT_FALSE(made->releaseImage());
    EXPECT_EQ(made->image().at(1, 1), kRed);
}

TEST_F(TextureTest, APictureWhoseBodyDoesNotDecodeBecomesACheckerOfItsHeaderSize) {
    writePicture("whole.png", solidImage(20, 10, kRed));
    std::ifstream in(path("whole.png"), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A PNG opens with an 8-byte signature and a 25-byte IHDR chunk that holds the size. Of the 40
    // bytes, 7 are left for the next chunk, too few even for its length and type.
    writeText("cut.png", bytes.substr(0, 40));  // the header survives, the pixels do not

    const TexturePtr cut = eng().textures().get("cut.png");
    EXPECT_FALSE(cut->isPlaceholder()) << "not known until it is decoded";
    EXPECT_EQ(cut->image().at(0, 0), (Color4B{255, 0, 255, 255}));
    EXPECT_TRUE(cut->isPlaceholder());
    // The checker takes the header's 20 x 10 instead of 64 x 64, so a size read before the decode
    // stays true after it.
    EXPECT_EQ(cut->width(), 20);
    EXPECT_EQ(cut->height(), 10);
    EXPECT_FALSE(cut->releaseImage());
}

// A picture with a different colour in every pixel, so a wrong decode shows.
Image gradient(int width, int height) {
    // Red holds x and green holds y, so pixels differ as long as neither side is over 256; the
    // largest picture here is 200 x 150.
    Image image = solidImage(width, height, kRed);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.set(x, y, {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 90, 255});
    return image;
}

// Polls every 10 ms for up to 10 s and returns as soon as the count is reached. The count is an
// absolute total, so callers pass their starting value plus the decodes they expect. More decodes
// also pass, so callers check the exact number themselves.
bool waitForDecodes(std::uint64_t count) {
    for (int i = 0; i < 1000 && Texture::decodeCount() < count; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return Texture::decodeCount() >= count;
}

TEST_F(TextureTest, APrefetchedPictureIsDecodedOnceOnTheWorkerAndDrawnFromThatDecode) {
    writePicture("big.png", gradient(200, 150));
    TextureCache& textures = eng().textures();
    textures.setPrefetchMode(PrefetchMode::Worker);
    const std::uint64_t before = Texture::decodeCount();

    textures.prefetch("big.png");
    textures.prefetch("big.png");  // asked twice, decoded once
    // Waiting comes before the first image() call; otherwise this thread might decode the picture
    // itself and hide an idle worker.
    ASSERT_TRUE(waitForDecodes(before + 1)) << "the worker decodes without being asked to draw";
    const TexturePtr big = textures.get("big.png");
    EXPECT_EQ(big->image().rgba, gradient(200, 150).rgba);
    EXPECT_EQ(Texture::decodeCount(), before + 1) << "the first use takes the worker's pixels";

    // A body that does not decode ends as the usual checker, on the worker too.
    std::ifstream in(path("big.png"), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    writeText("cut.png", bytes.substr(0, 40));
    textures.prefetch("cut.png");
    // A decode that fails is counted too, which is what makes this wait end.
    ASSERT_TRUE(waitForDecodes(before + 2));
    const TexturePtr cut = textures.get("cut.png");
    EXPECT_EQ(cut->image().at(0, 0), (Color4B{255, 0, 255, 255}));
    EXPECT_TRUE(cut->isPlaceholder());
    EXPECT_EQ(cut->width(), 200);

    // Pictures dropped while their decode waits or runs are simply forgotten.
    for (int i = 0; i < 8; ++i) writePicture("drop" + std::to_string(i) + ".png", gradient(120, 120));
    for (int i = 0; i < 8; ++i) textures.prefetch("drop" + std::to_string(i) + ".png");
    // No expectation follows: the test passes if clear() and then the engine's teardown get
    // through with decodes still outstanding.
    textures.clear();
}

TEST_F(TextureTest, WithoutAWorkerEachCallDecodesOnePrefetchedPicture) {
    writePicture("a.png", gradient(16, 8));
    writePicture("b.png", gradient(8, 16));
    TextureCache& textures = eng().textures();
    const std::uint64_t before = Texture::decodeCount();

    textures.prefetch("a.png");  // prefetching is off by default: the headless engine draws nothing
    // False means that there was nothing to decode: the request made while prefetching was off was
    // not kept for later.
    EXPECT_FALSE(textures.decodePrefetched());
    EXPECT_EQ(Texture::decodeCount(), before);
    EXPECT_FALSE(textures.get("a.png")->isDecoded());

    textures.setPrefetchMode(PrefetchMode::EachFrame);
    textures.prefetch("a.png");
    textures.prefetch("b.png");
    EXPECT_EQ(Texture::decodeCount(), before);
    // One call takes one picture, in the order asked. Reading a's pixels below adds no decode,
    // which shows that a was the one taken.
    EXPECT_TRUE(textures.decodePrefetched());
    EXPECT_EQ(Texture::decodeCount(), before + 1);
    EXPECT_EQ(textures.get("a.png")->image().rgba, gradient(16, 8).rgba);
    EXPECT_EQ(Texture::decodeCount(), before + 1);

    // b is drawn before its turn: it decodes itself, and its turn then costs nothing.
    EXPECT_EQ(textures.get("b.png")->image().rgba, gradient(8, 16).rgba);
    EXPECT_EQ(Texture::decodeCount(), before + 2);
    // b is already decoded when its turn comes, so the call finds no work and reports false.
    EXPECT_FALSE(textures.decodePrefetched());
    EXPECT_EQ(Texture::decodeCount(), before + 2);
}

}  // namespace
}  // namespace px::test
