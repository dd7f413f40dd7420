// The platform services: the 48-bit generator against the C library, the
// scripted clock, zones and seeds, the system platform, and the recording
// audio backend the headless runs listen through.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <optional>
#include <set>
#include <string>

#include "px/audio.h"
#include "px/platform.h"

namespace {

// The C library's own sequence after srand48(seed), as the reference.
std::vector<long> systemSequence(long seed, int count) {
    ::srand48(seed);
    std::vector<long> out;
    out.reserve(static_cast<std::size_t>(count));
    // The C library keeps one lrand48 state for the whole process, so the sequence is drawn in one
    // go and stored before anything else can disturb it.
    for (int i = 0; i < count; ++i) out.push_back(::lrand48());
    return out;
}

TEST(Rand48, MatchesTheCLibraryForEverySeed) {
    // srand48 keeps only the low 32 bits of its argument, and the wide values check that cut.
    // Where long has 64 bits, the low half of LONG_MIN is zero, so it must give the same draws as
    // seed 0, and LONG_MAX the same as -1.
    const long seeds[] = {0,         1, -1, 42, 0x330E, INT_MAX, INT_MIN, LONG_MAX, LONG_MIN, 0x123456789ABCL,
                          1767225600};
    for (const long seed : seeds) {
        SCOPED_TRACE(seed);
        const auto expected = systemSequence(seed, 2000);
        px::Rand48 rand48;
        rand48.seed(seed);
        for (std::size_t i = 0; i < expected.size(); ++i)
            ASSERT_EQ(rand48.next(), expected[i]) << "draw " << i;
    }
}

TEST(Rand48, UnseededStateIsTheTraditionalStartingValue) {
    // seed48 takes the 48-bit state as three 16-bit words, lowest first, here 0x1234ABCD330E.
    // Other tests seed the library's generator, so it has to be put into this state by hand.
    unsigned short start[3] = {0x330E, 0xABCD, 0x1234};
    ::seed48(start);
    px::Rand48 rand48;
    for (int i = 0; i < 100; ++i) ASSERT_EQ(rand48.next(), ::lrand48());
}

// The game seeds from the clock and throws the first five draws away.
TEST(ScriptedPlatform, GameSeedingPatternMatchesTheCLibrary) {
    for (const std::int64_t start : {std::int64_t{1767225600}, std::int64_t{1782907200}, std::int64_t{0}}) {
        px::ScriptedPlatform platform(start);
        platform.srand48(static_cast<long>(platform.now()));
        const auto expected = systemSequence(static_cast<long>(start), 50);
        for (int i = 0; i < 5; ++i) EXPECT_EQ(platform.lrand48(), expected[i]);
        for (int i = 5; i < 50; ++i) ASSERT_EQ(platform.lrand48(), expected[i]);
    }
}

TEST(ScriptedPlatform, ClockIsSetAndAdvancedOnlyByTheScript) {
    px::ScriptedPlatform platform;
    EXPECT_EQ(platform.now(), 1767225600);
    EXPECT_EQ(platform.now(), 1767225600);
    platform.advance(3600);
    EXPECT_EQ(platform.now(), 1767229200);
    platform.setNow(1000);
    platform.advance(-1001);  // the player set the clock back
    // 1000 - 1001: a time before the epoch is kept as it is, not clamped to 0.
    EXPECT_EQ(platform.now(), -1);
}

TEST(ScriptedPlatform, LocalTimeFollowsTheZone) {
    struct Case {
        const char* zone;
        std::int64_t t;
        int year, month, day, hour, minute, isDst;
    };
    // Tokyo is 9 hours ahead of UTC, and 1767193200 is 32400 s before 1767225600, so its new year
    // starts there; one second earlier still reads 23:59 on the 31st. New York appears in summer
    // and winter for the daylight flag, Kolkata for an offset of 5 h 30 min. An unknown zone gives
    // UTC.
    const Case cases[] = {
        {"", 1767225600, 2026, 1, 1, 0, 0, 0},
        {"", 1767193200, 2025, 12, 31, 15, 0, 0},
        {"Asia/Tokyo", 1767193200, 2026, 1, 1, 0, 0, 0},  // the date turns at local midnight
        {"Asia/Tokyo", 1767193199, 2025, 12, 31, 23, 59, 0},
        {"America/New_York", 1782907200, 2026, 7, 1, 8, 0, 1},
        {"America/New_York", 1767225600, 2025, 12, 31, 19, 0, 0},
        {"Asia/Kolkata", 1767225600, 2026, 1, 1, 5, 30, 0},
        {"No/Such_Zone", 1767225600, 2026, 1, 1, 0, 0, 0},
    };
    px::ScriptedPlatform platform;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.zone) + " @" + std::to_string(c.t));
        platform.setTimeZone(c.zone);
        const std::tm tm = platform.localTime(c.t);
        EXPECT_EQ(tm.tm_year + 1900, c.year);
        EXPECT_EQ(tm.tm_mon + 1, c.month);
        EXPECT_EQ(tm.tm_mday, c.day);
        EXPECT_EQ(tm.tm_hour, c.hour);
        EXPECT_EQ(tm.tm_min, c.minute);
        EXPECT_EQ(tm.tm_isdst, c.isDst);
    }
}

// Asking for another zone must not leak into the process's own local time.
TEST(ScriptedPlatform, ZoneLookupRestoresTheProcessTimeZone) {
    const char* saved = std::getenv("TZ");
    // Copied because the changes to TZ below may invalidate the pointer from getenv. nullopt keeps
    // an unset variable apart from one that is set but empty.
    const std::optional<std::string> original = saved ? std::optional<std::string>(saved) : std::nullopt;
    px::ScriptedPlatform platform;
    platform.setTimeZone("Asia/Tokyo");

    setenv("TZ", "Europe/Paris", 1);
    tzset();
    platform.localTime(1767225600);
    ASSERT_NE(std::getenv("TZ"), nullptr);
    EXPECT_STREQ(std::getenv("TZ"), "Europe/Paris");
    const std::time_t t = 1767225600;
    std::tm paris{};
    // The variable alone is no proof, since the C library holds on to the zone it last loaded.
    // Midnight UTC must read 1 o'clock in Paris in winter.
    localtime_r(&t, &paris);
    EXPECT_EQ(paris.tm_hour, 1);

    unsetenv("TZ");
    tzset();
    platform.localTime(1767225600);
    EXPECT_EQ(std::getenv("TZ"), nullptr);

    // Nothing to do in the other case, as TZ is already unset. tzset then makes the library read
    // the restored value.
    if (original) setenv("TZ", original->c_str(), 1);
    tzset();
}

TEST(ScriptedPlatform, Arc4randomIsReproduciblePerSeedAndUsesAllBits) {
    px::ScriptedPlatform a(0, 7), b(0, 7), c(0, 8);
    std::set<std::uint32_t> seen;
    bool highBit = false, lowBit = false, differs = false;
    for (int i = 0; i < 1000; ++i) {
        const std::uint32_t v = a.arc4random();
        ASSERT_EQ(v, b.arc4random());
        differs |= v != c.arc4random();
        // lrand48 returns 31 bits, so a source that passed its values straight on would never set
        // the top bit.
        highBit |= (v >> 31) != 0;
        lowBit |= (v & 1) != 0;
        seen.insert(v);
    }
    EXPECT_TRUE(differs);
    EXPECT_TRUE(highBit);
    EXPECT_TRUE(lowBit);
    EXPECT_GT(seen.size(), 990u);
}

TEST(ScriptedPlatform, FixedSeedOverridesTheGameSeedForBothSources) {
    px::ScriptedPlatform platform(1767225600, 1);
    platform.setFixedSeed(99);
    platform.srand48(static_cast<long>(platform.now()));  // the game's own seeding is ignored
    const auto expected = systemSequence(99, 20);
    for (const long v : expected) EXPECT_EQ(platform.lrand48(), v);

    // Built with seed 99 and without any lrand48 draws. Equal values show that the 20 draws above
    // did not move the arc4random sequence.
    px::ScriptedPlatform seededAt99(0, 99);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(platform.arc4random(), seededAt99.arc4random());

    platform.setFixedSeed(std::nullopt);
    platform.srand48(5);
    EXPECT_EQ(platform.lrand48(), systemSequence(5, 1)[0]);
}

TEST(SystemPlatform, UsesTheRealClockAndLocalTime) {
    px::SystemPlatform platform;
    // Two readings around the call bracket it, so the check holds even when the second turns over
    // in between.
    const std::time_t before = std::time(nullptr);
    const std::int64_t now = platform.now();
    const std::time_t after = std::time(nullptr);
    EXPECT_GE(now, before);
    EXPECT_LE(now, after);

    // The expectation comes from localtime_r in the process's own zone, so the test does not
    // depend on where it runs.
    std::tm expected{};
    const std::time_t t = 1782907200;
    localtime_r(&t, &expected);
    const std::tm got = platform.localTime(t);
    EXPECT_EQ(got.tm_hour, expected.tm_hour);
    EXPECT_EQ(got.tm_mday, expected.tm_mday);
    EXPECT_EQ(got.tm_isdst, expected.tm_isdst);

    platform.srand48(1767225600);
    EXPECT_EQ(platform.lrand48(), systemSequence(1767225600, 1)[0]);

    std::set<std::uint32_t> seen;
    for (int i = 0; i < 64; ++i) seen.insert(platform.arc4random());
    // The test does not seed these numbers, so the bound allows up to three repeats among the 64.
    EXPECT_GT(seen.size(), 60u);
}

// ---- RecordingAudio ----

TEST(RecordingAudio, RecordsEveryCallInOrder) {
    px::RecordingAudio audio;
    audio.preloadMusic("sound/bgm.mp3");
    audio.playMusic("sound/bgm.mp3", true);
    audio.setMusicVolume(0.7f);
    audio.preloadEffect("sound/se_ok.wav");
    const int id = audio.playEffect("sound/se_ok.wav", false);
    audio.stopEffect(id);
    audio.stopAllEffects();
    audio.setEffectsVolume(0.5f);
    audio.unloadEffect("sound/se_ok.wav");
    audio.stopMusic();

    struct Expected {
        const char* op;
        const char* path;
        double value;
    };
    // The meaning of value depends on the call: the loop flag for playMusic, the volume for the
    // two setters, the effect id for playEffect and stopEffect, otherwise 0. The music volume is
    // written 0.7f because that float widened to double differs from 0.7.
    const Expected expected[] = {
        {"preloadMusic", "sound/bgm.mp3", 0},
        {"playMusic", "sound/bgm.mp3", 1},
        {"setMusicVolume", "", 0.7f},
        {"preloadEffect", "sound/se_ok.wav", 0},
        {"playEffect", "sound/se_ok.wav", 1},
        {"stopEffect", "", 1},
        {"stopAllEffects", "", 0},
        {"setEffectsVolume", "", 0.5},
        {"unloadEffect", "sound/se_ok.wav", 0},
        {"stopMusic", "", 0},
    };
    ASSERT_EQ(audio.calls().size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(expected[i].op);
        EXPECT_EQ(audio.calls()[i].op, expected[i].op);
        EXPECT_EQ(audio.calls()[i].path, expected[i].path);
        EXPECT_DOUBLE_EQ(audio.calls()[i].value, expected[i].value);
    }
    EXPECT_FLOAT_EQ(audio.musicVolume(), 0.7f);
    EXPECT_FLOAT_EQ(audio.effectsVolume(), 0.5f);
}

TEST(RecordingAudio, MusicStateFollowsPlayAndStop) {
    px::RecordingAudio audio;
    EXPECT_FALSE(audio.isMusicPlaying());
    audio.playMusic("a.mp3", false);
    audio.playMusic("b.mp3", true);
    EXPECT_TRUE(audio.isMusicPlaying());
    EXPECT_EQ(audio.currentMusic(), "b.mp3");
    EXPECT_DOUBLE_EQ(audio.calls()[0].value, 0.0);  // played once, not looped
    audio.stopMusic();
    EXPECT_FALSE(audio.isMusicPlaying());
    EXPECT_EQ(audio.currentMusic(), "");
}

TEST(RecordingAudio, EffectIdsIncreaseFromOneAndTakeReturnsOnlyNewEffects) {
    px::RecordingAudio audio;
    EXPECT_EQ(audio.playEffect("sound/se_ok.wav", false), 1);
    EXPECT_EQ(audio.playEffect("sound/se_tap.wav", true), 2);
    EXPECT_EQ(audio.takeEffectsPlayed(), (std::vector<std::string>{"sound/se_ok.wav", "sound/se_tap.wav"}));
    EXPECT_TRUE(audio.takeEffectsPlayed().empty());
    // Stopping does not restart the numbering, so an old id cannot come to name a new effect.
    audio.stopAllEffects();
    EXPECT_EQ(audio.playEffect("sound/se_ok.wav", false), 3);
    EXPECT_EQ(audio.takeEffectsPlayed(), (std::vector<std::string>{"sound/se_ok.wav"}));
}

// A long headless run: the log keeps the newest calls in the room reserved
// at the start (so recording never allocates in play), and keeps its own
// copy of each path, since callers pass views of strings that go away.
TEST(RecordingAudio, ALongRunKeepsTheNewestCallsInTheRoomReservedForThem) {
    px::RecordingAudio audio;
    const std::size_t reserved = audio.calls().capacity();
    ASSERT_GE(reserved, px::RecordingAudio::kLogCapacity);
    // Three times the capacity plus 7 forces old calls out of the log. The ids run from 1 to
    // played, so the id kept in each call tells its place in the run.
    const int played = static_cast<int>(px::RecordingAudio::kLogCapacity) * 3 + 7;
    for (int i = 1; i <= played; ++i) {
        // Built anew in each pass and destroyed at its end, so a stored view would dangle.
        const std::string path = "sound/effect_with_a_long_name_" + std::to_string(i % 3) + ".wav";
        audio.playEffect(path, false);
    }
    const std::vector<px::RecordingAudio::Call>& calls = audio.calls();
    EXPECT_LE(calls.size(), px::RecordingAudio::kLogCapacity);
    // Old calls may be dropped in blocks, but at least half of the capacity must stay filled.
    EXPECT_GE(calls.size(), px::RecordingAudio::kLogCapacity / 2);
    EXPECT_EQ(calls.capacity(), reserved);
    EXPECT_EQ(calls.back().path, "sound/effect_with_a_long_name_" + std::to_string(played % 3) + ".wav");
    EXPECT_DOUBLE_EQ(calls.back().value, played);
    // Oldest first, with no gap.
    EXPECT_DOUBLE_EQ(calls.front().value, played - static_cast<double>(calls.size()) + 1);
    EXPECT_EQ(calls.front().path, "sound/effect_with_a_long_name_" +
                                      std::to_string(static_cast<int>(calls.front().value) % 3) + ".wav");

    const std::vector<std::string> taken = audio.takeEffectsPlayed();
    ASSERT_FALSE(taken.empty());
    // The list of effects not yet taken is bounded as well, and it still ends with the newest one.
    EXPECT_LE(taken.size(), px::RecordingAudio::kLogCapacity);
    EXPECT_EQ(taken.back(), calls.back().path);
}

TEST(RecordingAudio, VolumesStayWithinZeroToOne) {
    px::RecordingAudio audio;
    // NaN needs its own rule: it compares false with both bounds, so a plain clamp would let it
    // through. EXPECT_EQ would catch that, because NaN equals nothing, not even itself.
    const std::pair<float, float> cases[] = {
        {-0.5f, 0.f}, {1.5f, 1.f}, {0.25f, 0.25f}, {std::numeric_limits<float>::quiet_NaN(), 0.f}};
    for (const auto& [asked, kept] : cases) {
        audio.setMusicVolume(asked);
        audio.setEffectsVolume(asked);
        EXPECT_EQ(audio.musicVolume(), kept) << asked;
        EXPECT_EQ(audio.effectsVolume(), kept) << asked;
    }
}

}  // namespace
