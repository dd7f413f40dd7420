// The baker's framework on small fixtures: manifest rules and their errors,
// sheets and armatures as the engine reads them back, stand-ins for what
// nobody drew, and the source scan that decides the font's characters.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <stdexcept>
#include <string>

#include "manifest.h"
#include "pack.h"
#include "px/armature.h"
#include "px/platform.h"
#include "px/texture.h"
#include "sheet_packer.h"
#include "steps.h"

namespace {

namespace fs = std::filesystem;

// A manifest of a few entries of every kind, with two cats and a limited one.
const char* kFixture = R"({
  "format": "purrlux-asset-manifest", "version": 1,
  "pictures": [{"path": "logo.png", "size": [40, 30]}, {"path": "ui/both.png", "size": [12, 10]}],
  "sheets": [{"plist": "ui/ui.plist", "png": "ui/ui.png",
              "frames": [{"name": "a.png", "size": [20, 10]}, {"name": "b.png"}, {"name": "ui/both.png", "size": [12, 10]}]},
             {"plist": "zukan.plist", "png": "zukan.png", "frames": []}],
  "armatures": [{"export": "Anime/Fx/Fx.ExportJson",
                 "sheets": [{"plist": "Anime/Fx/Fx0.plist", "png": "Anime/Fx/Fx0.png"}],
                 "armatures": [{"name": "Fx", "movements": [{"name": "Open", "frames": 90, "loop": false},
                                                            {"name": "Idle", "frames": 30, "loop": true}]}]}],
  "cats": {"names": ["しろ", "しろ＋", "ゆき", "くろ", "くろ＋"], "limited": [2],
           "export": "neko/Neko_CHR{N}/Neko_CHR{N}.ExportJson", "sheet": "neko/Neko_CHR{N}/Neko_CHR{N}0.plist",
           "sheetPng": "neko/Neko_CHR{N}/Neko_CHR{N}0.png", "armature": "Neko_CHR{N}",
           "collectionFrame": "ss{N}.png", "collectionSheet": "zukan.plist",
           "partFrames": ["neko{ID}_r.png"], "partSize": [16, 16],
           "movements": [{"name": "Stand", "frames": 60, "loop": false}]}
})";

// Checks the baker by letting it write small packs into a scratch folder and loading them with the
// engine's own caches. Most tests parse kFixture into a Manifest, hand it to a Pack together with
// a TempDir, add some drawn content and then look at the result through a Reader. finish()
// supplies what was not drawn and returns the counts and problems the tests compare. The sheet
// packer, the source scan and the encoders are tested directly, without a pack. Two tests use the
// game's real manifest and sources, whose places come in as macros.
class TempDir {
public:
    TempDir() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Test name and process id together keep tests that run at the same time in separate
        // folders.
        path_ = fs::temp_directory_path() /
                ("purrlux-bake-" + std::string(info->name()) + "-" + std::to_string(::getpid()));
        // A folder left behind by an earlier run with the same process id would mix old files into
        // the checks, so it goes first.
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~TempDir() { fs::remove_all(path_); }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// The engine's caches reading what a Pack wrote.
struct Reader {
    // Members are built in the order they are declared, not in the order of this list. The caches
    // take files and log, and the later caches take the earlier ones, so the declarations below
    // have to keep that order.
    explicit Reader(const fs::path& root)
        : textures(files, log), frames(textures, files, log), armatures(files, frames, log) {
        // Keeps the output quiet; the tests look at log.recent() instead.
        log.setEchoToStderr(false);
        files.addSearchPath(root.string());
    }
    px::Files files;
    px::Log log;
    px::TextureCache textures;
    px::SpriteFrameCache frames;
    px::ArmatureDataManager armatures;
};

// Alpha is 1, so cairo's premultiplied storage leaves the colours as given and the tests can
// compare exact pixel values.
bake::Surface filled(int w, int h, double r, double g, double b) {
    bake::Surface s(w, h);
    bake::Canvas cr(s);
    cairo_set_source_rgba(cr, r, g, b, 1);
    cairo_paint(cr);
    return s;
}

// The fixture's cats at indexes 0 and 1 are a base and its evolved form, 2 is the limited one, and
// 3 and 4 are another pair. The number in a path is the index plus one in three digits.
TEST(Manifest, CatRuleExpandsToPathsFormsAndPartPictures) {
    const bake::Manifest m = bake::Manifest::parse(kFixture);
    ASSERT_EQ(m.cats.size(), 5u);
    using Form = bake::CatEntry::Form;
    EXPECT_EQ(m.cats[0].form, Form::Base);
    EXPECT_EQ(m.cats[1].form, Form::Evolved);
    EXPECT_EQ(m.cats[2].form, Form::Limited);
    EXPECT_EQ(m.cats[3].form, Form::Base);
    // An evolved form uses its base form's part pictures.
    EXPECT_EQ(m.cats[1].animeId, "001");
    EXPECT_EQ(m.cats[2].animeId, "003");
    // Index 4 has the number 005, but its pictures carry its base form's number, 004.
    EXPECT_EQ(m.cats[4].partFrames, std::vector<std::string>{"neko004_r.png"});
    EXPECT_EQ(m.cats[1].exportPath, "neko/Neko_CHR002/Neko_CHR002.ExportJson");
    // The last 0 belongs to the sheet pattern: "Neko_CHR002" followed by "0.plist".
    EXPECT_EQ(m.cats[1].sheetPlist, "neko/Neko_CHR002/Neko_CHR0020.plist");
    EXPECT_EQ(m.cats[1].armature, "Neko_CHR002");
    // Each cat gets its export and sheet, and a collection frame in the shared sheet.
    const bake::ExportEntry* e = m.exportEntry("neko/Neko_CHR005/Neko_CHR005.ExportJson");
    ASSERT_TRUE(e);
    // This is the index from zero, not the number in the path, so number 005 gives 4.
    EXPECT_EQ(e->cat, 4);
    EXPECT_EQ(e->armatures.at(0).name, "Neko_CHR005");
    // The part pictures live in the base form's sheet only.
    ASSERT_TRUE(m.sheet("neko/Neko_CHR001/Neko_CHR0010.plist") &&
                m.sheet("neko/Neko_CHR002/Neko_CHR0020.plist"));
    EXPECT_EQ(m.sheet("neko/Neko_CHR001/Neko_CHR0010.plist")->frames.at(0).path, "neko001_r.png");
    EXPECT_TRUE(m.sheet("neko/Neko_CHR002/Neko_CHR0020.plist")->frames.empty());
    // The fixture lists no frames for this sheet; the five come from the collection rule, one for
    // each cat.
    EXPECT_EQ(m.sheet("zukan.plist")->frames.size(), 5u);
}

TEST(Manifest, TheGamesManifestNamesTheFirstAndLastCatAsTheGameDoes) {
    const bake::Manifest m = bake::Manifest::load(PX_ASSET_MANIFEST);
    ASSERT_EQ(m.cats.size(), 271u);
    EXPECT_EQ(m.cats.front().exportPath, "neko/Neko_CHR001/Neko_CHR001.ExportJson");
    EXPECT_EQ(m.cats.front().armature, "Neko_CHR001");
    EXPECT_EQ(m.cats.back().exportPath, "neko/Neko_CHR271/Neko_CHR271.ExportJson");
    EXPECT_EQ(m.cats.back().sheetPlist, "neko/Neko_CHR271/Neko_CHR2710.plist");
    EXPECT_EQ(m.cats.back().sheetPng, "neko/Neko_CHR271/Neko_CHR2710.png");
    EXPECT_EQ(m.cats.back().armature, "Neko_CHR271");
    std::size_t limited = 0, evolved = 0;
    for (const bake::CatEntry& c : m.cats) {
        limited += c.form == bake::CatEntry::Form::Limited;
        evolved += c.form == bake::CatEntry::Form::Evolved;
    }
    EXPECT_EQ(limited, 45u);
    // The two counts fit together: 271 cats less 45 limited ones leave 226, which is 113 base
    // forms with one evolved form each. A change to the cat list has to keep these numbers in
    // step.
    EXPECT_EQ(evolved, 113u);
}

TEST(Manifest, RejectsBrokenEntriesNamingTheCulprit) {
    // Each case is one text replacement that breaks the valid fixture. The error has to contain
    // the culprit, so that a person editing the manifest can find the entry.
    struct Case {
        const char* what;
        std::string from, to, culprit;
    };
    const Case cases[] = {
        {"duplicate file", R"({"path": "ui/both.png", "size": [12, 10]}])", R"({"path": "logo.png"}])",
         "logo.png"},
        {"zero-length movement", R"("frames": 90)", R"("frames": 0)", "Open"},
        {"loop not a flag", R"("loop": true)", R"("loop": 1)", "Idle"},
        {"base without its evolved form", R"("limited": [2])", R"("limited": [1, 2])", "base form 0"},
        {"picture apart from its sheet", R"("png": "ui/ui.png")", R"("png": "ui.png")", "ui/ui.plist"},
        {"unknown font kind", R"("cats")", R"("fonts": [{"path": "f.fnt", "kind": "otf"}], "cats")", "otf"},
    };
    for (const Case& c : cases) {
        std::string text = kFixture;
        // Only the first match is replaced. That picks the entry: the first "loop": true belongs
        // to Idle, the first "frames": 90 to Open.
        const auto at = text.find(c.from);
        // If the fixture's wording changes and a pattern no longer matches, the test stops here
        // instead of parsing an unbroken manifest.
        ASSERT_NE(at, std::string::npos) << c.what;
        text.replace(at, c.from.size(), c.to);
        try {
            (void)bake::Manifest::parse(text);
            // Reached only when parse() did not throw. An exception of another type passes the
            // handler below and fails the test as well.
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.culprit), std::string::npos) << c.what << ": " << e.what();
        }
    }
}

TEST(SheetPacker, PlacesEveryRectangleApartAndInsideTheSheet) {
    std::vector<bake::PackInput> rects;
    rects.reserve(61);
    // The remainders give mixed sizes that are the same on every run, with widths from 8 to 97 and
    // heights from 6 to 75.
    for (int i = 0; i < 60; ++i) rects.push_back({8 + (i * 37) % 90, 6 + (i * 53) % 70});
    rects.push_back({700, 20});  // wider than most sheets tried
    const bake::PackLayout layout = bake::packSheet(rects, 2, 1024);
    for (std::size_t i = 0; i < rects.size(); ++i) {
        EXPECT_GE(layout.x[i], 2);
        // The margin of 2 has to be free on the far sides too, so a rectangle 700 wide needs a
        // sheet at least 704 wide.
        EXPECT_LE(layout.x[i] + rects[i].width + 2, layout.width);
        EXPECT_LE(layout.y[i] + rects[i].height + 2, layout.height);
        for (std::size_t j = 0; j < i; ++j) {
            // Two rectangles are apart when one ends at or before the start of the other on either
            // axis. Touching edges count as apart.
            const bool apart =
                layout.x[i] >= layout.x[j] + rects[j].width || layout.x[j] >= layout.x[i] + rects[i].width ||
                layout.y[i] >= layout.y[j] + rects[j].height || layout.y[j] >= layout.y[i] + rects[i].height;
            EXPECT_TRUE(apart) << i << " overlaps " << j;
        }
    }
    // The same input has to give the same places, otherwise sheets would differ between two bakes
    // of the same pictures.
    const bake::PackLayout again = bake::packSheet(rects, 2, 1024);
    EXPECT_EQ(again.x, layout.x);
    EXPECT_EQ(again.y, layout.y);
}

// One tall frame and many small ones: shelves leave the room beside the
// tall frame empty; the small frames must fill it.
TEST(SheetPacker, SmallFramesFillTheRoomBesideATallOne) {
    std::vector<bake::PackInput> rects{{100, 400}};
    for (int i = 0; i < 40; ++i) rects.push_back({50, 50});
    const bake::PackLayout layout = bake::packSheet(rects, 0, 256);
    // The frames cover 140000 pixels and the limit adds 15 percent, 161000. In a sheet 256 wide,
    // plain shelves would put three small frames beside the tall one and need eight more rows: 256
    // x 800 = 204800, too much. Filling the side with 24 of them leaves four rows: 256 x 600 =
    // 153600, which passes.
    const long long used = 100 * 400 + 40 * 50 * 50;
    EXPECT_LE(static_cast<long long>(layout.width) * layout.height, used * 23 / 20)
        << layout.width << "x" << layout.height;
}

TEST(Pack, SheetReadsBackWithEveryFrameAndItsPixels) {
    TempDir dir;
    const bake::Manifest m = bake::Manifest::parse(kFixture);
    bake::Pack pack(dir.path(), m);
    std::vector<bake::Frame> frames;
    frames.push_back({"a.png", filled(20, 10, 1, 0, 0)});
    frames.push_back({"extra.png", filled(7, 33, 0, 0, 1)});  // not listed: kept
    frames.push_back({"<&\"'>.png", filled(3, 4, 0, 1, 0)});  // markup characters in a name
    pack.addSheet("ui/ui.plist", std::move(frames));          // b.png and ui/both.png are not drawn

    // Reading works before finish(), because addSheet() has already written the sheet and its
    // picture.
    Reader reader(dir.path());
    ASSERT_TRUE(reader.frames.addSpriteFramesWithFile("ui/ui.plist"));
    const auto a = reader.frames.frame("a.png");
    const auto extra = reader.frames.frame("extra.png");
    ASSERT_TRUE(a && extra && reader.frames.frame("b.png") && reader.frames.frame("ui/both.png"));
    EXPECT_EQ(a->rect.size, px::Size(20, 10));
    EXPECT_EQ(extra->sourceSize, px::Size(7, 33));
    ASSERT_TRUE(reader.frames.frame("<&\"'>.png"));
    EXPECT_EQ(reader.frames.frame("<&\"'>.png")->sourceSize, px::Size(3, 4));
    // Offset 19, 9 is the last pixel of the 20x10 frame, so a rectangle that sits one pixel too
    // far right or down shows up here.
    EXPECT_EQ(
        a->texture->image().at(static_cast<int>(a->rect.minX()) + 19, static_cast<int>(a->rect.minY()) + 9),
        (px::Color4B{255, 0, 0, 255}));
    EXPECT_EQ(extra->texture->image().at(static_cast<int>(extra->rect.minX()),
                                         static_cast<int>(extra->rect.minY())),
              (px::Color4B{0, 0, 255, 255}));
    EXPECT_EQ(reader.frames.frame("ui/both.png")->rect.size,
              px::Size(12, 10));  // stand-in at the listed size
    // Loading has to leave no message in the log, with the unlisted frame and the markup name
    // included.
    EXPECT_TRUE(reader.log.recent().empty());
    const bake::PackReport report = pack.finish();
    // The two are b.png and ui/both.png, listed but not drawn. extra.png is the opposite case and
    // does not count.
    EXPECT_EQ(report.fallbackFrames, 2u);
}

// A frame mostly transparent keeps only its visible part and one clear
// pixel around it; the plist says where that part sat in the picture.
TEST(Pack, TrimmedSheetsKeepTheVisiblePartOfEachFrameAndWhereItSat) {
    TempDir dir;
    const bake::Manifest m = bake::Manifest::parse(kFixture);
    bake::Pack pack(dir.path(), m);
    bake::Surface spot(20, 10);  // a 4x3 red block at (5, 2)
    {
        // The canvas ends with this block, before the surface is moved into the frame list.
        bake::Canvas cr(spot);
        cairo_set_source_rgba(cr, 1, 0, 0, 1);
        cairo_rectangle(cr, 5, 2, 4, 3);
        cairo_fill(cr);
    }
    std::vector<bake::Frame> frames;
    frames.push_back({"a.png", std::move(spot)});
    frames.push_back({"b.png", bake::Surface(8, 8)});         // shows nothing
    frames.push_back({"extra.png", filled(7, 33, 0, 0, 1)});  // visible to its edges
    pack.addSheet("ui/ui.plist", "ui/ui.png", std::move(frames), bake::Pack::FrameTrim::Trimmed);

    Reader reader(dir.path());
    ASSERT_TRUE(reader.frames.addSpriteFramesWithFile("ui/ui.plist"));
    // The offset runs from the picture's centre to the centre of the kept part, with y pointing
    // up. For b.png the kept pixel is the top-left one: its centre (0.5, 0.5) against (4, 4) gives
    // -3.5 and, with y turned, 3.5. An empty frame keeps that one pixel so it can still be found
    // by name.
    struct Case {
        const char* name;
        px::Size kept, source;
        px::Vec2 offset;
    };
    const Case cases[] = {
        {"a.png", {6, 5}, {20, 10}, {-3, 1.5f}},  // (4, 1) to (9, 5): its centre is 3 left, 1.5 up
        {"b.png", {1, 1}, {8, 8}, {-3.5f, 3.5f}},
        {"extra.png", {7, 33}, {7, 33}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto f = reader.frames.frame(c.name);
        ASSERT_TRUE(f);
        EXPECT_EQ(f->rect.size, c.kept);
        EXPECT_EQ(f->sourceSize, c.source);
        EXPECT_EQ(f->offset, c.offset);
    }
    const auto a = reader.frames.frame("a.png");
    const px::Image& sheet = a->texture->image();
    const int ax = static_cast<int>(a->rect.minX()), ay = static_cast<int>(a->rect.minY());
    EXPECT_EQ(sheet.at(ax + 1, ay + 1), (px::Color4B{255, 0, 0, 255})) << "the block's top-left";
    // The kept part starts at (4, 1) in the picture, so the block's last pixel at (8, 4) lies at
    // (4, 3) here.
    EXPECT_EQ(sheet.at(ax + 4, ay + 3), (px::Color4B{255, 0, 0, 255})) << "its bottom-right";
    EXPECT_EQ(sheet.at(ax, ay).a, 0) << "the clear margin";
    // The last pixel of the 6x5 part, in the clear margin on the far corner.
    EXPECT_EQ(sheet.at(ax + 5, ay + 4).a, 0);
}

TEST(Pack, ArmatureMovementsFollowTheManifest) {
    TempDir dir;
    const bake::Manifest m = bake::Manifest::parse(kFixture);
    bake::Pack pack(dir.path(), m);
    std::vector<bake::Frame> frames;
    frames.push_back({"fx_body.png", filled(10, 10, 1, 1, 0)});
    pack.addSheet("Anime/Fx/Fx0.plist", std::move(frames));
    bake::ArmatureExport data;
    bake::ArmatureDef fx;
    fx.name = "Fx";
    fx.bones.push_back({"root", "", 0, {}, 0, 0, 0, 1, 1});  // no pictures of its own
    fx.bones.push_back({"body", "root", 0, {"fx_body.png"}, 0, 0, 0, 1, 1});
    bake::MovementDef open{"Open", 45, true, {}};  // wrong length and loop flag
    // The first number of a key is its frame and the seventh its opacity. The keys go in as 45, 0
    // and 45 again, to show that the writer sorts them and settles duplicates.
    open.tracks["body"] = {{45, 0, 10, 0, 1, 1, 0, 0}, {0, 0, 0, 0, 1, 1, 255, 0}};  // any order
    open.tracks["root"] = {bake::KeyframeDef{}};                  // display 0 of a bone without pictures
    open.tracks["body"].push_back({45, 0, 20, 0, 1, 1, 128, 0});  // a second key at 45: it wins
    fx.movements.push_back(open);                                 // "Idle" is missing
    data.armatures.push_back(fx);
    pack.writeArmature("Anime/Fx/Fx.ExportJson", data);

    Reader reader(dir.path());
    ASSERT_TRUE(reader.armatures.addArmatureFileInfo("Anime/Fx/Fx.ExportJson"));
    const px::ArmatureData* read = reader.armatures.armature("Fx");
    ASSERT_TRUE(read);
    ASSERT_TRUE(read->movement("Open") && read->movement("Idle"));
    // The manifest's 90 replaces the 45 given above, and its loop flag replaces the true.
    EXPECT_EQ(read->movement("Open")->frames, 90);
    EXPECT_FALSE(read->movement("Open")->loop);
    // Three keys went in and two come out: frame 0, then frame 45 from the later entry, whose
    // opacity is 128 and not 0.
    ASSERT_EQ(read->movement("Open")->tracks.at("body").size(), 2u);
    EXPECT_EQ(read->movement("Open")->tracks.at("body").at(1).opacity, 128);
    // Idle was never given, so its length and loop flag can only come from the manifest.
    EXPECT_EQ(read->movement("Idle")->frames, 30);
    EXPECT_TRUE(read->movement("Idle")->loop);
    EXPECT_TRUE(reader.frames.frame("fx_body.png"));
    // Counts Open, given with the wrong length and flag, and Idle, not given at all.
    EXPECT_EQ(pack.finish().fallbackMovements, 2u);
}

TEST(Pack, RefusesArmaturesTheEngineWouldReject) {
    TempDir dir;
    const bake::Manifest m = bake::Manifest::parse(kFixture);
    bake::Pack pack(dir.path(), m);
    // Builds a fresh valid armature for each case, so a case fails for its own single defect and
    // not for one left by the case before.
    const auto base = [] {
        bake::ArmatureDef a;
        a.name = "Fx";
        a.bones.push_back({"body", "", 0, {"fx_body.png"}, 0, 0, 0, 1, 1});
        a.movements.push_back({"Open", 90, false, {{"body", {bake::KeyframeDef{}}}}});
        return a;
    };
    struct Case {
        const char* what;
        std::function<void(bake::ArmatureDef&)> breakIt;
    };
    const Case cases[] = {
        {"track of an unknown bone", [](auto& a) { a.movements[0].tracks["tail"] = {bake::KeyframeDef{}}; }},
        {"display past the pictures", [](auto& a) { a.movements[0].tracks["body"][0].display = 1; }},
        {"two bones of one name", [](auto& a) { a.bones.push_back(a.bones[0]); }},
        {"missing parent", [](auto& a) { a.bones[0].parent = "hips"; }},
        {"cycle",
         [](auto& a) {
             // The body hangs on the arm and the arm on the body. Both parents exist, so a check
             // for missing parents alone would let this pass.
             a.bones[0].parent = "arm";
             a.bones.push_back({"arm", "body", 0, {}, 0, 0, 0, 1, 1});
         }},
    };
    for (const Case& c : cases) {
        bake::ArmatureDef a = base();
        c.breakIt(a);
        bake::ArmatureExport data;
        data.armatures.push_back(a);
        EXPECT_THROW(pack.writeArmature("Anime/Fx/Fx.ExportJson", data), std::invalid_argument) << c.what;
    }
    // The refusal has to come before anything is written, or a rejected export would leave a file
    // behind for the engine to load.
    EXPECT_FALSE(fs::exists(dir.path() / "Anime/Fx/Fx.ExportJson"));
}

TEST(Pack, FinishStandsInForWhatNobodyDrewAndTheEngineLoadsIt) {
    TempDir dir;
    const bake::Manifest m = bake::Manifest::parse(kFixture);
    bake::Pack pack(dir.path(), m);
    // One drawing serves two places: the file ui/both.png and the frame of the same name in
    // ui/ui.plist. Both are checked for its green below.
    pack.addPicture("ui/both.png", filled(12, 10, 0, 1, 0));  // a file and a frame
    const bake::PackReport report = pack.finish();
    // The message is put together only when the expectation fails, that is when the list has an
    // entry, so front() is not called on an empty list.
    EXPECT_TRUE(report.problems.empty()) << report.problems.front();
    EXPECT_GT(report.fallbackFiles, 0u);

    Reader reader(dir.path());
    EXPECT_EQ(reader.textures.get("logo.png")->width(), 40);
    EXPECT_FALSE(reader.textures.get("logo.png")->isPlaceholder());
    EXPECT_EQ(reader.textures.get("ui/both.png")->image().at(5, 5), (px::Color4B{0, 255, 0, 255}));
    ASSERT_TRUE(reader.frames.addSpriteFramesWithFile("ui/ui.plist"));
    const auto both = reader.frames.frame("ui/both.png");
    ASSERT_TRUE(both);
    EXPECT_EQ(both->texture->image().at(static_cast<int>(both->rect.minX()) + 5,
                                        static_cast<int>(both->rect.minY()) + 5),
              (px::Color4B{0, 255, 0, 255}));
    for (const bake::CatEntry& cat : m.cats) {
        ASSERT_TRUE(reader.armatures.addArmatureFileInfo(cat.exportPath)) << cat.exportPath;
        const px::ArmatureData* data = reader.armatures.armature(cat.armature);
        ASSERT_TRUE(data && data->movement("Stand"));
        // Holds for evolved cats too, although their own sheets list no part pictures.
        EXPECT_TRUE(reader.frames.frame(data->bones.at(0).displays.at(0))) << cat.armature;
    }
    ASSERT_TRUE(reader.frames.addSpriteFramesWithFile("zukan.plist"));
    EXPECT_TRUE(reader.frames.frame("ss005.png"));
    EXPECT_TRUE(reader.log.recent().empty()) << reader.log.recent().front().text;
}

TEST(Pack, ScopeLimitsWhatFinishWritesAndChecks) {
    TempDir dir;
    const bake::Manifest m = bake::Manifest::parse(kFixture);
    bake::Pack pack(dir.path(), m);
    pack.setScope([](const std::string& path) { return path == "logo.png"; });
    const bake::PackReport report = pack.finish();
    EXPECT_TRUE(report.problems.empty());
    EXPECT_EQ(report.fallbackFiles, 1u);
    EXPECT_TRUE(fs::exists(dir.path() / "logo.png"));
    EXPECT_FALSE(fs::exists(dir.path() / "ui/ui.plist"));
}

TEST(Pack, RefusesASecondAuthorAndPathsOutsideThePack) {
    TempDir dir;
    const bake::Manifest m = bake::Manifest::parse(kFixture);
    bake::Pack pack(dir.path(), m);
    // Text files need no manifest entry. The first write claims the path, and a second one is
    // refused instead of replacing it.
    pack.writeText("notes.txt", "one");
    EXPECT_THROW(pack.writeText("notes.txt", "two"), std::logic_error);
    EXPECT_THROW(pack.writeText("../outside.txt", "x"), std::invalid_argument);
    EXPECT_THROW(pack.writeText("/tmp/outside.txt", "x"), std::invalid_argument);
    // A picture has to be listed in the manifest, unlike a sheet frame, which is kept even when it
    // is not listed.
    EXPECT_THROW(pack.addPicture("nowhere.png", filled(2, 2, 0, 0, 0)), std::invalid_argument);
}

TEST(TextScan, FindsTheLiteralsOfASourceAndNothingElse) {
    // The outer raw string ends only at its own src delimiter, so the raw string inside can close
    // without ending it. Backslashes reach the scanner as typed, which leaves the decoding of
    // escapes to the code under test.
    const std::string source = R"src(
// "comment" is not text
/* "nor" this */
const char* a = "ねこ\n";
char quote = '"'; int big = 1'000'000; const char* b = "b\"c";
auto raw = R"x(生の"文字")x";
const char* c = "\u3042\x41";
)src";
    const std::vector<std::u32string> literals = bake::stringLiterals(source);
    const std::vector<std::u32string> expected = {U"ねこ", U"b\"c", U"生の\"文字\"", U"あA"};
    EXPECT_EQ(literals, expected);
}

TEST(TextScan, TheFontSetCoversTheBasicsAndTheGameSources) {
    const std::set<char32_t> chars = bake::gatherCharacters(PX_GAME_SOURCE_DIR);
    // The loop runs over the literal's whole array, including the terminating zero, which is no
    // character to look for.
    for (const char32_t c : U"09AZaz%:,.ーあんアン＋！　円") {
        if (c == 0) continue;
        EXPECT_TRUE(chars.count(c)) << static_cast<unsigned long>(c);
    }
    // Control characters need no picture in the font, even though the sources' strings contain
    // line breaks.
    EXPECT_FALSE(chars.count(U'\n'));
}

TEST(Encoders, WavHeaderAndSamplesAreExact) {
    const std::vector<float> samples = {0.f, 0.5f, -1.f, 2.f};
    const std::vector<std::uint8_t> wav = bake::encodeWav(samples, 22050);
    // A 44-byte header, then four samples of two bytes each.
    ASSERT_EQ(wav.size(), 44u + 8u);
    EXPECT_EQ(std::string(wav.begin(), wav.begin() + 4), "RIFF");
    // Two of the rate's four bytes are enough, since 22050 is below 65536.
    EXPECT_EQ(wav[24] | (wav[25] << 8), 22050);
    const auto sample = [&](int i) {
        return static_cast<std::int16_t>(wav[44 + 2 * i] | (wav[45 + 2 * i] << 8));
    };
    // 0.5 x 32767 is 16383.5, which rounds up. The same scale turns -1 into -32767, so -32768 does
    // not appear for it.
    EXPECT_EQ(sample(1), 16384);  // 0.5 rounds to half scale
    EXPECT_EQ(sample(2), -32767);
    EXPECT_EQ(sample(3), 32767);  // clipped, not wrapped
}

TEST(Encoders, Mp3IsTheSameOnEveryRun) {
    // A quarter of a second, 11025 samples. A step of 0.0627 radians at 44100 samples a second is
    // a tone of about 440 Hz.
    std::vector<float> tone(44100 / 4);
    for (std::size_t i = 0; i < tone.size(); ++i) tone[i] = 0.5f * static_cast<float>(std::sin(i * 0.0627));
    const auto first = bake::encodeMp3(tone, 44100);
    // Equal bytes mean the encoder keeps no state from one call to the next and writes nothing
    // that changes between runs.
    EXPECT_EQ(first, bake::encodeMp3(tone, 44100));
    ASSERT_GT(first.size(), 1000u);
    // An MPEG audio frame begins with this sync byte, so the data starts with sound and not with a
    // tag.
    EXPECT_EQ(first[0], 0xFF);
}

}  // namespace
