// Armatures: the export parser, registering exports with their sheets, and
// the node's movement events, timing and poses.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "anim_test_support.h"

namespace px::test {
namespace {

// A body bone with a head on it. "Once" (30 frames) moves and turns the body
// and blinks, then hides, the head; "Lap" loops every 12 frames.
const char* const kExport = R"({
  "format": "purrlux-armature", "version": 1, "sheets": ["cat0.plist"], "exportedBy": "ignored",
  "armatures": [{
    "name": "Cat",
    "bones": [
      {"name": "head", "parent": "body", "z": 1, "displays": ["head.png", "blink.png"], "x": 0, "y": 10},
      {"name": "body", "parent": "", "z": 0, "displays": ["body.png"], "x": 0, "y": 0,
       "rotation": 0, "scaleX": 1, "scaleY": 1}
    ],
    "movements": [
      {"name": "Once", "frames": 30, "loop": false, "tracks": {
        "body": [{"frame": 10, "x": 20, "rotation": 90, "opacity": 55},
                 {"frame": 0, "x": 0, "y": 0, "rotation": 0, "scaleX": 1, "scaleY": 1, "opacity": 255, "display": 0}],
        "head": [{"frame": 0, "display": 0}, {"frame": 10, "display": 1}, {"frame": 20, "display": -1}]}},
      {"name": "Lap", "frames": 12, "loop": true},
      {"name": "Short", "frames": 6}
    ]
  }]
})";

// Describes the three pictures that the export's displays name, so the keys here must match those
// names. head.png and blink.png have the same size and differ only in their left edge, 4 against
// 6, which lets the pose test tell them apart by texture coordinate alone.
std::string sheetPlist() {
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>frames</key><dict>
<key>body.png</key><dict><key>frame</key><string>{{0,0},{4,4}}</string><key>offset</key><string>{0,0}</string>
<key>rotated</key><false/><key>sourceSize</key><string>{4,4}</string></dict>
<key>head.png</key><dict><key>frame</key><string>{{4,0},{2,2}}</string><key>offset</key><string>{0,0}</string>
<key>rotated</key><false/><key>sourceSize</key><string>{2,2}</string></dict>
<key>blink.png</key><dict><key>frame</key><string>{{6,0},{2,2}}</string><key>offset</key><string>{0,0}</string>
<key>rotated</key><false/><key>sourceSize</key><string>{2,2}</string></dict>
</dict><key>metadata</key><dict><key>format</key><integer>2</integer>
<key>textureFileName</key><string>cat0.png</string></dict></dict></plist>
)";
}

// The export lists its sheet as plain "cat0.plist", which is looked up beside the export, so both
// paths must stay in the same folder.
constexpr const char* kExportPath = "anim/Cat/Cat.ExportJson";
constexpr const char* kSheetPath = "anim/Cat/cat0.plist";

// One call of the movement handler. The frame is the director's running count, not the movement's
// own, so a test that does not start at frame 0 has to subtract its starting count.
struct Event {
    MovementEventType type;
    std::string movement;
    std::uint64_t frame;
};

// Puts a complete export on disk for each test and collects movement events. Registering is left
// to addArmature or to the test itself, so that the manager's own behaviour can be tested from an
// empty state.
class ArmatureTest : public AnimEngineTest {
protected:
    void SetUp() override {
        writeText(kExportPath, kExport);
        writeText(kSheetPath, sheetPlist());
        // The width of 8 is the divisor of the texture coordinates checked in the pose test: a
        // left edge at 4 gives 4/8.
        writePicture("anim/Cat/cat0.png", 8, 4, {255, 255, 255, 255});
    }

    // A registered "Cat" (or the named armature) in the scene, recording its events.
    std::shared_ptr<Armature> addArmature(const std::string& name = "Cat") {
        // Only "Cat" has an export here. Any other name is created unregistered on purpose, which
        // gives the empty armature of the missing case. Calling this again for "Cat" is fine,
        // because registering twice also returns true.
        if (name == "Cat") {
            EXPECT_TRUE(eng().armatures().addArmatureFileInfo(kExportPath));
        }
        auto armature = Armature::create(name);
        // Set before the armature is returned, so the Start event that play() sends at once is
        // recorded too. The handler refers to the fixture, whose list it fills.
        armature->setMovementHandler([this](Armature&, MovementEventType type, const std::string& movement) {
            events.push_back({type, movement, director().frameCount()});
        });
        scene().addChild(armature);
        return armature;
    }

    // Counts over all armatures made by addArmature, since an event does not say which one sent
    // it, and back to the last events.clear().
    int count(MovementEventType type) const {
        int n = 0;
        for (const Event& e : events) n += e.type == type;
        return n;
    }

    std::vector<Event> events;
};

// Averages the four corners of one quad, which gives its centre however it is turned or scaled.
// The quad must be below the list's quadCount(), so callers assert the count first.
Vec2 quadCentre(const DrawList& list, std::size_t quad) {
    Vec2 sum;
    for (std::size_t k = 0; k < 4; ++k)
        sum += Vec2{list.vertices()[quad * 4 + k].x, list.vertices()[quad * 4 + k].y};
    return sum / 4.f;
}

// ---- parsing ----------------------------------------------------------------------

TEST(ArmatureExport, ParsesBonesMovementsAndSortedKeyframesIgnoringExtraKeys) {
    std::vector<ArmatureData> armatures;
    std::vector<std::string> sheets;
    std::string error;
    ASSERT_TRUE(parseArmatureExport(kExport, armatures, sheets, error)) << error;
    EXPECT_EQ(sheets, std::vector<std::string>{"cat0.plist"});
    ASSERT_EQ(armatures.size(), 1u);
    const ArmatureData& cat = armatures[0];
    ASSERT_EQ(cat.bones.size(), 2u);
    // Bones keep the order of the export, in which the head comes before its parent. Parents
    // therefore have to be resolved by name after all bones are read.
    EXPECT_EQ(cat.bones[0].parent, "body");
    EXPECT_EQ(cat.bones[0].position, Vec2(0, 10));
    EXPECT_EQ(cat.bones[0].displays.size(), 2u);
    const MovementData* once = cat.movement("Once");
    ASSERT_NE(once, nullptr);
    EXPECT_EQ(once->frames, 30);
    EXPECT_FALSE(once->loop);
    // Movement lengths are counted at 60 frames a second, whatever rate the game runs at: 30 / 60
    // = 0.5.
    EXPECT_DOUBLE_EQ(once->seconds(), 0.5);
    const auto& body = once->tracks.at("body");
    ASSERT_EQ(body.size(), 2u);
    // The export lists frame 10 before frame 0, so this fails if the order of the file is kept.
    EXPECT_EQ(body[0].frame, 0) << "keyframes are sorted by frame";
    // This keyframe has no "y", which therefore reads as 0.
    EXPECT_EQ(body[1].position, Vec2(20, 0));
    EXPECT_FLOAT_EQ(body[1].rotation, 90);
    EXPECT_FLOAT_EQ(body[1].scaleX, 1) << "a keyframe without a scale keeps 1";
    EXPECT_EQ(once->tracks.at("head")[2].displayIndex, -1);
    EXPECT_TRUE(cat.movement("Lap")->loop);
    EXPECT_FALSE(cat.movement("Short")->loop) << "loop defaults to false";
    EXPECT_EQ(cat.movement("Nope"), nullptr);
}

TEST(ArmatureExport, MalformedInputFailsWithAMessageNamingTheProblem) {
    // Surrounds an armature with a valid header, so that the error found comes from the armature.
    // The text may hold several objects separated by commas, as the case with two armatures named
    // "A" does.
    const auto wrap = [](const std::string& armature) {
        return R"({"format":"purrlux-armature","version":1,"sheets":[],"armatures":[)" + armature + "]}";
    };
    const auto withBones = [&](const std::string& bones, const std::string& movements = "[]") {
        return wrap(R"({"name":"A","bones":)" + bones + R"(,"movements":)" + movements + "}");
    };
    // Has exactly one display, which makes 0 the highest valid index and lets the keyframe with
    // display 1 fail.
    const std::string bone = R"({"name":"b","displays":["x.png"]})";
    struct Case {
        std::string json;
        std::string expected;
    };
    const Case cases[] = {
        {"{\"format\": ", "not valid JSON"},
        {"[1, 2]", "must be a JSON object"},
        {R"({"format":"other","version":1,"armatures":[]})", "\"format\" is \"other\""},
        {R"({"version":1,"armatures":[]})", "missing \"format\""},
        {R"({"format":"purrlux-armature","version":2,"armatures":[]})", "unsupported version 2"},
        {R"({"format":"purrlux-armature","version":1})", "missing \"armatures\""},
        {R"({"format":"purrlux-armature","version":1,"sheets":[3],"armatures":[]})", "\"sheets\"[0]"},
        {wrap(R"({"bones":[]})"), "missing \"name\""},
        {withBones(R"([{"name":"b","x":"left"}])"), "\"x\" must be a number"},
        {withBones(R"([{"name":"b","z":1.5}])"), "\"z\" must be a whole number"},
        {withBones(R"([{"name":"b","parent":"ghost"}])"), "parent \"ghost\" is not a bone"},
        {withBones(R"([{"name":"a","parent":"b"},{"name":"b","parent":"a"}])"), "cycle"},
        {withBones(R"([{"name":"b"},{"name":"b"}])"), "two bones named \"b\""},
        {withBones("[" + bone + "]", R"([{"name":"M"}])"), "missing \"frames\""},
        {withBones("[" + bone + "]", R"([{"name":"M","frames":0}])"), "\"frames\" must be at least 1"},
        {withBones("[" + bone + "]", R"([{"name":"M","frames":6,"loop":"yes"}])"),
         "\"loop\" must be true or false"},
        {withBones("[" + bone + "]", R"([{"name":"M","frames":6},{"name":"M","frames":6}])"),
         "two movements"},
        {withBones("[" + bone + "]", R"([{"name":"M","frames":6,"tracks":{"ghost":[]}}])"),
         "track \"ghost\": no bone of that name"},
        {withBones("[" + bone + "]", R"([{"name":"M","frames":6,"tracks":{"b":[{"x":1}]}}])"),
         "missing \"frame\""},
        {withBones("[" + bone + "]", R"([{"name":"M","frames":6,"tracks":{"b":[{"frame":0,"display":1}]}}])"),
         "\"display\" 1 is not -1 or an index below 1"},
        {withBones("[" + bone + "]", R"([{"name":"M","frames":6,"tracks":{"b":[{"frame":2},{"frame":2}]}}])"),
         "two keyframes at frame 2"},
        {wrap(R"({"name":"A"},{"name":"A"})"), "two armatures named \"A\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        // Both outputs start with old content, so the checks for emptiness below prove that a
        // failed parse clears them and leaves no half-read data behind.
        std::vector<ArmatureData> armatures{ArmatureData{}};
        std::vector<std::string> sheets{"stale"};
        std::string error;
        EXPECT_FALSE(parseArmatureExport(c.json, armatures, sheets, error));
        // Looks for a fragment only: the message has to name the problem, but the words around it
        // may change.
        EXPECT_NE(error.find(c.expected), std::string::npos) << "error was: " << error;
        EXPECT_TRUE(armatures.empty());
        EXPECT_TRUE(sheets.empty());
    }
}

// ---- registering ------------------------------------------------------------------

TEST_F(ArmatureTest, RegisteringLoadsTheSheetsAndRemovingDropsWhatItLoaded) {
    ArmatureDataManager& manager = eng().armatures();
    ASSERT_TRUE(manager.addArmatureFileInfo(kExportPath));
    EXPECT_TRUE(manager.isRegistered(kExportPath));
    EXPECT_TRUE(eng().spriteFrames().isLoaded(kSheetPath)) << "sheets are relative to the export";
    ASSERT_NE(manager.armature("Cat"), nullptr);
    EXPECT_TRUE(manager.addArmatureFileInfo(kExportPath)) << "registering twice is a no-op";

    // Created before the removal to show that a node does not depend on the manager's entry after
    // it is built.
    auto kept = Armature::create("Cat");
    manager.removeArmatureFileInfo(kExportPath);
    EXPECT_FALSE(manager.isRegistered(kExportPath));
    EXPECT_EQ(manager.armature("Cat"), nullptr);
    EXPECT_FALSE(eng().spriteFrames().isLoaded(kSheetPath));
    EXPECT_FALSE(kept->isEmpty()) << "a node built before the removal keeps its data";
    manager.removeArmatureFileInfo(kExportPath);  // again: nothing happens

    // A sheet the game loaded itself stays when the export goes.
    ASSERT_TRUE(eng().spriteFrames().addSpriteFramesWithFile(kSheetPath));
    ASSERT_TRUE(manager.addArmatureFileInfo(kExportPath));
    manager.removeArmatureFileInfo(kExportPath);
    EXPECT_TRUE(eng().spriteFrames().isLoaded(kSheetPath));
    EXPECT_EQ(logLinesMentioning("missing"), 0);
}

TEST_F(ArmatureTest, MissingOrBrokenExportsFailAndAreLoggedOncePerFile) {
    ArmatureDataManager& manager = eng().armatures();
    EXPECT_FALSE(manager.addArmatureFileInfo("anim/None/None.ExportJson"));
    // The second call fails like the first, but must not log again, so that a game asking
    // repeatedly does not fill the log.
    EXPECT_FALSE(manager.addArmatureFileInfo("anim/None/None.ExportJson"));
    EXPECT_EQ(logLinesMentioning("missing armature export: anim/None/None.ExportJson"), 1);

    // Valid JSON with a number where the name belongs, so it gets past reading and fails in the
    // parser. The log line must carry both the path and the place inside the export.
    writeText("anim/Bad/Bad.ExportJson",
              R"({"format":"purrlux-armature","version":1,"armatures":[{"name":1}]})");
    EXPECT_FALSE(manager.addArmatureFileInfo("anim/Bad/Bad.ExportJson"));
    EXPECT_FALSE(manager.isRegistered("anim/Bad/Bad.ExportJson"));
    EXPECT_EQ(
        logLinesMentioning("bad armature export anim/Bad/Bad.ExportJson: armatures[0]: \"name\" must be"), 1);
}

// ---- events and timing --------------------------------------------------------------

TEST_F(ArmatureTest, NonLoopingMovementCompletesOnceOnItsLastFrameAtAnyFrameRate) {
    struct Case {
        double dt;
        int framesToEnd;  // 0.5 s of frame time
    };
    // At 50 and 100 fps the frame times, summed, fall a hair short of 0.5 s.
    for (const Case c :
         {Case{1.0 / 60, 30}, Case{1.0 / 30, 15}, Case{0.02, 25}, Case{0.01, 50}, Case{0.125, 4}}) {
        SCOPED_TRACE(c.dt);
        // The fixture lives through all the rows, so events of the row before would spoil the
        // counts.
        events.clear();
        auto cat = addArmature();
        // The director keeps counting from row to row, so the expected end is taken relative to
        // this value.
        const std::uint64_t start = director().frameCount();
        cat->play("Once");
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].type, MovementEventType::Start);
        // Stops one frame short to pin the end from both sides. At 0.02 s a frame, 24 frames are
        // 0.48 s: allowing too much for rounding would complete here, allowing nothing could slip
        // to the 26th frame.
        frames(c.framesToEnd - 1, c.dt);
        EXPECT_EQ(count(MovementEventType::Complete), 0);
        EXPECT_TRUE(cat->isPlaying());
        frames(1, c.dt);
        ASSERT_EQ(count(MovementEventType::Complete), 1);
        EXPECT_EQ(events.back().frame, start + static_cast<std::uint64_t>(c.framesToEnd));
        EXPECT_EQ(events.back().movement, "Once");
        frames(60, c.dt);
        EXPECT_EQ(count(MovementEventType::Complete), 1) << "Complete fires exactly once";
        EXPECT_FALSE(cat->isPlaying());
        EXPECT_EQ(cat->currentMovement(), "Once");
        // Takes the finished armature out of the scene, so that the next row steps only its own.
        cat->removeFromParent();
    }
}

TEST_F(ArmatureTest, LoopingMovementReportsEveryLapAndNeverCompletes) {
    auto cat = addArmature();
    cat->play("Lap");
    frames(36);  // three laps of 12 frames
    EXPECT_EQ(count(MovementEventType::LoopComplete), 3);
    // events[0] is the Start, so index 1 is the first lap and index 3 the third.
    EXPECT_EQ(events[1].frame, 12u);
    EXPECT_EQ(events[3].frame, 36u);
    director().frame(0.25);  // 30 frames' worth in two steps: two and a half laps
    // Each step is worth 15 frames. The first ends one lap and leaves 3; with 3 + 15 = 18 the
    // second ends another and leaves 6, which the six frames below fill up to 12.
    director().frame(0.25);
    EXPECT_EQ(count(MovementEventType::LoopComplete), 5);
    frames(6);  // the half lap left over carries on
    EXPECT_EQ(count(MovementEventType::LoopComplete), 6);
    EXPECT_EQ(count(MovementEventType::Complete), 0);
    EXPECT_TRUE(cat->isPlaying());

    // The loop flag of play() overrides the export's: "Once" looping, "Lap" once.
    events.clear();
    // A second argument of 1 forces looping and 0 forbids it; without one, as in the call above,
    // the export's own flag counts. 60 frames are two laps of the 30-frame "Once".
    cat->play("Once", 1);
    frames(60);
    EXPECT_EQ(count(MovementEventType::LoopComplete), 2);
    cat->play("Lap", 0);
    // Twice the length of "Lap", so a movement that still looped would report laps here; instead
    // it completes once and the lap count stays at 2.
    frames(24);
    EXPECT_EQ(count(MovementEventType::Complete), 1);
    EXPECT_EQ(count(MovementEventType::LoopComplete), 2);
}

TEST_F(ArmatureTest, PlayingAgainInterruptsWithoutComplete) {
    auto cat = addArmature();
    cat->play("Once");
    frames(20);
    cat->play("Short");  // replaces "Once" two thirds of the way
    frames(3);
    cat->play("Short");  // restarts itself
    // Five frames after the restart, but eight after the first "Short" began. Without a true
    // restart its six frames would have run out here.
    frames(5);
    EXPECT_EQ(count(MovementEventType::Complete), 0);
    frames(1);
    ASSERT_EQ(count(MovementEventType::Complete), 1);
    EXPECT_EQ(events.back().movement, "Short");
    // 20 + 3 + 6 frames: the end is counted from the restart.
    EXPECT_EQ(events.back().frame, 29u);
    EXPECT_EQ(count(MovementEventType::Start), 3);

    cat->play("Once");
    cat->stop();
    frames(60);
    EXPECT_EQ(count(MovementEventType::Complete), 1) << "a stopped movement does not complete";
    // stop() ends playback but keeps the movement's name, so the inspector shows "Once" together
    // with playing false.
    auto fields = inspectNode(*cat).fields;
    EXPECT_EQ(std::get<std::string>(fields["armature"]), "Cat");
    EXPECT_EQ(std::get<std::string>(fields["movement"]), "Once");
    EXPECT_FALSE(std::get<bool>(fields["playing"]));
}

// A step machine: each Complete plays the next movement from inside the handler.
TEST_F(ArmatureTest, HandlerMayPlayReplaceItselfAndRemoveTheArmature) {
    ASSERT_TRUE(eng().armatures().addArmatureFileInfo(kExportPath));
    // Built by hand instead of with addArmature, because this test needs its own handler in place
    // of the recording one.
    auto cat = Armature::create("Cat");
    scene().addChild(cat);
    // The handle does not own the armature, so it can tell at the end whether the removal really
    // destroyed it.
    Handle<Armature> handle(cat);
    std::vector<std::string> log;
    int laps = 0;
    // This handler replaces itself while it is still running, so the armature must keep the
    // running function alive until it returns. The inner handler refers to log and laps in the
    // test body, not to anything in the outer one, and so stays valid after the swap.
    cat->setMovementHandler([&](Armature& a, MovementEventType type, const std::string& movement) {
        if (type != MovementEventType::Complete) return;
        log.push_back(movement + "@" + std::to_string(director().frameCount()));
        // Next: loop "Lap" under a new handler that removes the armature on its second lap.
        a.setMovementHandler([&](Armature& self, MovementEventType t, const std::string&) {
            if (t != MovementEventType::LoopComplete) return;
            log.push_back("lap@" + std::to_string(director().frameCount()));
            if (++laps == 2) self.removeFromParent();
        });
        // Comes after the swap, so the Start of "Lap" already goes to the new handler, which
        // ignores it.
        a.play("Lap");
    });
    cat->play("Short");
    cat.reset();  // only the scene owns it now
    frames(60);
    // "Short" ends at frame 6 and "Lap" begins there, so its laps end at 6 + 12 = 18 and 18 + 12 =
    // 30.
    EXPECT_EQ(log, (std::vector<std::string>{"Short@6", "lap@18", "lap@30"}));
    EXPECT_FALSE(handle) << "removed from inside its own handler";
    frames(30);
    EXPECT_EQ(laps, 2) << "a removed armature is no longer stepped";
}

TEST_F(ArmatureTest, MissingArmatureAndUnknownMovementsStillCompleteAfterOneSecond) {
    auto ghost = addArmature("Ghost_CHR");
    // A second armature of the same unknown name, there only to show that the log line is not
    // repeated.
    auto twin = Armature::create("Ghost_CHR");
    EXPECT_TRUE(ghost->isEmpty());
    EXPECT_EQ(logLinesMentioning("unknown armature Ghost_CHR"), 1) << "logged once";
    EXPECT_TRUE(std::get<bool>(inspectNode(*ghost).fields["missing"]));
    DrawList list;
    director().buildDrawList(list);
    EXPECT_EQ(list.quadCount(), 0u) << "an empty armature shows nothing";

    auto cat = addArmature();
    // One armature has no data at all, the other has data but no such movement; both have to fall
    // back to the same length, so that game code waiting for Complete is not left hanging.
    for (Armature* a : {ghost.get(), cat.get()}) a->play("Anything");
    EXPECT_DOUBLE_EQ(cat->movementSeconds("Anything"), 1.0);
    EXPECT_DOUBLE_EQ(cat->movementSeconds("Short"), 0.1);
    // The fallback of one second is 60 frames, so 59 must not be enough.
    frames(59);
    EXPECT_EQ(count(MovementEventType::Complete), 0);
    frames(1);
    // One Complete from each armature, since both record into the same list.
    EXPECT_EQ(count(MovementEventType::Complete), 2);
    EXPECT_EQ(logLinesMentioning("has no movement Anything"), 1);
    cat->play("Anything");
    EXPECT_EQ(logLinesMentioning("has no movement Anything"), 1) << "logged once per movement";
}

// ---- poses ---------------------------------------------------------------------

TEST_F(ArmatureTest, BonesTweenBetweenKeyframesInTheirParentsSpace) {
    auto cat = addArmature();
    cat->setPosition(100, 200);
    cat->play("Once");
    DrawList list;
    // No frame has been stepped yet: play() alone must put the bones into the pose of frame 0.
    director().buildDrawList(list);
    ASSERT_EQ(list.quadCount(), 2u) << "body then head, by z";
    EXPECT_EQ(quadCentre(list, 0), Vec2(100, 200));
    EXPECT_EQ(quadCentre(list, 1), Vec2(100, 210));

    frames(5);  // frame 5 of 10: body halfway to x 20 and 90 degrees, opacity halfway to 55
    // The same list is passed again and the count stays at 2, so building replaces the old content
    // and does not append to it.
    director().buildDrawList(list);
    ASSERT_EQ(list.quadCount(), 2u);
    const Vec2 body = quadCentre(list, 0);
    EXPECT_NEAR(body.x, 110, 1e-3);
    EXPECT_NEAR(body.y, 200, 1e-3);
    // Half way from 255 to 55.
    EXPECT_EQ(list.vertices()[0].color.a, 155);
    // The head sits 10 above the body's origin, turned 45 degrees clockwise with it.
    const Vec2 head = quadCentre(list, 1);
    EXPECT_NEAR(head.x, 110 + 10 * std::sqrt(0.5f), 1e-3);
    EXPECT_NEAR(head.y, 200 + 10 * std::sqrt(0.5f), 1e-3);
    const Vertex& headCorner = list.vertices()[4];  // bottom-left of the head's picture, turned
    // The corner lies at (-1, -1) from the picture's centre. Turned 45 degrees clockwise it comes
    // to lie straight to the left, at a distance of the square root of 2 and level with the
    // centre.
    EXPECT_NEAR(headCorner.x, head.x - std::sqrt(2.f), 1e-3);
    EXPECT_NEAR(headCorner.y, head.y, 1e-3);

    // Vertex 4 is the first corner of the second quad, the head. The lambda reads the list at each
    // call, so the list must be rebuilt first, and it must hold two quads.
    const auto headFrameU = [&] { return list.vertices()[4].u; };
    EXPECT_FLOAT_EQ(headFrameU(), 4.f / 8) << "head.png until frame 10";
    // Reaches frame 10, where the picture changes at once: unlike position and opacity, a display
    // is not blended between keyframes.
    frames(5);
    director().buildDrawList(list);
    EXPECT_FLOAT_EQ(headFrameU(), 6.f / 8) << "blink.png from frame 10";
    frames(10);
    director().buildDrawList(list);
    EXPECT_EQ(list.quadCount(), 1u) << "display -1 hides the head from frame 20";
    frames(30);  // completed: the last pose holds
    director().buildDrawList(list);
    ASSERT_EQ(list.quadCount(), 1u);
    // The body's last keyframe is at frame 10 with x 20, which holds through the rest of the
    // movement and after its end: 100 + 20.
    EXPECT_NEAR(quadCentre(list, 0).x, 120, 1e-3);
}

}  // namespace
}  // namespace px::test
