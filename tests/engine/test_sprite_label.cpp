// Sprites and labels: what they show, where, and when labels lay out.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <variant>

#include "render_test_support.h"

namespace px::test {
namespace {

// Used both to clear the shots and to tell paintedBox what counts as unpainted, so the two uses
// have to keep the same value.
constexpr Color4B kBlack{0, 0, 0, 255};

// Keeps what a node reports about itself, filed by key, so a test can look up single fields.
// Reporting the same key twice leaves the later value.
class RecordingInspector : public Inspector {
public:
    void field(const char* key, const std::string& value) override { fields[key] = value; }
    void field(const char* key, double value) override { fields[key] = value; }
    void field(const char* key, bool value) override { fields[key] = value; }
    // The type is kept along with the value: std::get throws if a field was reported as another
    // type. Looking up a missing key with [] inserts an empty string, so reading it as a bool
    // throws too, while reading it as a string gives "". Use count() to test for absence.
    std::map<std::string, std::variant<std::string, double, bool>> fields;
};

// Starts from an empty recorder each time, so a key from an earlier state of the node can't
// linger. The check that "file" disappears once a sprite shows a frame relies on this.
RecordingInspector inspected(const Node& node) {
    RecordingInspector out;
    node.inspect(out);
    return out;
}

// Draws the node under the identity transform, so the vertices come out in its own space,
// untouched by position, anchor or parents. Opacity and colour are handed in as the final
// displayed values, which a scene would otherwise work out.
DrawList drawnAlone(const Node& node, std::uint8_t opacity = 255, Color3B color = Color3B::white()) {
    DrawList list;
    node.draw(list, Affine::identity(), opacity, color);
    return list;
}

// Bottom-left corner and size of quad q, in the node's own space.
Rect quadRect(const DrawList& list, std::size_t q) {
    // A quad takes four vertices, with bottom-left at index 0 and top-right at index 2, so quad 1
    // is read from vertices 4 and 6. Two opposite corners describe the quad only while it is not
    // rotated.
    const Vertex& bl = list.vertices()[q * 4];
    const Vertex& tr = list.vertices()[q * 4 + 2];
    return {bl.x, bl.y, tr.x - bl.x, tr.y - bl.y};
}

class SpriteTest : public EngineWithAssets {
protected:
    void SetUp() override {
        writePicture("sheet.png", sheetImage());
        writeText("ui.plist", sheetPlist(2));
        // A fatal failure in SetUp makes GoogleTest skip the test body, so a broken sheet is
        // reported here instead of as a string of confusing sprite failures.
        ASSERT_TRUE(eng().spriteFrames().addSpriteFramesWithFile("ui.plist"));
        writePicture("red.png", solidImage(5, 3, kRed));
    }
    // The node needs its anchor and position before the call, since it is rendered at once. One
    // design unit is taken as one pixel, and a point at height y shows up in row size - 1 - y.
    Image shotOf(const std::shared_ptr<Node>& node, int size = 20) {
        auto scene = runScene(size, size);
        scene->addChild(node);
        Image shot;
        eng().renderScene(shot, kBlack);
        return shot;
    }
};

TEST_F(SpriteTest, FilesAndFramesSetPictureContentSizeAndWhatInspectReports) {
    auto sprite = Sprite::create("red.png");
    EXPECT_EQ(sprite->contentSize(), Size(5, 3));
    EXPECT_EQ(sprite->anchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(sprite->resourceName(), "red.png");
    auto fields = inspected(*sprite).fields;
    EXPECT_EQ(std::get<std::string>(fields["file"]), "red.png");
    EXPECT_FALSE(std::get<bool>(fields["placeholder"]));

    sprite->setSpriteFrame("trim.png");
    EXPECT_EQ(sprite->contentSize(), Size(6, 6)) << "a trimmed frame keeps its untrimmed size";
    fields = inspected(*sprite).fields;
    // Changing to a frame has to drop the old file name, not just add the frame name beside it.
    EXPECT_EQ(fields.count("file"), 0u);
    EXPECT_EQ(std::get<std::string>(fields["frame"]), "trim.png");

    // Going back to a plain file must also discard the frame's 6x6 source size.
    sprite->setTexture("red.png");
    EXPECT_EQ(sprite->contentSize(), Size(5, 3));

    // The size is that of the upright picture, three wide and two high, which is how kRot lists
    // its pixels too.
    EXPECT_EQ(Sprite::createWithFrameName("rot.png")->contentSize(), Size(3, 2));
    EXPECT_EQ(Sprite::create()->anchorPoint(), Vec2(0.5f, 0.5f));
}

TEST_F(SpriteTest, DrawEmitsOneQuadWithDisplayedColourOpacityAndBlend) {
    auto sprite = Sprite::create("red.png");
    sprite->setBlendMode(BlendMode::Additive);
    const DrawList list = drawnAlone(*sprite, 100, {10, 20, 30});
    ASSERT_EQ(list.quadCount(), 1u);
    ASSERT_EQ(list.batches().size(), 1u);
    EXPECT_EQ(list.batches()[0].blend, BlendMode::Additive);
    // Comparing addresses shows that the sprite draws with the very texture object the cache hands
    // out, not with a second copy of the picture.
    EXPECT_EQ(list.batches()[0].texture, eng().textures().get("red.png").get());
    for (const Vertex& v : list.vertices()) EXPECT_EQ(v.color, (Color4B{10, 20, 30, 100}));
    // The quad starts at (0, 0) although the anchor is the centre. The anchor shift belongs to the
    // node's transform, which drawnAlone leaves out.
    EXPECT_EQ(quadRect(list, 0), Rect(0, 0, 5, 3));

    // A sprite without a picture is valid and emits nothing. The scene check that follows makes
    // sure the director's path through the tree copes with it as well.
    EXPECT_EQ(drawnAlone(*Sprite::create()).quadCount(), 0u);
    auto scene = runScene(8, 8);
    scene->addChild(Sprite::create());
    DrawList sceneList;
    eng().director().buildDrawList(sceneList);
    EXPECT_EQ(sceneList.quadCount(), 0u);
}

TEST_F(SpriteTest, RotatedFrameIsDrawnUprightAndFlipsMirrorIt) {
    for (const bool flipped : {false, true}) {
        SCOPED_TRACE(flipped ? "flipped" : "upright");
        auto sprite = Sprite::createWithFrameName("rot.png");
        sprite->setAnchorPoint({0, 0});
        sprite->setPosition(2, 2);
        sprite->setFlippedX(flipped);
        const Image shot = shotOf(sprite);
        // Picture row 0 (top) is design y 3, which is pixel row 16 of a 20-row shot.
        for (int row = 0; row < 2; ++row)
            for (int col = 0; col < 3; ++col) {
                // Mirroring reverses the columns inside the same three-pixel span: picture column
                // 0 lands on x = 4 instead of 2, and column 1 stays on x = 3.
                const int x = 2 + (flipped ? 2 - col : col);
                EXPECT_EQ(shot.at(x, 16 + row), kRot[row][col]) << "picture pixel " << col << "," << row;
            }
        // The loop above looks only at the six expected pixels. The box makes sure nothing was
        // painted around them.
        const PixelBox box = paintedBox(shot, kBlack);
        EXPECT_EQ(std::tie(box.left, box.top, box.right, box.bottom), std::make_tuple(2, 16, 4, 17));
    }
}

TEST_F(SpriteTest, TrimmedFrameIsPlacedByItsOffsetInsideTheSourceSize) {
    struct Case {
        bool flipped;
        // Inclusive pixels of a 20-row shot. Unflipped, x is 2 + 3 = 5 to 6, and y is 2 + 1 = 3 to
        // 4, which is rows 16 and 15. Flipped, the space left of the trim becomes 6 - 2 - 3 = 1,
        // so x starts at 3, and the rows stay the same.
        PixelBox expected;
    };
    // Source 6x6 at (2,2); the 2x2 trim sits at (3,1) inside it (centre moved by (1,-1)),
    // or at (1,1) when mirrored.
    for (const Case& c : {Case{false, {5, 15, 6, 16}}, Case{true, {3, 15, 4, 16}}}) {
        SCOPED_TRACE(c.flipped);
        auto sprite = Sprite::createWithFrameName("trim.png");
        sprite->setAnchorPoint({0, 0});
        sprite->setPosition(2, 2);
        sprite->setFlippedX(c.flipped);
        const Image shot = shotOf(sprite);
        const PixelBox box = paintedBox(shot, kBlack);
        EXPECT_EQ(std::tie(box.left, box.top, box.right, box.bottom),
                  std::tie(c.expected.left, c.expected.top, c.expected.right, c.expected.bottom));
        EXPECT_EQ(shot.at(box.left, box.top), kBlue);
    }
}

TEST_F(SpriteTest, MissingFrameShowsACheckerAndLogsOnce) {
    auto ghost = Sprite::createWithFrameName("ghost.png");
    // A second request for the same missing name has to yield a placeholder without another log
    // line, so a repeated lookup does not flood the log.
    auto again = Sprite::createWithFrameName("ghost.png");
    EXPECT_TRUE(ghost->isPlaceholder());
    EXPECT_TRUE(std::get<bool>(inspected(*ghost).fields["placeholder"]));
    EXPECT_EQ(std::get<std::string>(inspected(*ghost).fields["frame"]), "ghost.png");
    EXPECT_EQ(ghost->contentSize(), Size(64, 64));
    EXPECT_EQ(logLinesMentioning("ghost.png"), 1);

    ghost->setAnchorPoint({0, 0});
    // The shot shows the checker's bottom-left 16x16: texel rows 48..63, cells of 8.
    const Image shot = shotOf(ghost, 16);
    // A cell is magenta where its column and row numbers add up to an even number. Shot pixel (0,
    // 0) is texel row 48, cell row 6, so magenta. Moving one cell right, or down to row 56, makes
    // the sum odd and the cell white.
    EXPECT_EQ(shot.at(0, 0), (Color4B{255, 0, 255, 255}));
    EXPECT_EQ(shot.at(8, 0), (Color4B{255, 255, 255, 255}));
    EXPECT_EQ(shot.at(0, 8), (Color4B{255, 255, 255, 255}));

    EXPECT_TRUE(Sprite::create("nothing.png")->isPlaceholder());
}

// ---- labels -------------------------------------------------------------------

// A two-page bitmap font: 'A', 'B' and ' ' on page 0, 'ね' on page 1, with
// a kerning pair A-B of -1. Line height 10, base 8.
constexpr const char* kFnt =
    "info face=\"Test\" size=10 bold=0 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=1 aa=1 "
    "padding=0,0,0,0 spacing=1,1\n"
    "common lineHeight=10 base=8 scaleW=16 scaleH=16 pages=2 packed=0\n"
    "page id=0 file=\"f_0.png\"\n"
    "page id=1 file=\"f_1.png\"\n"
    "chars count=4\n"
    "char id=65   x=0  y=0  width=4  height=6  xoffset=1  yoffset=2  xadvance=6  page=0 chnl=15\n"
    "char id=66   x=4  y=0  width=4  height=6  xoffset=0  yoffset=2  xadvance=5  page=0 chnl=15\n"
    "char id=32   x=0  y=0  width=0  height=0  xoffset=0  yoffset=0  xadvance=3  page=0 chnl=15\n"
    "char id=12397 x=0 y=0  width=8  height=8  xoffset=0  yoffset=1  xadvance=9  page=1 chnl=15\n"
    "kernings count=1\n"
    "kerning first=65 second=66 amount=-1\n";

class LabelTest : public EngineWithAssets {
protected:
    // The pages are solid white and solid green, so a glyph's colour tells which page it was taken
    // from, and the exact cell has to be checked through texture coordinates.
    void SetUp() override {
        writeText("fonts/f.fnt", kFnt);
        writePicture("fonts/f_0.png", solidImage(16, 16, {255, 255, 255, 255}));
        writePicture("fonts/f_1.png", solidImage(16, 16, {0, 255, 0, 255}));
    }
};

TEST_F(LabelTest, ContentSizeIsRightAtOnceAndLayoutRunsOnlyOnChange) {
    auto label = Label::createWithBMFont("fonts/f.fnt", "AB");
    EXPECT_EQ(label->kind(), Label::Kind::BitmapFont);
    EXPECT_EQ(label->anchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(label->contentSize(), Size(10, 10)) << "6 + kerning -1 + 5";
    // Taken after the first layout as a baseline. Comparing against it keeps the test free of how
    // many layouts creating a label takes.
    const std::uint32_t layouts = label->layoutCount();

    // These three calls repeat values the label already has, the alignment and dimensions being
    // its defaults. The setters have to compare before they mark the layout as outdated.
    label->setString("AB");
    label->setAlignment(TextHAlign::Left, TextVAlign::Top);
    label->setDimensions({});
    EXPECT_EQ(label->layoutCount(), layouts) << "nothing changed, nothing laid out";

    label->setString("A B\nAB");
    EXPECT_EQ(label->layoutCount(), layouts + 1);
    // The first line is 6 + 3 + 5 = 14 wide, as the A-B kerning applies to direct neighbours and a
    // space stands between them. The second line is 10 wide, so the first decides the width, and
    // two lines of 10 make the height.
    EXPECT_EQ(label->contentSize(), Size(14, 20)) << "no kerning across the space; two lines";
    EXPECT_EQ(label->glyphCount(), 4u) << "the space has no quad";
    EXPECT_EQ(std::get<std::string>(inspected(*label).fields["text"]), "A B\nAB");

    label->setString("");
    // Empty text has no height either, not that of one blank line.
    EXPECT_EQ(label->contentSize(), Size(0, 0));
    EXPECT_EQ(label->glyphCount(), 0u);
}

TEST_F(LabelTest, BitmapFontLinesAlignAndGlyphsComeFromTheirPages) {
    struct Case {
        TextHAlign align;
        float secondLineShift;  // line 1 "ね" is 9 wide, line 0 "AB" is 10
    };
    for (const Case& c :
         {Case{TextHAlign::Left, 0.f}, Case{TextHAlign::Center, 0.5f}, Case{TextHAlign::Right, 1.f}}) {
        SCOPED_TRACE(static_cast<int>(c.align));
        auto label = Label::createWithBMFont("fonts/f.fnt", "AB\nね", c.align);
        ASSERT_EQ(label->contentSize(), Size(10, 20));
        const DrawList list = drawnAlone(*label);
        ASSERT_EQ(list.quadCount(), 3u);
        // Line 0's top is y = 20; a glyph's top is its yoffset below that.
        EXPECT_EQ(quadRect(list, 0), Rect(1, 12, 4, 6));
        // 'B' starts where the pen stands after 'A': an advance of 6 less 1 of kerning. Its y
        // comes from the line top at 20, less yoffset 2 and height 6, which is 12.
        EXPECT_EQ(quadRect(list, 1), Rect(5, 12, 4, 6));
        // The second line's top is at y = 10, and 10 - 1 - 8 = 1. The line is one unit narrower
        // than the block, so centring moves it by half a unit and right alignment by a whole one,
        // with no rounding to full pixels.
        EXPECT_EQ(quadRect(list, 2), Rect(c.secondLineShift, 1, 8, 8));
        // 'A' and 'B' share page 0 and merge into one batch, while the glyph from page 1 needs its
        // own.
        ASSERT_EQ(list.batches().size(), 2u);
        EXPECT_EQ(list.batches()[0].texture, eng().textures().get("fonts/f_0.png").get());
        EXPECT_EQ(list.batches()[1].texture, eng().textures().get("fonts/f_1.png").get());
        // 'B' samples its own 4x6 cell of page 0.
        const Vertex& bTopRight = list.vertices()[1 * 4 + 2];
        // The cell of 'B' spans x 4 to 8 on a 16-pixel page, so its right edge is 8 / 16. Its top
        // is row 0 of the page, and v counts downwards from there.
        EXPECT_FLOAT_EQ(bTopRight.u, 8.f / 16);
        EXPECT_FLOAT_EQ(bTopRight.v, 0.f);
    }
}

// Glyphs are looked up in blocks of the basic plane and beyond it alike; a
// character the font lacks, even one whose neighbours it has, shows nothing.
TEST_F(LabelTest, BitmapGlyphsAreFoundInAndBeyondTheBasicPlane) {
    writeText("fonts/wide.fnt",
              "common lineHeight=10 base=8 scaleW=16 scaleH=16 pages=1 packed=0\n"
              "page id=0 file=\"f_0.png\"\n"
              "char id=65 x=0 y=0 width=4 height=6 xoffset=0 yoffset=0 xadvance=6 page=0 chnl=15\n"
              "char id=128049 x=4 y=0 width=8 height=8 xoffset=0 yoffset=0 xadvance=9 page=0 chnl=15\n");
    // The middle character is code point 128049, which takes four bytes in UTF-8. It has to be
    // decoded as one character to match its entry in the font.
    auto label = Label::createWithBMFont("fonts/wide.fnt", "A\U0001F431CA");
    EXPECT_EQ(label->glyphCount(), 3u) << "'C' is not in the font";
    // The missing 'C' adds no width, so the last 'A' follows directly after the wide glyph's
    // advance of 9.
    EXPECT_EQ(label->contentSize().width, 6 + 9 + 6);
}

TEST_F(LabelTest, FixedDimensionsAlignTheTextBlockAndClipIt) {
    auto label = Label::createWithBMFont("fonts/f.fnt", "AB");
    label->setDimensions({30, 40});
    label->setAlignment(TextHAlign::Right, TextVAlign::Bottom);
    EXPECT_EQ(label->contentSize(), Size(30, 40));
    DrawList list = drawnAlone(*label);
    ASSERT_EQ(list.quadCount(), 2u);
    // The text block is 10x10. Right alignment leaves 20 units before it, plus xoffset 1 makes 21.
    // At the bottom, the line top is y = 10, and 10 - 2 - 6 = 2.
    EXPECT_EQ(quadRect(list, 0), Rect(21, 2, 4, 6));

    label->setAlignment(TextHAlign::Center, TextVAlign::Center);
    list = drawnAlone(*label);
    // Centring leaves (30 - 10) / 2 = 10 units on the left and (40 - 10) / 2 = 15 below. The line
    // top is then at 25, and 25 - 2 - 6 = 17.
    EXPECT_EQ(quadRect(list, 0), Rect(11, 17, 4, 6));

    // A box too small for the text cuts glyphs at its edges.
    label->setDimensions({7, 4});
    label->setAlignment(TextHAlign::Left, TextVAlign::Top);
    list = drawnAlone(*label);
    ASSERT_EQ(list.quadCount(), 2u);
    // The line top is at y = 4, so the glyph would run from 2 down to -4, and the part below 0 is
    // cut off. 'B' would span x 5 to 9 and is cut at the box's right edge, 7, leaving a width of
    // 2.
    EXPECT_EQ(quadRect(list, 0), Rect(1, 0, 4, 2));
    EXPECT_EQ(quadRect(list, 1), Rect(5, 0, 2, 2));
    // 'B' keeps the top-left 2x2 texels of its cell.
    const Vertex& bBottomRight = list.vertices()[1 * 4 + 1];
    // Clipping has to move the texture coordinates along with the corners, or the whole glyph
    // would be squeezed into what is left. The remaining right edge is at column 4 + 2 = 6 and the
    // lower edge at row 2.
    EXPECT_FLOAT_EQ(bBottomRight.u, 6.f / 16);
    EXPECT_FLOAT_EQ(bBottomRight.v, 2.f / 16);
}

TEST_F(LabelTest, CharMapCellsFollowTheFirstCharacter) {
    // 3 columns x 2 rows of 5x7 cells, "0" to "5", each cell its own colour.
    Image strip = solidImage(15, 14, kBlack);
    for (int cell = 0; cell < 6; ++cell) {
        // Only red varies, from 10 to 210 in steps of 40, so the red value of a pixel identifies
        // the cell it was taken from.
        const Color4B colour{static_cast<std::uint8_t>(40 * cell + 10), 100, 200, 255};
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 5; ++x) strip.set((cell % 3) * 5 + x, (cell / 3) * 7 + y, colour);
    }
    writePicture("digits.png", strip);
    // A cell's index is the character's distance from the first one, so '4' is cell 4. '7' and '9'
    // would be cells 7 and 9 of a six-cell map and are dropped without taking up width.
    auto label = Label::createWithCharMap("digits.png", 5, 7, U'0', "0479");
    EXPECT_EQ(label->kind(), Label::Kind::CharMap);
    EXPECT_EQ(label->glyphCount(), 2u) << "'7' and '9' are beyond the map";
    EXPECT_EQ(label->contentSize(), Size(10, 7));

    label->setAnchorPoint({0, 0});
    // The scene is exactly as large as the two visible glyphs, so (2, 3) and (7, 3) are the middle
    // pixels of the first and second cell.
    auto scene = runScene(10, 7);
    scene->addChild(label);
    Image shot;
    eng().renderScene(shot, kBlack);
    EXPECT_EQ(shot.at(2, 3).r, 10) << "'0' is cell 0";
    EXPECT_EQ(shot.at(7, 3).r, 170) << "'4' is cell 4, second row";
}

// A grey-and-alpha page: 'A' (columns 0-3) has full fill and outline
// coverage, 'B' (columns 4-7) only 200 of outline.
TEST_F(LabelTest, ATwoTonePageDrawsAWhiteFillOverItsOutlineColour) {
    Image page;
    page.width = page.height = 16;
    page.format = PixelFormat::GreyAlpha8;
    // This format takes two bytes a pixel, so the buffer is half the size an RGBA picture would
    // need, although the member is called rgba. The size has to be right before set() writes into
    // it.
    page.rgba.assign(std::size_t{16} * 16 * 2, 0);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 8; ++x) page.set(x, y, x < 4 ? Color4B{255, 0, 0, 255} : Color4B{0, 0, 0, 200});
    // Has to equal the "common" line inside kFnt character for character. Otherwise find() returns
    // npos and the replace() below throws.
    const std::string plainCommon = "common lineHeight=10 base=8 scaleW=16 scaleH=16 pages=2 packed=0\n";
    struct Case {
        const char* what;
        std::string common;
        Color4B outlineOverBlack;
    };
    // In the first case 'B' has outline coverage 200 and no fill, so over black its red is 34 *
    // 200 / 255, about 27. Without channel roles the same pixels are grey level 0 with alpha 200,
    // which over black stays black.
    const Case cases[] = {
        {"glyph in the colour, outline in alpha",
         "common lineHeight=10 base=8 scaleW=16 scaleH=16 pages=1 packed=0 alphaChnl=1 redChnl=0 greenChnl=0 "
         "blueChnl=0 outlineColor=34,24,16\n",
         {27, 19, 13, 255}},
        {"no channel roles: an ordinary grey picture", plainCommon, {0, 0, 0, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string fnt = kFnt;
        fnt.replace(fnt.find(plainCommon), plainCommon.size(), c.common);
        // Each font its own page: a texture is one picture, read one way.
        const std::string stem = std::string("t") + (&c == cases ? "1" : "2");
        // Both page entries are pointed at the same picture. The count of 7 is the length of
        // either old file name and has to change with them.
        for (const char* from : {"f_0.png", "f_1.png"}) fnt.replace(fnt.find(from), 7, stem + ".png");
        writePicture("fonts/" + stem + ".png", page);
        const std::string name = "fonts/" + stem + ".fnt";
        writeText(name, fnt);
        auto label = Label::createWithBMFont(name, "AB");
        label->setAnchorPoint({0, 0});
        auto scene = runScene(10, 10);
        scene->addChild(label);
        Image shot;
        eng().renderScene(shot, kBlack);
        // 'A' covers columns 1 to 4 and 'B' columns 5 to 8, both in rows 2 to 7, so the two sample
        // points lie well inside their glyphs.
        EXPECT_EQ(shot.at(3, 4), (Color4B{255, 255, 255, 255})) << "'A'";
        EXPECT_EQ(shot.at(7, 4), c.outlineOverBlack) << "'B'";
        EXPECT_EQ(eng().textures().get("fonts/" + stem + ".png")->image().format, PixelFormat::GreyAlpha8)
            << "two bytes a pixel in memory";
    }
}

TEST_F(LabelTest, MissingFontsShowBoxesAndLogOnce) {
    auto first = Label::createWithBMFont("fonts/none.fnt", "AB");
    auto second = Label::createWithBMFont("fonts/none.fnt", "A B");
    EXPECT_EQ(logLinesMentioning("fonts/none.fnt"), 1);
    EXPECT_EQ(first->glyphCount(), 2u);
    // The space in "A B" gets no box, just as it gets no quad from a real font.
    EXPECT_EQ(second->glyphCount(), 2u);
    EXPECT_GT(first->contentSize().width, 0);
    EXPECT_TRUE(std::get<bool>(inspected(*first).fields["placeholder"]));

    auto ttf = Label::createWithSystemFont("x", "fonts/none.ttf", 20);
    EXPECT_EQ(ttf->glyphCount(), 1u);
    Label::createWithSystemFont("x", "fonts/none.ttf", 30);
    // Emptying the font cache forces the file to be looked for again. The record of what has
    // already been logged has to outlive the cache, or this would add a second line.
    eng().fonts().clear();
    Label::createWithSystemFont("x", "fonts/none.ttf", 20);
    EXPECT_EQ(logLinesMentioning("fonts/none.ttf"), 1) << "once per file, whatever the size";

    first->setAnchorPoint({0, 0});
    auto scene = runScene(32, 32);
    scene->addChild(first);
    Image shot;
    eng().renderScene(shot, kBlack);
    const PixelBox box = paintedBox(shot, kBlack);
    ASSERT_FALSE(box.empty());
    // The lowest left pixel belongs to the first character's box, which is drawn in magenta like
    // the odd-looking half of the sprite checker.
    EXPECT_EQ(shot.at(box.left, box.bottom), (Color4B{255, 0, 255, 255}));
}

struct FontFile {
    const char* path;
    const char* text;
};
// GoogleTest finds this through the namespace of FontFile and uses it to name the parameter in
// messages. Without it the struct would be printed as raw bytes.
void PrintTo(const FontFile& font, std::ostream* out) {
    *out << font.path;
}

class SystemFontLabel : public EngineWithAssets, public ::testing::WithParamInterface<FontFile> {};

TEST_P(SystemFontLabel, RendersInkInsideItsBoxAndSurvivesAClearedCache) {
    // The fonts belong to the machine, not to the test data, so a missing one skips the test
    // instead of failing it.
    if (!std::filesystem::exists(GetParam().path)) GTEST_SKIP() << GetParam().path << " is not installed";
    SCOPED_TRACE(GetParam().path);
    auto label = Label::createWithSystemFont(GetParam().text, GetParam().path, 32);
    EXPECT_EQ(label->kind(), Label::Kind::SystemFont);
    EXPECT_FALSE(std::get<bool>(inspected(*label).fields["placeholder"]));
    const Size size = label->contentSize();
    // Loose bounds, because exact metrics depend on the font file. The height has to hold the
    // 32-unit size but stay within one and a half times that, so a second line would be noticed.
    EXPECT_GT(size.width, 40);
    EXPECT_GE(size.height, 32);
    EXPECT_LE(size.height, 48);

    label->setAnchorPoint({0, 0});
    label->setPosition(4, 4);
    auto scene = runScene(160, 60);
    scene->addChild(label);
    Image before;
    eng().renderScene(before, kBlack);
    const PixelBox box = paintedBox(before, kBlack);
    ASSERT_FALSE(box.empty());
    EXPECT_GE(box.left, 4);
    // One extra pixel is allowed because smoothed glyph edges can spill slightly past the measured
    // size. The label starts at x = 4, so its width is added to that.
    EXPECT_LE(box.right, 4 + static_cast<int>(size.width) + 1);
    EXPECT_GE(box.top, 60 - 4 - static_cast<int>(size.height) - 1);
    EXPECT_LE(box.bottom, 60 - 4);
    // Glyph shapes from the atlas, not filled boxes: textured quads, some
    // anti-aliased edge pixels, and ink covering well under the painted box.
    const DrawList list = drawnAlone(*label);
    ASSERT_GT(list.quadCount(), 0u);
    for (const DrawBatch& batch : list.batches()) EXPECT_NE(batch.texture, nullptr);
    int ink = 0, partial = 0;
    // Steps through the RGBA bytes one pixel at a time and reads red. White text on black makes
    // that value the glyph's coverage: above 128 counts as ink, and values between 20 and 235 as
    // smoothed edges.
    for (std::size_t i = 0; i < before.rgba.size(); i += 4) {
        ink += before.rgba[i] > 128;
        partial += before.rgba[i] > 20 && before.rgba[i] < 235;
    }
    const int boxArea = (box.right - box.left + 1) * (box.bottom - box.top + 1);
    EXPECT_GT(ink, 100);
    EXPECT_LT(ink, boxArea * 7 / 10);
    EXPECT_GT(partial, 20);

    // The label keeps its glyphs when the caches let go of them.
    eng().fonts().clear();
    eng().textures().clear();
    Image after;
    eng().renderScene(after, kBlack);
    // Both caches were emptied between the two renders, so byte-for-byte equality shows that
    // drawing an existing label needs nothing from them.
    EXPECT_EQ(after.rgba, before.rgba);

    // New glyphs after the first layout still show.
    label->setString(std::string(GetParam().text) + GetParam().text);
    // The text is now twice as long, and 1.8 leaves room for spacing at the join. This also makes
    // the label lay out again after its font has been dropped from the cache.
    EXPECT_GT(label->contentSize().width, size.width * 1.8f);
}

// The last argument turns the index into a readable test name. It knows two names, so a third font
// would get "Japanese" again, and GoogleTest refuses duplicate names within a suite.
INSTANTIATE_TEST_SUITE_P(
    Fonts, SystemFontLabel,
    ::testing::Values(FontFile{"/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf", "Hello"},
                      FontFile{"/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf", "ねこ電気"}),
    [](const auto& info) { return info.index == 0 ? std::string("Latin") : std::string("Japanese"); });

TEST_F(LabelTest, SystemFontLabelsShareOnePageThatGrowsInPlace) {
    const char* font = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";
    if (!std::filesystem::exists(font)) GTEST_SKIP() << font << " is not installed";
    auto first = Label::createWithSystemFont("ab", font, 20);
    const DrawList before = drawnAlone(*first);
    ASSERT_EQ(before.batches().size(), 1u);
    const Texture* page = before.batches()[0].texture;
    // Read after the first label was drawn, so its own glyphs are already counted and later
    // changes come from other labels.
    const std::uint32_t revision = page->revision();

    // New glyphs land on the same page as a new revision, so a GPU backend
    // uploads one page again instead of a fresh copy per label.
    auto second = Label::createWithSystemFont("xyz", font, 20);
    const DrawList after = drawnAlone(*second);
    ASSERT_EQ(after.batches().size(), 1u);
    EXPECT_EQ(after.batches()[0].texture, page);
    EXPECT_GT(page->revision(), revision);
    // The label laid out before still draws its glyphs from that page.
    EXPECT_EQ(drawnAlone(*first).batches()[0].texture, page);
    auto again = Label::createWithSystemFont("ba", font, 20);
    // The label is drawn and not just created, so a page update put off until drawing would be
    // counted as well.
    drawnAlone(*again);
    // Exactly one step for "xyz" means its three new glyphs were added as a single update, and
    // "ba" added none.
    EXPECT_EQ(page->revision(), revision + 1) << "glyphs already there change nothing";
}

TEST_F(LabelTest, SystemFontDimensionsPlaceTheTextInsideTheBox) {
    const char* font = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";
    if (!std::filesystem::exists(font)) GTEST_SKIP() << font << " is not installed";
    auto label =
        Label::createWithSystemFont("Hi", font, 20, {100, 50}, TextHAlign::Right, TextVAlign::Bottom);
    EXPECT_EQ(label->contentSize(), Size(100, 50));
    const DrawList list = drawnAlone(*label);
    ASSERT_EQ(list.quadCount(), 2u);
    const Rect last = quadRect(list, 1);
    // Right alignment puts the final 'i' against the box's right edge at 100, with half a unit of
    // slack for its outline.
    EXPECT_GT(last.minX(), 80);
    EXPECT_LE(last.maxX(), 100.5f);
    EXPECT_GE(last.minY(), 0);
    // The box is 50 high, so staying below 25 keeps the glyph in the lower half, which neither top
    // nor centred placement of the line would do.
    EXPECT_LT(last.maxY(), 25);
}

}  // namespace
}  // namespace px::test
