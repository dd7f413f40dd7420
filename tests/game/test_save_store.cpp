/*
 * Takes the game's saving and loading through a store and checks what comes back: unchanged
 * fields, repaired ones, or the previous save when a run is cut short. Most tests build a layer,
 * run the 26 steps of all_save, perhaps damage some keys, and load into a second layer. Part of
 * the saved state is static in GameLayer and shared by the layers, so building a new one resets
 * it, and expected values have to be copied before that. Commits, kept copies and log lines are
 * counted as well, because when data becomes durable and what is reported are part of the
 * behaviour under test.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "game/data/game_layer.h"
#include "game/data/save_check.h"
#include "px/engine.h"

namespace purrlux {
namespace {

// The scripted clock starts here and full saves stamp it into saveTime. The stamp is therefore
// part of the version 001 dump, and another start time would make that comparison fail.
constexpr std::int64_t kStartTime = 1767225600;

// One engine on a scripted clock with an in-memory store, and layers built
// the way start-up builds them (constructed, then put into new-game state).
class SaveStoreTest : public ::testing::Test {
protected:
    SaveStoreTest() : engine_(makeParts()) {}

    // The raw pointers are taken before the objects move into the parts, since the engine owns
    // them from then on. Once a test calls engine_.setStore, memory_ refers to the replaced store
    // and must not be used.
    px::EngineParts makeParts() {
        px::EngineParts parts;
        auto platform = std::make_unique<px::ScriptedPlatform>(kStartTime);
        platform_ = platform.get();
        parts.platform = std::move(platform);
        auto store = std::make_unique<px::MemoryStore>();
        memory_ = store.get();
        parts.store = std::move(store);
        return parts;
    }

    // Building a layer resets the static values too, so a second call also overwrites what an
    // earlier layer of the same test had set there.
    static std::shared_ptr<GameLayer> newGame() {
        auto layer = std::make_shared<GameLayer>();
        layer->shisetsuInit();
        return layer;
    }

    // A new game that then reads the store, as start-up does.
    static std::shared_ptr<GameLayer> loadedGame() {
        auto layer = newGame();
        layer->dataload();
        return layer;
    }

    // All 26 steps, as the data reset runs them.
    static void fullSave(GameLayer& layer) {
        // Both counters start at 0 so that the calls run steps 0 to 25 whatever the layer did
        // before. The 26th call is the one that commits, so a smaller count would leave the batch
        // open.
        layer.saveStep = 0;
        layer.saveDatIndex = 0;
        for (int i = 0; i < 26; ++i) layer.all_save();
    }

    px::KeyValueStore& store() { return engine_.store(); }
    // Reading does not empty the log, so lines pile up over the loads of one test. Tests with
    // several loads look at the last line, search the list, or compare its size.
    std::vector<std::string> saveLog() {
        std::vector<std::string> lines;
        for (const px::Log::Line& line : engine_.log().recent())
            if (line.tag == "save") lines.push_back(line.text);
        return lines;
    }

    // These two must stay declared before engine_. Members are initialised in order of
    // declaration, and makeParts fills both pointers while engine_ is being built; declared after
    // it, their nullptr initialisers would run later and wipe them.
    px::ScriptedPlatform* platform_ = nullptr;
    px::MemoryStore* memory_ = nullptr;
    px::Engine engine_;
};

// Puts a distinct, non-default value into every saved field.
void fillEverySavedField(GameLayer& g) {
    // The values have to be legal as well as distinct, because the load is expected to log no
    // repair. They are also the content of the version 001 dump, so a change here breaks the
    // comparison with that file.
    g.infoBoardOpen = true;
    g.tutorialStage = 5;
    GameLayer::_watnow = 123456.25;
    GameLayer::_plustap = 3.5;
    GameLayer::_plussec = 77.75;
    GameLayer::_dougatime = 452;
    // Backgrounds 0, 2, 4 and 6 are owned, which lets bgChoice = 4 below load without a repair.
    for (int i = 0; i < 7; ++i) g.bgOwned[i] = (i % 2 == 0);
    g.gachaGuidePending = false;
    g.socketShown = true;
    g.lightOn = true;
    GameLayer::_markflg = true;
    // 32 items have i % 3 == 1, and 6 of them (10, 25, 40, 55, 70 and 85) are also divisible by 5
    // and so bought, which leaves 26. Another number would be corrected and logged on load.
    GameLayer::_sellitem = 26;  // the items the flags below put on sale and not bought
    for (int i = 0; i < 10; ++i) {
        // Levels run from 1 to 91 and stay under the limit of 100.
        GameLayer::_shisetsu[i].level = static_cast<std::int16_t>(i * 10 + 1);
        GameLayer::_shisetsu[i].cost = 1000.5 + i;
        GameLayer::_shisetsu[i].baseCost = 500.25 + i;
        g.bonusAdd[i] = 0.5 * i;
        g.bonusMul[i] = 1.0 + 0.25 * i;
        g.bonusPerLevel[i] = 0.125 * i;
    }
    g.hiyoRate = 2.8;
    g.hiyoMul = 3.0;
    g.bonusAll = 0.15;
    GameLayer::_result[0] = 1e15;
    GameLayer::_result[1] = 4242.5;
    GameLayer::_result[2] = 17;
    g.soundVolume = 0.35;
    g.numberStyle = 0;
    g.bgChoice = 4;
    // The remainder keeps the counts within 0 to 4. Cat 270 would get 0, the new-game value, and
    // so would prove nothing; it is set to 4 on the next line.
    for (int i = 0; i < 300; ++i) g.nekoOwned[i] = static_cast<std::int16_t>(i % 5);
    g.nekoOwned[270] = 4;
    g.nekoOwned[299] = 3;  // a spare slot: saved although no cat uses it
    g.centerNeko = 123;
    g.gachaCount1 = 11;
    g.gachaCount2 = 22;
    g.gachaCount3 = 33;
    for (int i = 0; i < 96; ++i) {
        g.achievements[i].cleared = (i % 3 == 0);
        g.items[i].onSale = (i % 3 == 1);
        g.items[i].bought = (i % 5 == 0);
    }
}

// The static values every layer shares, copied so that the new game a
// reload starts from cannot overwrite what the test expects.
struct SharedValues {
    double watnow, plustap, plussec;
    std::int16_t dougatime, sellitem;
    bool markflg;
    double result[3];
    std::vector<Shisetsu> shisetsu;

    // The list fills the members by position, so it must follow their order of declaration.
    // dougatime and sellitem have the same type, and swapping them would still compile.
    static SharedValues capture() {
        return {GameLayer::_watnow,
                GameLayer::_plustap,
                GameLayer::_plussec,
                GameLayer::_dougatime,
                GameLayer::_sellitem,
                GameLayer::_markflg,
                {GameLayer::_result[0], GameLayer::_result[1], GameLayer::_result[2]},
                GameLayer::_shisetsu};
    }
};

// The static values are compared with `shared` and the others with `expected`, because by now the
// statics hold what the reload put there. Doubles are compared exactly: a save must not lose a
// bit.
void expectSameSavedFields(const GameLayer& expected, const SharedValues& shared, const GameLayer& actual) {
    EXPECT_EQ(GameLayer::_watnow, shared.watnow);
    EXPECT_EQ(GameLayer::_plustap, shared.plustap);
    EXPECT_EQ(GameLayer::_plussec, shared.plussec);
    EXPECT_EQ(GameLayer::_dougatime, shared.dougatime);
    EXPECT_EQ(GameLayer::_sellitem, shared.sellitem);
    EXPECT_EQ(GameLayer::_markflg, shared.markflg);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(GameLayer::_result[i], shared.result[i]) << "total " << i;
    // The size is asserted because the loop indexes both lists. A failure leaves this helper at
    // once, so the fields of the layer are then not compared, while the calling test goes on.
    ASSERT_EQ(GameLayer::_shisetsu.size(), shared.shisetsu.size());
    for (std::size_t i = 0; i < shared.shisetsu.size(); ++i) {
        EXPECT_EQ(GameLayer::_shisetsu[i].level, shared.shisetsu[i].level) << "facility " << i;
        EXPECT_EQ(GameLayer::_shisetsu[i].cost, shared.shisetsu[i].cost) << "facility " << i;
        EXPECT_EQ(GameLayer::_shisetsu[i].baseCost, shared.shisetsu[i].baseCost) << "facility " << i;
    }

    EXPECT_EQ(actual.infoBoardOpen, expected.infoBoardOpen);
    EXPECT_EQ(actual.tutorialStage, expected.tutorialStage);
    for (int i = 0; i < 7; ++i) EXPECT_EQ(actual.bgOwned[i], expected.bgOwned[i]) << "background " << i;
    EXPECT_EQ(actual.gachaGuidePending, expected.gachaGuidePending);
    EXPECT_EQ(actual.socketShown, expected.socketShown);
    EXPECT_EQ(actual.lightOn, expected.lightOn);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(actual.bonusAdd[i], expected.bonusAdd[i]) << "facility " << i;
        EXPECT_EQ(actual.bonusMul[i], expected.bonusMul[i]) << "facility " << i;
        EXPECT_EQ(actual.bonusPerLevel[i], expected.bonusPerLevel[i]) << "facility " << i;
    }
    EXPECT_EQ(actual.hiyoRate, expected.hiyoRate);
    EXPECT_EQ(actual.hiyoMul, expected.hiyoMul);
    EXPECT_EQ(actual.bonusAll, expected.bonusAll);
    EXPECT_EQ(actual.soundVolume, expected.soundVolume);
    EXPECT_EQ(actual.numberStyle, expected.numberStyle);
    EXPECT_EQ(actual.bgChoice, expected.bgChoice);
    for (int i = 0; i < 300; ++i) EXPECT_EQ(actual.nekoOwned[i], expected.nekoOwned[i]) << "cat " << i;
    EXPECT_EQ(actual.centerNeko, expected.centerNeko);
    EXPECT_EQ(actual.gachaCount1, expected.gachaCount1);
    EXPECT_EQ(actual.gachaCount2, expected.gachaCount2);
    EXPECT_EQ(actual.gachaCount3, expected.gachaCount3);
    for (int i = 0; i < 96; ++i) {
        EXPECT_EQ(actual.achievements[i].cleared, expected.achievements[i].cleared) << "achievement " << i;
        EXPECT_EQ(actual.items[i].onSale, expected.items[i].onSale) << "item " << i;
        EXPECT_EQ(actual.items[i].bought, expected.items[i].bought) << "item " << i;
    }
}

// The store is looked at first, so that an error made the same way in writing and in reading
// cannot cancel out unseen. The 16-bit fields are kept as text and the time stamp as an integer.
TEST_F(SaveStoreTest, FullSaveReadsBackEveryField) {
    auto saved = newGame();
    fillEverySavedField(*saved);
    const SharedValues shared = SharedValues::capture();
    fullSave(*saved);

    EXPECT_EQ(store().getString("DAT3"), "452");
    EXPECT_EQ(store().getString("CAT270"), "4");
    EXPECT_EQ(store().getString("CAT299"), "3");
    EXPECT_EQ(store().getString("OPT0"), "0");
    EXPECT_EQ(store().getInt("saveTime"), kStartTime);

    // A new game resets the shared values; only the store can bring them back.
    auto loaded = loadedGame();
    EXPECT_FALSE(loaded->noSaveData);
    expectSameSavedFields(*saved, shared, *loaded);
    EXPECT_TRUE(saveLog().empty()) << "a sound save needs no repair";
}

// A save as the game writes it on disk, one key a line: "KEY TYPE VALUE"
// (doubles with every digit), sorted by key.
std::string storeDump(const px::KeyValueStore& store) {
    // 17 significant digits are enough to get the same double back. The longest such text has 24
    // characters, which fits the buffer of 32.
    std::ostringstream out;
    for (const auto& [key, value] : store.all()) {
        out << key << ' ';
        if (const bool* b = std::get_if<bool>(&value)) {
            out << "bool " << (*b ? "true" : "false");
        } else if (const std::int64_t* i = std::get_if<std::int64_t>(&value)) {
            out << "int " << *i;
        } else if (const double* d = std::get_if<double>(&value)) {
            char text[32];
            std::snprintf(text, sizeof text, "%.17g", *d);
            out << "double " << text;
        } else {
            out << "string " << std::get<std::string>(value);
        }
        out << '\n';
    }
    return out.str();
}

// Fields are split at white space, so an empty value or one with a space would shift everything
// after it. stoi is enough for the time stamp of the dump, which is below 2147483647, and would
// throw on anything larger.
void loadDump(px::KeyValueStore& store, const std::string& dump) {
    std::istringstream in(dump);
    std::string key, type, value;
    while (in >> key >> type >> value) {
        if (type == "bool") store.setBool(key, value == "true");
        if (type == "int") store.setInt(key, std::stoi(value));
        if (type == "double") store.setDouble(key, std::stod(value));
        if (type == "string") store.setString(key, value);
    }
    store.flush();
}

// A file that cannot be opened gives an empty text, not an error. The tests still notice: the dump
// differs from it, and a store without Version counts as no save.
std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Written once by the build that introduced version "001" saves, from
// fillEverySavedField: keys, their types and encodings must never change,
// or players' saves stop loading.
const std::filesystem::path kVersion001Save = std::filesystem::path(PURRLUX_GAME_FIXTURES) / "save_001.txt";

// Compares the whole dump, so a renamed key, another type, a changed encoding or an extra key all
// show up. On a mismatch the new dump is written to the test directory, where it can be compared
// with the stored one.
TEST_F(SaveStoreTest, FullSaveWritesTheVersion001Layout) {
    auto saved = newGame();
    fillEverySavedField(*saved);
    fullSave(*saved);
    const std::string actual = storeDump(store());
    if (actual != readFile(kVersion001Save)) {
        std::ofstream(std::filesystem::path(::testing::TempDir()) / "save_001.actual.txt") << actual;
        FAIL() << "the save differs from " << kVersion001Save << "; written: " << ::testing::TempDir()
               << "save_001.actual.txt";
    }
}

// Reads the stored file and not a save made here, so a change made to writing and reading together
// is still caught. The expected statics are captured before loadedGame resets them.
TEST_F(SaveStoreTest, AVersion001SaveLoadsUnchanged) {
    auto expected = newGame();
    fillEverySavedField(*expected);
    const SharedValues shared = SharedValues::capture();
    loadDump(store(), readFile(kVersion001Save));

    auto loaded = loadedGame();
    EXPECT_FALSE(loaded->noSaveData);
    expectSameSavedFields(*expected, shared, *loaded);
    EXPECT_TRUE(saveLog().empty());
}

// Without a save the load must leave the new-game values in place, and the full save then writes
// them out. The reload at the end finds Version and so counts as a real save.
TEST_F(SaveStoreTest, FirstStartWritesNewGameValues) {
    auto layer = loadedGame();
    ASSERT_TRUE(layer->noSaveData);
    fullSave(*layer);

    EXPECT_EQ(store().getString("Version"), "001");
    EXPECT_EQ(store().getDouble("SOU0"), 0.7);
    EXPECT_EQ(store().getString("OPT0"), "1");
    EXPECT_EQ(store().getString("OPT1"), "0");
    EXPECT_EQ(store().getString("CEN0"), "9999");
    EXPECT_TRUE(store().getBool("BG0"));
    // The multipliers start at 1 because they scale an output; 0 would silence the facility.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(store().getDouble("BOK" + std::to_string(i)), 1.0) << i;
    EXPECT_EQ(store().getDouble("HIY0"), 1.4);
    EXPECT_EQ(store().getDouble("DAT1"), 0.2);
    // The "DAT" index runs 0..6 over the two steps that write it.
    EXPECT_EQ(layer->saveDatIndex, 7);
    for (int i = 0; i < 7; ++i) EXPECT_TRUE(store().has("DAT" + std::to_string(i))) << i;
    EXPECT_FALSE(store().has("DAT7"));

    auto reloaded = loadedGame();
    EXPECT_FALSE(reloaded->noSaveData);
    EXPECT_EQ(reloaded->centerNeko, 9999);
    EXPECT_EQ(reloaded->numberStyle, 1);
}

// loadStep starts at 1 so that the signal can be seen: it stays at 1 through the 26 steps, and the
// 27th call raises it to 2.
TEST_F(SaveStoreTest, StepsAreOnePerCallAndTheCallAfterTheLastSignalsTheEnd) {
    auto layer = newGame();
    layer->loadStep = 1;
    for (int step = 0; step < 26; ++step) {
        // The clock moves before each call, so an equal saveTime shows that this very call stamped
        // it. Reads see the stamp even while the batch is still open.
        platform_->advance(1);
        layer->all_save();
        EXPECT_EQ(layer->saveStep, step + 1);
        EXPECT_EQ(layer->loadStep, 1) << "step " << step;
        EXPECT_EQ(store().getInt("saveTime"), platform_->now());
    }
    EXPECT_TRUE(store().has("ACH95buy"));
    EXPECT_FALSE(store().has("ACH96buy"));
    const int commitsAfterSave = memory_->commits();

    platform_->advance(5);
    // The closing call leaves saveStep at 26 and writes only the time stamp, in a commit of its
    // own.
    layer->all_save();
    EXPECT_EQ(layer->saveStep, 26);
    EXPECT_EQ(layer->loadStep, 2);
    EXPECT_EQ(store().getInt("saveTime"), platform_->now()) << "the closing call stamps the time as well";
    EXPECT_EQ(memory_->commits(), commitsAfterSave + 1);
}

// The version is compared as a whole text, so a missing zero or a trailing space is enough to
// refuse the save.
TEST_F(SaveStoreTest, OnlyVersion001CountsAsASave) {
    std::size_t copies = 0;
    for (const char* version : {"002", "", "01", "001 "}) {
        store().setString("Version", version);
        // Both values would be legal, so the zeros expected below show that nothing after a
        // refused version is read.
        store().setString("TUT1", "5");
        store().setDouble("DAT0", 99.0);
        auto layer = loadedGame();
        EXPECT_TRUE(layer->noSaveData) << '"' << version << '"';
        EXPECT_EQ(layer->tutorialStage, 0) << '"' << version << '"';
        EXPECT_EQ(GameLayer::_watnow, 0.0) << '"' << version << '"';
        // What a new game is about to replace is kept first, and logged.
        ASSERT_EQ(memory_->copies().size(), ++copies) << '"' << version << '"';
        EXPECT_EQ(std::get<std::string>(memory_->copies().back().at("Version")), version);
        EXPECT_EQ(std::get<double>(memory_->copies().back().at("DAT0")), 99.0);
        const std::vector<std::string> lines = saveLog();
        ASSERT_FALSE(lines.empty());
        EXPECT_NE(lines.back().find(std::string("\"Version\" \"") + version + "\""), std::string::npos)
            << lines.back();
        EXPECT_NE(lines.back().find("kept as memory copy"), std::string::npos) << lines.back();
    }
    // The number 1 is not the text "001": a key of the wrong type counts as no save, is copied
    // like the others, and is logged with its own reason.
    store().setInt("Version", 1);
    EXPECT_TRUE(loadedGame()->noSaveData);
    EXPECT_EQ(memory_->copies().size(), ++copies);
    EXPECT_NE(saveLog().back().find("not text"), std::string::npos) << saveLog().back();
    // A save of another layout is overwritten by the first full save.
    auto layer = loadedGame();
    fullSave(*layer);
    EXPECT_EQ(store().getString("Version"), "001");
    EXPECT_EQ(store().getString("TUT1"), "0");
    EXPECT_FALSE(loadedGame()->noSaveData);
}

// The first load happens in the second of the save, which must not count as set back. One second
// earlier the clock lies before saveTime and the flag is raised.
TEST_F(SaveStoreTest, ClockSetBackBeforeTheLastSave) {
    fullSave(*newGame());
    EXPECT_FALSE(loadedGame()->clockBackPending) << "same second";
    platform_->advance(-1);
    EXPECT_TRUE(loadedGame()->clockBackPending);
    // Without a save of this version the flag is still raised: the time
    // stamp is read before the version.
    store().setString("Version", "000");
    auto layer = loadedGame();
    EXPECT_TRUE(layer->clockBackPending);
    EXPECT_TRUE(layer->noSaveData);
}

TEST_F(SaveStoreTest, FullSaveBecomesDurableOnlyAfterItsLastStep) {
    auto layer = newGame();
    layer->saveStep = 0;
    layer->saveDatIndex = 0;
    const int before = memory_->commits();
    // 25 calls run steps 0 to 24 and leave the batch open with its writes pending. The 26th writes
    // step 25 and closes it, which gives the single commit.
    for (int i = 0; i < 25; ++i) layer->all_save();
    EXPECT_TRUE(store().inBatch());
    EXPECT_EQ(memory_->commits(), before) << "nothing may reach the disk before the last step";
    layer->all_save();
    EXPECT_FALSE(store().inBatch());
    EXPECT_EQ(memory_->commits(), before + 1);
}

TEST_F(SaveStoreTest, RestartedFullSaveDropsTheUnfinishedOne) {
    auto layer = newGame();
    layer->saveStep = 0;
    layer->saveDatIndex = 0;
    // Step 2 has written DAT0 to DAT3 by now, so saveDatIndex stands at 4. A restart that went on
    // from there would count past DAT6, which is why the test looks for a DAT7.
    for (int i = 0; i < 8; ++i) layer->all_save();  // through step 7
    ASSERT_TRUE(store().inBatch());

    // The caller forgot saveDatIndex: the restarted save must still write
    // DAT0..DAT6.
    layer->saveStep = 0;
    for (int i = 0; i < 26; ++i) layer->all_save();
    EXPECT_FALSE(store().inBatch());
    EXPECT_EQ(store().getString("Version"), "001");
    EXPECT_FALSE(store().has("DAT7"));
    EXPECT_TRUE(store().has("ACH95clr"));
    // The dropped batch leaves one line in the log; the restarted save adds none.
    EXPECT_EQ(saveLog().size(), 1u);
}

// Writes to a real database file and lets the "process" die by dropping the
// engine without a commit, then opens the file again.
class InterruptedSaveTest : public ::testing::Test {
protected:
    // The process id and the test name keep parallel runs on separate files. Files are removed
    // before the test as well, in case an earlier run ended without TearDown.
    void SetUp() override {
        path_ = (std::filesystem::temp_directory_path() /
                 ("purrlux_save_" + std::to_string(::getpid()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".db"))
                    .string();
        removeFiles();
    }
    void TearDown() override { removeFiles(); }
    void removeFiles() {
        // SQLite keeps a write-ahead log and its index next to the database. Left behind, they
        // could be taken as belonging to the new file of the same name. Removing a file that does
        // not exist is no error.
        for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path_ + suffix);
    }

    // Runs `body` with a fresh engine on the database file; the engine and
    // its store are destroyed afterwards without any flush or commit.
    void withEngine(const std::function<void()>& body) {
        // The store is opened before there is an engine, so it needs a log of its own. Declared
        // first, that log also outlives the engine and the store in it.
        px::Log openLog;
        openLog.setEchoToStderr(false);
        px::EngineParts parts;
        parts.platform = std::make_unique<px::ScriptedPlatform>(kStartTime);
        parts.store = px::SqliteStore::open(path_, openLog);
        px::Engine engine(std::move(parts));
        body();
    }

    // With a count below 26 the last step does not run, so the batch is still open when the engine
    // goes away.
    static void runSteps(GameLayer& layer, int count) {
        layer.saveStep = 0;
        layer.saveDatIndex = 0;
        for (int i = 0; i < count; ++i) layer.all_save();
    }

    std::string path_;
};

// Three engines on one file stand for three starts: a complete save, a save cut off after step 12,
// and the start that must find the first one. Stage and watts belong to steps that did run, so
// their old values show that pending writes were dropped, not merely that they were not reached.
TEST_F(InterruptedSaveTest, KilledMidSaveKeepsThePreviousSave) {
    withEngine([] {
        auto layer = std::make_shared<GameLayer>();
        layer->shisetsuInit();
        layer->tutorialStage = 3;
        layer->nekoOwned[200] = 1;
        runSteps(*layer, 26);
    });
    withEngine([] {
        auto layer = std::make_shared<GameLayer>();
        layer->shisetsuInit();
        layer->dataload();
        ASSERT_FALSE(layer->noSaveData);
        layer->tutorialStage = 6;     // step 1, inside the interrupted part
        layer->nekoOwned[200] = 4;    // step 17, never reached
        GameLayer::_watnow = 5000.0;  // step 2
        runSteps(*layer, 13);         // steps 0..12, then the process dies
    });
    withEngine([] {
        // The static watts still hold the 5000 of the second start, since this is one real
        // process. Building the layer resets them, and the load then brings the 0 of the first
        // save.
        auto layer = std::make_shared<GameLayer>();
        layer->shisetsuInit();
        layer->dataload();
        EXPECT_FALSE(layer->noSaveData);
        EXPECT_EQ(layer->tutorialStage, 3);
        EXPECT_EQ(layer->nekoOwned[200], 1);
        EXPECT_EQ(GameLayer::_watnow, 0.0);
    });
}

// Version is written in step 0, which did run. Were it durable, the next start would take 13 steps
// of a save for a whole one; hence the store has to be completely empty.
TEST_F(InterruptedSaveTest, KilledFirstSaveLeavesNoSave) {
    withEngine([] {
        auto layer = std::make_shared<GameLayer>();
        layer->shisetsuInit();
        layer->dataload();
        ASSERT_TRUE(layer->noSaveData);
        runSteps(*layer, 13);
    });
    withEngine([] {
        EXPECT_TRUE(px::engine().store().all().empty());
        auto layer = std::make_shared<GameLayer>();
        layer->shisetsuInit();
        layer->dataload();
        EXPECT_TRUE(layer->noSaveData);
    });
}

// A store edited by hand or damaged on disk: every value outside what the
// game can reach is brought back into range and reported, one line per key.
TEST_F(SaveStoreTest, OutOfRangeValuesLoadRepaired) {
    // Starts from a sound new-game save, so the expected log holds the repairs of the keys damaged
    // below and nothing else.
    fullSave(*newGame());
    const double nan = std::numeric_limits<double>::quiet_NaN();
    store().setString("OPT1", "99");
    store().setString("CEN0", "-5");
    store().setString("TUT1", "40");
    store().setString("SHI0lev", "5000");
    store().setString("SHI1lev", "-3");
    store().setString("CAT3", "9");
    store().setString("CAT280", "-1");
    store().setDouble("BOK2", nan);
    store().setDouble("SOU0", 1.5);
    store().setDouble("HIY0", std::numeric_limits<double>::infinity());
    store().setDouble("SHI4cos", nan);
    store().setDouble("DAT0", -std::numeric_limits<double>::infinity());
    store().setDouble("DAT2", nan);
    store().setString("DAT3", "-20");
    store().setString("SEL0", "500");
    // Finite but beyond what play can reach: sums and products of these
    // would turn the watts into inf or NaN within seconds, and a negative
    // price would pay the player for a purchase.
    store().setDouble("DAT1", -4);
    store().setDouble("SHI5cos", -500);
    store().setDouble("BOK3", 1e200);
    store().setDouble("DAT4", -1e300);

    auto layer = loadedGame();
    // 99 would be clamped to background 6, but a new game does not own that one, so the choice
    // falls back to 0. The log shows the two moves as one: 99 -> 0.
    EXPECT_EQ(layer->bgChoice, 0);
    EXPECT_EQ(layer->centerNeko, 9999);
    EXPECT_EQ(layer->tutorialStage, 7);
    EXPECT_EQ(GameLayer::_shisetsu[0].level, 100);
    EXPECT_EQ(GameLayer::_shisetsu[1].level, 0);
    EXPECT_EQ(layer->nekoOwned[3], 4);
    EXPECT_EQ(layer->nekoOwned[280], 0);
    EXPECT_EQ(layer->bonusMul[2], 1.0);
    EXPECT_EQ(layer->soundVolume, 1.0);
    EXPECT_EQ(layer->hiyoRate, 1.4);
    EXPECT_EQ(GameLayer::_shisetsu[4].cost, layer->shisetsuBaseCost[4]);
    EXPECT_EQ(GameLayer::_shisetsu[5].cost, layer->shisetsuBaseCost[5]);
    // Damaged outputs are what the repaired levels give: 101 taps' worth of
    // facility 0, and nothing per second without facilities.
    EXPECT_DOUBLE_EQ(GameLayer::_plustap, 101 * 0.2);
    // A multiplier that is too large is cut to its limit, while one that is not a number, like
    // BOK2 above, goes back to 1.
    EXPECT_EQ(layer->bonusMul[3], 1e12);
    EXPECT_EQ(GameLayer::_result[0], 0.0);
    EXPECT_EQ(GameLayer::_watnow, 0.0);
    EXPECT_EQ(GameLayer::_plussec, 0.0);
    EXPECT_EQ(GameLayer::_dougatime, 0);
    // The count is repaired twice: first 500 is brought to the limit of 96, then it is counted
    // again from the item flags, which gives 0. That is why SEL0 has two lines below.
    EXPECT_EQ(GameLayer::_sellitem, 0) << "a new game has nothing on sale, whatever the count said";

    // The order is part of the expectation. DAT1 and DAT2 come late because they are computed from
    // levels and bonuses, which must be repaired first; the line about the kept copy closes the
    // list.
    const std::vector<std::string> expectedLines = {
        "TUT1: 40 -> 7",
        "DAT0: -inf -> 0",
        "DAT3: -20 -> 0",
        "SEL0: 500 -> 96",
        "SHI0lev: 5000 -> 100",
        "SHI1lev: -3 -> 0",
        "SHI4cos: nan -> 1",
        "SHI5cos: -500 -> 1",
        "BOK2: nan -> 1",
        "BOK3: 1e+200 -> 1e+12",
        "HIY0: inf -> 1.4",
        "DAT4: -1e+300 -> 0",
        "SOU0: 1.5 -> 1",
        "OPT1: 99 -> 0",
        "CAT3: 9 -> 4",
        "CAT280: -1 -> 0",
        "CEN0: -5 -> 9999",
        "DAT1: -4 -> 20.2",
        "DAT2: nan -> 0",
        "SEL0: 96 -> 0",
        "the save was repaired; as it was, it is kept as memory copy 1 (repaired)"};
    std::vector<std::string> lines = saveLog();
    ASSERT_EQ(lines.size(), expectedLines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string key = expectedLines[i].substr(0, expectedLines[i].find(':'));
        if (key == "SHI4cos" || key == "SHI5cos") {  // the base cost, whatever the catalogue says
            // Drops the final digit of the expected line and asks whether the logged line begins
            // with the rest, so "SHI4cos: nan -> " matches with any price behind it.
            EXPECT_EQ(lines[i].rfind(expectedLines[i].substr(0, expectedLines[i].size() - 1), 0), 0u)
                << lines[i];
        } else {
            EXPECT_EQ(lines[i], expectedLines[i]);
        }
    }
}

// An output is derived: a damaged one is what the levels and bonuses give
// (not 0, which would stop the earning until the next purchase), logged,
// and written back so the store passes the checker from this start on.
TEST_F(SaveStoreTest, DamagedOutputsAreComputedAgainFromTheLevels) {
    // A played game with levels and bonuses in three facilities, saved.
    const auto savePlayed = [] {
        auto played = newGame();
        GameLayer::_shisetsu[0].level = 4;
        GameLayer::_shisetsu[2].level = 3;
        GameLayer::_shisetsu[5].level = 7;
        played->bonusMul[2] = 1.5;
        played->bonusAdd[5] = 2;
        played->bonusPerLevel[2] = 0.25;
        played->bonusAll = 0.1;
        // Watts per second with the lamp off are a problem to the checker, which must find nothing
        // at the end of each case.
        played->lightOn = true;
        // Brings the two outputs in line with the levels set above before they are saved; the test
        // later takes them as the right answer.
        played->recalcOutput();
        fullSave(*played);
    };
    savePlayed();
    const double tap = GameLayer::_plustap;
    const double perSecond = GameLayer::_plussec;
    // With an output of 0 a repair that simply cleared the value would pass unnoticed.
    ASSERT_GT(perSecond, 0);

    const struct {
        const char* key;
        std::function<void(px::KeyValueStore&)> damage;
        const char* found;
    } cases[] = {
        {"DAT2", [](px::KeyValueStore& s) { s.setDouble("DAT2", std::nan("")); }, "nan"},
        {"DAT2", [](px::KeyValueStore& s) { s.erase("DAT2"); }, "missing"},
        {"DAT2", [](px::KeyValueStore& s) { s.setString("DAT2", "12"); }, "a string"},
        {"DAT2", [](px::KeyValueStore& s) { s.setDouble("DAT2", -1); }, "-1"},
        {"DAT1", [](px::KeyValueStore& s) { s.setDouble("DAT1", 1e300); }, "1e+300"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + c.found);
        // The previous case ended with a load that changed the statics and the store, so the
        // played game is built and saved anew.
        savePlayed();
        c.damage(store());
        // Empties the log, so that the first "save" line found after the load belongs to this
        // case.
        engine_.log().takeRecent();

        auto layer = loadedGame();
        EXPECT_DOUBLE_EQ(GameLayer::_plustap, tap);
        EXPECT_DOUBLE_EQ(GameLayer::_plussec, perSecond);
        const double expected = std::string(c.key) == "DAT1" ? tap : perSecond;
        char line[64];
        // Builds the expected line in the format of the log: key, what was found, and the computed
        // output with %g.
        std::snprintf(line, sizeof line, "%s: %s -> %g", c.key, c.found, expected);
        std::vector<std::string> lines;
        for (const px::Log::Line& logged : engine_.log().takeRecent())
            if (logged.tag == "save") lines.push_back(logged.text);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.front(), line);
        // The store is read as well as the fields, since the repair has to be written back and not
        // only used in memory.
        EXPECT_DOUBLE_EQ(store().getDouble(c.key), expected);
        EXPECT_EQ(describeProblems(checkSave(store())), "");
    }
}

// Watts may be negative, so a finite value below 0 must load as it stands, with no clamping to 0
// and no line in the log.
TEST_F(SaveStoreTest, NegativeWattsFromAClockPenaltySurviveALoad) {
    fullSave(*newGame());
    store().setDouble("DAT0", -3600.0);
    auto layer = loadedGame();
    EXPECT_EQ(GameLayer::_watnow, -3600.0);
    EXPECT_TRUE(saveLog().empty());
}

TEST_F(SaveStoreTest, BackgroundInUseMustBeOwned) {
    auto saved = newGame();
    // Background 0 is the fallback, and here it is not owned either. Repair moves the choice from
    // 3 to 0 and then marks 0 as owned, since otherwise the repaired save would break the same
    // rule again.
    saved->bgOwned[0] = false;
    saved->bgOwned[3] = false;
    saved->bgChoice = 3;
    fullSave(*saved);

    auto layer = loadedGame();
    EXPECT_EQ(layer->bgChoice, 0);
    EXPECT_TRUE(layer->bgOwned[0]);
    EXPECT_FALSE(layer->bgOwned[3]);
    EXPECT_EQ(saveLog(),
              (std::vector<std::string>{"OPT1: 3 -> 0", "BG0: 0 -> 1",
                                        "the save was repaired; as it was, it is kept as memory copy 1 "
                                        "(repaired)"}));
}

TEST_F(SaveStoreTest, SixteenBitTextsReadTheirLeadingDigits) {
    struct Case {
        const char* text;
        int expected;
    };
    // OPT0 (the number style) takes any value, so it shows the raw reading.
    const Case cases[] = {{"12abc", 12},   {"abc", 0},         {"", 0}, {"  7", 7}, {"-3", -3},
                          {"70000", 4464}, {"99999999999", -1}};
    for (const Case& c : cases) {
        // The text is put into an otherwise sound save: without a valid Version the load would not
        // read OPT0 at all.
        fullSave(*newGame());
        store().setString("OPT0", c.text);
        EXPECT_EQ(loadedGame()->numberStyle, c.expected) << '"' << c.text << '"';
    }
}

// A complete save whose key is missing, or holds another type than the game
// writes (an edited or foreign file), is damaged: the key takes its new-game
// value, never a reading of 0 (a missing multiplier would stop a facility),
// and says so.
TEST_F(SaveStoreTest, MissingOrMistypedKeysTakeTheirNewGameValue) {
    // `field` returns a double so that flags, counts and fractions can share one table; `line` is
    // the exact log line for the damage.
    struct Case {
        const char* key;
        std::function<void(px::KeyValueStore&)> damage;
        std::function<double(const GameLayer&)> field;
        double expected;
        const char* line;
    };
    // Several of the mistyped values would be legal as numbers, such as 3 for CEN0 or 0.1 for
    // SOU0. They must still not be converted: the wrong type alone sends the key back to its
    // new-game value.
    const Case cases[] = {
        {"BOK3", [](px::KeyValueStore& s) { s.erase("BOK3"); },
         [](const GameLayer& g) { return g.bonusMul[3]; }, 1.0, "BOK3: missing -> 1"},
        {"OPT0", [](px::KeyValueStore& s) { s.setDouble("OPT0", 5.0); },
         [](const GameLayer& g) { return g.numberStyle; }, 1, "OPT0: a double -> 1"},
        {"CEN0", [](px::KeyValueStore& s) { s.setInt("CEN0", 3); },
         [](const GameLayer& g) { return g.centerNeko; }, 9999, "CEN0: a int -> 9999"},
        {"SOU0", [](px::KeyValueStore& s) { s.setString("SOU0", "0.1"); },
         [](const GameLayer& g) { return g.soundVolume; }, 0.7, "SOU0: a string -> 0.7"},
        {"BG0", [](px::KeyValueStore& s) { s.erase("BG0"); }, [](const GameLayer& g) { return g.bgOwned[0]; },
         1, "BG0: missing -> 1"},
        {"OPT1", [](px::KeyValueStore& s) { s.setBool("OPT1", true); },
         [](const GameLayer& g) { return g.bgChoice; }, 0, "OPT1: a bool -> 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        fullSave(*newGame());
        c.damage(store());
        auto layer = loadedGame();
        EXPECT_FALSE(layer->noSaveData);
        EXPECT_EQ(c.field(*layer), c.expected);
        const std::vector<std::string> lines = saveLog();
        // Searches the whole list, because the log still holds the lines of earlier cases and each
        // load also adds the line about the kept copy.
        EXPECT_NE(std::find(lines.begin(), lines.end(), c.line), lines.end())
            << testing::PrintToString(lines);
    }
}

// A repaired load keeps the save as it was, then writes the repaired keys
// back in one commit, so the store is sound from this start on and the next
// start has nothing to repair or to copy again.
TEST_F(SaveStoreTest, ARepairedLoadKeepsTheSaveAsItWasAndWritesTheRepairsBack) {
    fullSave(*newGame());
    store().setString("CAT3", "9");
    store().erase("BOK2");
    store().setDouble("DAT0", std::numeric_limits<double>::quiet_NaN());
    // Commits the damage before the commits are counted, so that the one commit expected below
    // belongs to the load.
    store().flush();
    const int commits = memory_->commits();

    // The layer is dropped at once; what matters here is what the load did to the store.
    loadedGame();
    ASSERT_EQ(memory_->copies().size(), 1u);
    // The copy still has the 9 and lacks BOK2, which shows that it was taken before the repairs
    // were written.
    EXPECT_EQ(std::get<std::string>(memory_->copies()[0].at("CAT3")), "9");
    EXPECT_FALSE(memory_->copies()[0].count("BOK2"));
    EXPECT_EQ(saveLog().back(), "the save was repaired; as it was, it is kept as memory copy 1 (repaired)");
    EXPECT_EQ(memory_->commits(), commits + 1);
    EXPECT_EQ(store().getString("CAT3"), "4");
    EXPECT_EQ(store().getDouble("BOK2"), 1.0);
    EXPECT_EQ(store().getDouble("DAT0"), 0.0);
    EXPECT_TRUE(checkSave(store()).empty()) << describeProblems(checkSave(store()));

    const std::size_t linesBefore = saveLog().size();
    // The second load reads the repaired store, so neither a log line nor a second copy may be
    // added.
    loadedGame();
    EXPECT_EQ(saveLog().size(), linesBefore) << "nothing left to repair";
    EXPECT_EQ(memory_->copies().size(), 1u);
}

// Each small save writes exactly its keys and commits before returning.
TEST_F(SaveStoreTest, SmallSavesWriteTheirKeysAndFlush) {
    // The sets are compared whole, so a key too many fails like a key too few. None of them holds
    // saveTime: small saves leave the stamp of the last full save. A purchase writes the watts,
    // the outputs and the level together, so a kill cannot keep the level and lose the payment.
    struct Case {
        const char* name;
        std::function<void(GameLayer&)> save;
        std::set<std::string> keys;
    };
    const std::vector<Case> cases = {
        {"shisetsu_save",
         [](GameLayer& g) { g.shisetsu_save(3); },
         {"DAT0", "DAT1", "DAT2", "SHI3lev", "SHI3cos", "SHI3cok"}},
        {"flg_save", [](GameLayer& g) { g.flg_save(); }, {"SOC0", "LIG0"}},
        {"neko_save", [](GameLayer& g) { g.neko_save(270); }, {"CAT270"}},
        {"gacha_save", [](GameLayer& g) { g.gacha_save(); }, {"DAT0", "GCH0", "GCH1", "GCH2"}},
        {"achive_save", [](GameLayer& g) { g.achive_save(95); }, {"ACH95clr", "ACH95sel", "MAR0", "SEL0"}},
        {"item_save",
         [](GameLayer& g) { g.item_save(40); },
         {"DAT0", "DAT1", "DAT2", "SEL0", "BOT0", "ACH40buy"}},
        {"item_save2",
         [](GameLayer& g) { g.item_save2(7, 9); },
         {"DAT0", "DAT1", "DAT2", "SEL0", "BOT0", "BOP9", "BOK9", "ACH7buy"}},
        {"item_save3",
         [](GameLayer& g) { g.item_save3(21, 2); },
         {"DAT0", "DAT1", "DAT2", "SEL0", "BOT0", "BOS2", "ACH21buy"}},
        {"bg_save", [](GameLayer& g) { g.bg_save(6); }, {"BG6"}},
        {"hiyo_save", [](GameLayer& g) { g.hiyo_save(); }, {"HIY0", "HIY1"}},
        {"option_save", [](GameLayer& g) { g.option_save(); }, {"OPT0", "OPT1"}},
        {"center_save", [](GameLayer& g) { g.center_save(); }, {"CEN0"}},
        {"tuto_save", [](GameLayer& g) { g.tuto_save(); }, {"TUT0", "TUT1", "FGA0"}},
        {"sound_save", [](GameLayer& g) { g.sound_save(); }, {"SOU0"}},
    };
    auto layer = newGame();
    for (const Case& c : cases) {
        // A fresh store for each case means that all() lists this save's keys alone and commits()
        // starts at 0. The layer is kept, as the saves only read from it.
        engine_.setStore(std::make_unique<px::MemoryStore>());
        auto& fresh = static_cast<px::MemoryStore&>(store());
        c.save(*layer);
        std::set<std::string> written;
        for (const auto& [key, value] : fresh.all()) written.insert(key);
        EXPECT_EQ(written, c.keys) << c.name;
        EXPECT_EQ(fresh.commits(), 1) << c.name;
    }
}

TEST_F(SaveStoreTest, SmallSavesStoreTheCurrentValues) {
    auto layer = newGame();
    layer->bonusPerLevel[2] = 12.375;  // an item with target 21 was bought
    layer->items[21].bought = true;
    // No item is flagged as on sale, yet SEL0 must become "3": a small save writes the counter as
    // it stands and does not count again.
    GameLayer::_sellitem = 3;
    layer->item_save3(21, 2);
    layer->nekoOwned[270] = 2;
    layer->neko_save(270);
    layer->centerNeko = 270;
    layer->center_save();
    GameLayer::_shisetsu[3].level = 42;
    layer->shisetsu_save(3);
    EXPECT_EQ(store().getDouble("BOS2"), 12.375);
    EXPECT_TRUE(store().getBool("ACH21buy"));
    EXPECT_EQ(store().getString("SEL0"), "3");
    EXPECT_EQ(store().getString("CAT270"), "2");
    EXPECT_EQ(store().getString("CEN0"), "270");
    EXPECT_EQ(store().getString("SHI3lev"), "42");
}

// Slots 271 to 299 are refused here, although a full save writes all 300. The other calls use the
// first index past the end or -1.
TEST_F(SaveStoreTest, IndexGuardsWriteNothing) {
    auto layer = newGame();
    const std::vector<std::function<void()>> outOfRange = {
        [&] { layer->neko_save(271); }, [&] { layer->neko_save(299); },    [&] { layer->achive_save(96); },
        [&] { layer->item_save(96); },  [&] { layer->item_save2(96, 0); }, [&] { layer->item_save3(96, 0); },
        [&] { layer->neko_save(-1); },  [&] { layer->achive_save(-1); },   [&] { layer->shisetsu_save(10); },
        [&] { layer->bg_save(7); },
    };
    // Checked after each call, so the index in the message names the call that wrote. Commits are
    // checked too, because an empty commit would leave no key behind.
    for (std::size_t i = 0; i < outOfRange.size(); ++i) {
        outOfRange[i]();
        EXPECT_TRUE(store().all().empty()) << "call " << i;
        EXPECT_EQ(memory_->commits(), 0) << "call " << i;
    }
}

}  // namespace
}  // namespace purrlux
