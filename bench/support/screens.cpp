// The screens of screens.h and the game run that reaches them.
#include "bench/support/screens.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <sstream>

#include "app/script/headless.h"
#include "app/script/session.h"
#include "game/data/game_layer.h"
#include "game/data/records.h"
#include "game/data/registry.h"
#include "px/label.h"

namespace purrlux::bench {

namespace {

constexpr double kFrameSeconds = 1.0 / 60.0;

// The main screen after the title, the tutorial finished, earning so the
// watts on the blackboard change as they do in play, with every facility
// level affordable (so none lights up during the measurement) and the chick
// a long way off: what happens on its own is then only the steady screen.
constexpr std::string_view kMainScreen =
    "run 2\n"
    "set tutorialStage 7\n"
    "set gachaGuidePending false\n"
    "press openAction1\n"
    "run 1\n"
    "set _plussec 12.5\n"
    "set _watnow 1e12\n"
    "set hiyoTimer 2000000000\n";

// A finger that went down left of every list column moves up and down by
// 4 points a frame, 80 points each way: the list follows it every frame.
void dragList(ScreenRun& run, std::uint64_t frame) {
    const std::uint64_t phase = frame % 40;
    const double offset = phase < 20 ? static_cast<double>(phase) * 4 : static_cast<double>(40 - phase) * 4;
    run.target().engine().director().queueTouch(px::TouchPhase::Moved,
                                                {5.0f, static_cast<float>(300 + offset)});
}

// Keeps the per-second count-up counting: it starts over from zero before
// it would reach its target, so its label changes every frame for ever.
void keepCounting(ScreenRun& run, std::uint64_t) {
    GameLayer& g = run.game();
    if (g.misecShown + 2 * g.misecStep >= g.misecTarget) g.misecShown = 0;
}

bool counting(const GameLayer& g) {
    return g.misecState == 2;  // counting towards the new rate
}
bool capsulesDrifting(const GameLayer& g) {
    return g.gachaStep == 7;  // the parts drift apart for 3.2 s
}
bool drawResultShown(const GameLayer& g) {
    return g.gachaStep >= 13;  // waiting for the back button
}
bool iconFlying(const GameLayer& g) {
    return std::any_of(std::begin(g.miniState), std::end(g.miniState), [](int state) { return state != 0; });
}
bool chickCrossing(const GameLayer& g) {
    return g.hiyoOut;
}
// The unlock popup just fully shown: its texts have slid in and come to
// rest (they rest from 10 right of the middle to 10 left of it). The unlock
// itself, with its saves, is an event, not a steady frame.
bool achievementPopupShown(const GameLayer& g) {
    const px::Label* name = g.achievePopupName.get();
    if (g.achievePopupPhase != 1 || !name || g.childByTag(kTagPopupName) != name) return false;
    const float restStart = g.visibleSize.width / 2 + 10;
    return name->position().x <= restStart && name->position().x > restStart - 1;
}

void clearAchievements(GameLayer& g) {
    for (auto& achievement : g.achievements) achievement.cleared = true;
}

const std::array kScreens{
    Screen{.name = "title", .script = "run 2\n"},
    Screen{.name = "main", .start = Start::Main},
    Screen{.name = "main_countup",
           .start = Start::Main,
           .script = "press topAction1\n",
           .ready = counting,
           .drive = keepCounting},
    Screen{.name = "results", .start = Start::Main, .script = "press midAction1\nrun 1\n"},
    Screen{.name = "results_scrolled",
           .start = Start::Main,
           .script = "press midAction1\nrun 1\nswipe 5 300 5 700 20\nrun 3\n"},
    // The total earned gains a digit and a comma while it is measured.
    Screen{.name = "results_total_gaining_a_digit",
           .start = Start::Main,
           .script = "set _result[0] 999999950\npress midAction1\nrun 1\n"},
    // A facility bought a third time: its icon flies to the blackboard with
    // its trail (the purchase is an event; its flight is measured). The two
    // flights before it have used every dot of the trail's ring once.
    Screen{.name = "main_icon_flying",
           .start = Start::Main,
           .script = "press topAction1\nrun 1\npress topAction1\nrun 1\npress topAction1\n",
           .ready = iconFlying,
           .windowFrames = 20},
    Screen{.name = "facility_list", .start = Start::Main, .script = "press midAction3\nrun 1\n"},
    Screen{.name = "shop",
           .start = Start::Main,
           .script = "set items[1].onSale true\nset items[13].onSale true\n"
                     "set _sellitem 2\npress midAction2\nrun 1\n"},
    Screen{.name = "draw", .start = Start::Main, .script = "press gacha_gamen\nrun 1\n"},
    Screen{.name = "limited_board_paging",
           .start = Start::Main,
           .script = "press gacha_gamen\nrun 5\n",
           .windowFrames = 60},
    Screen{.name = "draw_animation",
           .start = Start::Main,
           .script = "press gacha_gamen\nrun 1\npress gachaAction0\nrun 0.5\n"
                     "press go_gacha\n",
           .ready = capsulesDrifting,
           .windowFrames = 60},
    Screen{.name = "draw_result",
           .start = Start::Main,
           .script = "press gacha_gamen\nrun 1\npress gachaAction0\nrun 0.5\n"
                     "press go_gacha\nrun 12\npress gacha_end\nrun 1\n",
           .ready = drawResultShown},
    Screen{.name = "book", .script = "run 2\npress openAction2\nrun 1\n"},
    Screen{.name = "book_scrolling",
           .script = "run 2\npress openAction2\nrun 1\ndown 5 300\nframes 1\nmove 5 330\nframes 1\n",
           .drive = dragList},
    Screen{.name = "book_detail",
           .script = "run 2\nstore set CAT0 string \"1\"\nstore set CAT5 string \"1\"\nrestart\nrun 2\n"
                     "press openAction2\nrun 0.5\ntap 64 700\nrun 1\n"},
    Screen{.name = "options", .start = Start::Main, .script = "press midAction0\nrun 1\n"},
    Screen{.name = "achievement_popup",
           .start = Start::MainWithAchievementsToCome,
           .script = "press topAction0\n",
           .ready = achievementPopupShown,
           .windowFrames = 80},  // until its texts have left
    Screen{.name = "chick_crossing",
           .start = Start::Main,
           .script = "set hiyoTimer 1\n",
           .ready = chickCrossing,
           .windowFrames = 60},
    Screen{.name = "video_board", .start = Start::Main, .script = "press dougaAction\nrun 1\n"},
    Screen{.name = "data_reset_dialog", .script = "run 2\npress debugAction4\nrun 1\n"},
};

}  // namespace

std::span<const Screen> screens() {
    return kScreens;
}

const Screen* findScreen(std::string_view name) {
    for (const Screen& screen : kScreens)
        if (screen.name == name) return &screen;
    return nullptr;
}

std::string screenAssetsDir() {
    if (const char* env = std::getenv("PURRLUX_ASSETS"); env && *env) return env;
#ifdef PURRLUX_SCREEN_ASSETS
    std::error_code ec;
    if (std::filesystem::is_directory(PURRLUX_SCREEN_ASSETS, ec)) return PURRLUX_SCREEN_ASSETS;
#endif
    return "";
}

ScreenRun::ScreenRun(const Screen& screen, std::unique_ptr<sim::HeadlessTarget> target)
    : screen_(screen), target_(std::move(target)) {}

ScreenRun::~ScreenRun() = default;

std::unique_ptr<ScreenRun> ScreenRun::start(const Screen& screen, std::string& error) {
    sim::HeadlessOptions options;
    options.assetsDir = screenAssetsDir();
    options.seed = 1;
    std::unique_ptr<sim::HeadlessTarget> target = sim::HeadlessTarget::create(options, error);
    if (!target) return nullptr;
    std::unique_ptr<ScreenRun> run(new ScreenRun(screen, std::move(target)));

    std::ostringstream out, err;
    sim::ScriptRunner runner(*run->target_, out, err);
    const auto runScript = [&](std::string_view script) {
        if (runner.runText(script, std::string(screen.name)) == sim::kExitOk) return true;
        error = std::string(screen.name) + ": " + err.str();
        return false;
    };
    if (screen.start != Start::Title) {
        if (!runScript(kMainScreen)) return nullptr;
        if (screen.start == Start::Main) clearAchievements(run->game());
        if (!runScript("run 1\n")) return nullptr;
    }
    if (!runScript(screen.script)) return nullptr;
    if (screen.ready) {
        int waited = 0;
        while (!screen.ready(run->game()) && waited++ < kMaxReadyFrames) run->target_->frame(kFrameSeconds);
        if (!screen.ready(run->game())) {
            error = std::string(screen.name) + ": the screen was not reached";
            return nullptr;
        }
    }
    // A screen that ends gets a shorter warm-up, so its window still fits.
    const int warmUp = screen.windowFrames > 0 ? 10 : kWarmUpFrames;
    for (int i = 0; i < warmUp; ++i) run->frame();
    return run;
}

GameLayer& ScreenRun::game() {
    GameLayer* layer = sim::findGameLayer(target_->engine());
    return *layer;  // the scripts never leave the game without its layer
}

void ScreenRun::frame() {
    if (screen_.drive) screen_.drive(*this, steadyFrame_);
    ++steadyFrame_;
    target_->frame(kFrameSeconds);
}

void ScreenRun::frameAndList() {
    frame();
    target_->engine().director().buildDrawList(drawList_);
}

void ScreenRun::frameAndRender() {
    frameAndList();
    px::Engine& engine = target_->engine();
    px::SoftwareRenderer{}.render(drawList_, engine.director().viewport(), {0, 0, 0, 255}, picture_);
}

}  // namespace purrlux::bench
