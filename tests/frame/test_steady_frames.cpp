// A steady frame of a real screen allocates nothing: the game runs headless
// to each screen (bench/support/screens.h), warms up, and then the frame
// thread's heap allocations over its steady frames must be zero. Counts are
// deterministic (scripted clock and seed), so this never asserts a time.
//
// Run one screen with the backtrace of its first allocations:
//   PURRLUX_ALLOC_TRAP=3 build/release/tests/frame/steady_frame_tests --gtest_filter='*main'
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "bench/support/alloc_counter.h"
#include "bench/support/screens.h"

namespace {

using purrlux::bench::AllocationCount;
using purrlux::bench::Screen;
using purrlux::bench::ScreenRun;

// The screens whose steady frames are allocation-free so far.
constexpr std::string_view kAllocationFreeScreens[] = {
    "title",
    "main",
    "main_countup",
    "main_icon_flying",
    "results",
    "results_scrolled",
    "results_total_gaining_a_digit",
    "facility_list",
    "shop",
    "draw",
    "limited_board_paging",
    "draw_animation",
    "draw_result",
    "book",
    "book_scrolling",
    "book_detail",
    "options",
    "achievement_popup",
    "chick_crossing",
    "video_board",
    "data_reset_dialog",
};

class SteadyFrames : public testing::TestWithParam<std::string_view> {};

TEST_P(SteadyFrames, AllocateNothing) {
    const Screen* screen = purrlux::bench::findScreen(GetParam());
    ASSERT_NE(screen, nullptr) << "no screen named " << GetParam();
    std::string error;
    const std::unique_ptr<ScreenRun> run = ScreenRun::start(*screen, error);
    ASSERT_NE(run, nullptr) << error;

    const int frames = screen->windowFrames > 0 ? screen->windowFrames : purrlux::bench::kSteadyFrames;
    const AllocationCount before = purrlux::bench::allocationsOnThisThread();
    {
        const purrlux::bench::ArmedTrap trap;
        for (int i = 0; i < frames; ++i) run->frame();
    }
    const AllocationCount allocated = purrlux::bench::allocationsOnThisThread() - before;
    EXPECT_EQ(allocated.allocations, 0u) << screen->name << ": " << allocated.allocations << " allocations ("
                                         << allocated.bytes << " bytes) in " << frames << " steady frames";
}

INSTANTIATE_TEST_SUITE_P(Screens, SteadyFrames, testing::ValuesIn(kAllocationFreeScreens),
                         [](const testing::TestParamInfo<std::string_view>& info) {
                             return std::string(info.param);
                         });

// The counter itself: what it reports is what this thread allocated.
TEST(AllocationCounter, CountsThisThreadsAllocations) {
    const AllocationCount before = purrlux::bench::allocationsOnThisThread();
    auto* block = new std::string(100, 'x');  // a string past the small-string buffer: two allocations
    const AllocationCount allocated = purrlux::bench::allocationsOnThisThread() - before;
    delete block;
    EXPECT_EQ(allocated.allocations, 2u);
    EXPECT_GE(allocated.bytes, sizeof(std::string) + 100);
}

}  // namespace
