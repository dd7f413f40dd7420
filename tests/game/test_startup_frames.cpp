// The start-up frame watch: which frames count, which one was worst and in
// what phase, and the trace it writes.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "app/startup_frames.h"
#include "game/data/records.h"

namespace purrlux {
namespace {

// Feeds StartupFrames hand-made launch and frame times and checks its counters, worst frame,
// summary and trace text. A frame call takes seconds plus the phases at its beginning and end, so
// one frame can straddle two phases. Counting stops after the first frame that begins in
// STATE_MAIN.
constexpr FramePhase kLoading0{STATE_LOADING, 0};
constexpr FramePhase kLoading2{STATE_LOADING, 2};
constexpr FramePhase kTitle{STATE_TITLE, 3};
constexpr FramePhase kMain{STATE_MAIN, 3};

TEST(StartupFrames, PhaseNamesCarryTheStepOnlyWhereASequenceRuns) {
    EXPECT_EQ(phaseName({0, 0}), "loading step 0");
    EXPECT_EQ(phaseName(kLoading2), "loading step 2");
    EXPECT_EQ(phaseName({STATE_FIRST_SAVE, 1}), "first save step 1");
    EXPECT_EQ(phaseName(kTitle), "title");
    EXPECT_EQ(phaseName(kMain), "main");
    // A state outside the named ones falls back to its number, and the step is left out.
    EXPECT_EQ(phaseName({STATE_SHOP, 0}), "state 3");
}

TEST(StartupFrames, CountsUpToTheFirstFrameThatBeginsOnTheMainScreen) {
    std::FILE* trace = std::tmpfile();
    ASSERT_NE(trace, nullptr);
    StartupFrames frames;
    frames.setTrace(trace);
    frames.launched(0.004);
    frames.frame(0.010, kLoading0, kLoading0);
    frames.frame(0.120, kLoading0, kLoading2);
    frames.frame(0.020, kTitle, kTitle);
    // Ends on main but begins on the title, so start-up goes on. Its 60 ms and the 120 ms of frame
    // 2 are the two over the 50 ms budget.
    frames.frame(0.060, kTitle, kMain);
    EXPECT_FALSE(frames.reachedMain());
    frames.frame(0.005, kMain, kMain);
    EXPECT_TRUE(frames.reachedMain());
    // Play on the main screen is no longer start-up.
    frames.frame(0.900, kMain, kMain);

    // Six frame calls, five counted: had the 900 ms one counted, it would have become the worst.
    EXPECT_EQ(frames.frames(), 5u);
    EXPECT_EQ(frames.framesOverBudget(), 2u);
    EXPECT_EQ(frames.worst().index, 2u);
    EXPECT_DOUBLE_EQ(frames.worst().seconds, 0.120);
    EXPECT_DOUBLE_EQ(frames.launchSeconds(), 0.004);
    EXPECT_EQ(frames.summary(),
              "5 frames; worst 120.000 ms at frame 2 (loading step 0 -> loading step 2); 2 over 50 ms; "
              "launch 4.000 ms");

    // The stream stands at its end after the writes, so it is rewound before reading; the test
    // closes it itself.
    std::rewind(trace);
    std::string text;
    for (int c = std::fgetc(trace); c != EOF; c = std::fgetc(trace)) text += static_cast<char>(c);
    std::fclose(trace);
    EXPECT_EQ(text,
              "launch 4.000 ms\n"
              "frame 1 10.000 ms loading step 0\n"
              "frame 2 120.000 ms loading step 0 -> loading step 2\n"
              "frame 3 20.000 ms title\n"
              "frame 4 60.000 ms title -> main\n"
              "frame 5 5.000 ms main\n");
}

TEST(StartupFrames, SaysSoWhenTheMainScreenWasNeverReached) {
    StartupFrames frames;
    EXPECT_EQ(frames.summary(), "launch 0.000 ms; no frame ran");
    // The slower frame comes first, so the 10 ms one must not replace it as worst.
    frames.frame(0.030, kTitle, kTitle);
    frames.frame(0.010, kTitle, kTitle);
    EXPECT_EQ(frames.summary(),
              "2 frames (main screen not reached); worst 30.000 ms at frame 1 (title); 0 over 50 ms; "
              "launch 0.000 ms");
}

}  // namespace
}  // namespace purrlux
