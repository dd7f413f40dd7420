// The desktop host through the game's own bridges (cUnityAdsHelper,
// cAppHelper) on the headless engine: the video overlay's reward rules, its
// touch handling, sharing, and the address and folder helpers.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/desktop_host.h"
#include "platform/host_bridge.h"
#include "px/engine.h"

namespace {

namespace fs = std::filesystem;
using purrlux::cAppHelper;
using purrlux::cUnityAdsHelper;
using purrlux::DesktopHost;

// The step of every simulated frame, in seconds; run() divides by it, so a 5 second video lasts
// about 300 frames.
constexpr double kFrame = 1.0 / 60.0;

// Sets an environment variable for one scope and puts the old value back.
class ScopedEnv {
public:
    // A null value unsets the variable for the scope. The old value is copied into a string
    // because the pointer from getenv may not survive the setenv that follows.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    // A variable that was not set before is unset again rather than left empty. Guards in one
    // scope unwind in reverse order, so nested settings of the same name restore correctly.
    ~ScopedEnv() {
        if (old_) {
            setenv(name_, old_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }

private:
    // Only the pointer is kept, so the name must outlive the guard; the tests pass string
    // literals.
    const char* name_;
    std::optional<std::string> old_;
};

// mkdtemp replaces the six X characters in place and creates the folder, which is why the pattern
// is a writable string and is itself the result.
fs::path makeTempDir() {
    std::string pattern = (fs::temp_directory_path() / "purrlux-host-test-XXXXXX").string();
    EXPECT_NE(mkdtemp(pattern.data()), nullptr);
    return pattern;
}

// Depth first, and the starting node itself is not compared. The result is a plain pointer owned
// by the tree, so it must not be kept across frames that may remove the node.
const px::Node* findByName(const px::Node& node, const std::string& name) {
    for (const px::NodePtr& child : node.children()) {
        if (child->name() == name) return child.get();
        if (const px::Node* found = findByName(*child, name)) return found;
    }
    return nullptr;
}

// Each test gets a fresh engine, scene and host, with the host registered globally so that the
// static bridge helpers reach it. The hooks record opened addresses and foreground cycles instead
// of touching the real desktop.
class DesktopHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = makeTempDir();
        px::EngineParts parts;
        // The trailing slash matters: the sharing test appends the file name to this string
        // directly.
        parts.writableDir = (dir_ / "files").string() + "/";
        engine_.emplace(std::move(parts));
        engine_->log().setEchoToStderr(false);
        px::Director& director = engine_->director();
        // Frame and design size are equal, so a world position can be queued as a touch position
        // without scaling.
        director.setFrameSize({640, 1136});
        director.setDesignResolution({640, 1136}, px::ResolutionPolicy::FixedWidth);
        scene_ = px::Scene::create();
        director.runWithScene(scene_);
        makeHost(true);
    }
    // The global host pointer is cleared first because it refers to a registry inside host_. The
    // host then goes before the scene and the engine, and the folder last, with an error code so
    // that a failed removal does not throw.
    void TearDown() override {
        purrlux::setHost(nullptr);
        host_.reset();
        scene_.reset();
        engine_.reset();
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    // Can be called again within a test to swap the host. The old registration is dropped before
    // its host is destroyed, and the new one is set only once the new host exists.
    void makeHost(bool video) {
        purrlux::setHost(nullptr);
        host_.reset();
        purrlux::DesktopHostOptions options;
        options.videoAvailable = video;
        // The timings in the tests, such as 4.9 and 6.0 seconds, are chosen around this length.
        options.videoSeconds = 5.0;
        options.picturesDir = (dir_ / "pictures" / "Purrlux").string();
        purrlux::DesktopHostHooks hooks;
        hooks.openUrl = [this](const std::string& url) {
            opened_.push_back(url);
            return true;
        };
        hooks.cycleForeground = [this] { ++cycles_; };
        host_.emplace(options, hooks);
        purrlux::setHost(&host_->registry());
    }

    // Rounds to whole frames, so that a floating-point quotient just under a whole number does not
    // lose one: 4.9 s is 294 frames.
    void run(double seconds) {
        const long frames = std::lround(seconds / kFrame);
        for (long i = 0; i < frames; ++i) engine_->director().frame(kFrame);
    }
    // The frame after each phase lets the press be handled before the release is queued. A tap
    // therefore also moves time on by two frames.
    void tap(px::Vec2 at) {
        engine_->director().queueTouch(px::TouchPhase::Began, at);
        engine_->director().frame(kFrame);
        engine_->director().queueTouch(px::TouchPhase::Ended, at);
        engine_->director().frame(kFrame);
    }
    // The box is in the parent's coordinates, so the parent does the conversion. ASSERT cannot be
    // used in a function that returns a value, hence the EXPECT followed by an early return.
    px::Vec2 closeButtonCentre() const {
        const px::Node* button = findByName(*scene_, DesktopHost::kCloseButtonName);
        EXPECT_NE(button, nullptr);
        if (!button) return {};
        const px::Rect box = button->boundingBox();
        return button->parent()->convertToWorldSpace({box.midX(), box.midY()});
    }

    fs::path dir_;
    std::optional<px::Engine> engine_;
    std::shared_ptr<px::Scene> scene_;
    std::optional<DesktopHost> host_;
    std::vector<std::string> opened_;
    int cycles_ = 0;
};

TEST_F(DesktopHostTest, AVideoWatchedToTheEndGrantsOneReward) {
    ASSERT_TRUE(cUnityAdsHelper::canShow());
    cUnityAdsHelper::show();
    EXPECT_TRUE(cUnityAdsHelper::isShow());
    EXPECT_FALSE(cUnityAdsHelper::canShow()) << "a second video while one is up";
    ASSERT_NE(findByName(*scene_, DesktopHost::kCloseButtonName), nullptr);
    EXPECT_FALSE(cUnityAdsHelper::canReceiveReward()) << "no reward while it plays";

    run(4.9);
    EXPECT_TRUE(cUnityAdsHelper::isShow());
    // 294 frames so far and 12 more make 306, just past the 300 of the whole video.
    run(0.2);
    EXPECT_FALSE(cUnityAdsHelper::isShow());
    EXPECT_EQ(findByName(*scene_, DesktopHost::kCloseButtonName), nullptr) << "the overlay is gone";
    // Asking takes the reward: the first true uses it up, so the order of these two checks
    // matters.
    EXPECT_TRUE(cUnityAdsHelper::canReceiveReward());
    EXPECT_FALSE(cUnityAdsHelper::canReceiveReward()) << "the reward is handed out once";
    EXPECT_TRUE(cUnityAdsHelper::canShow()) << "the next video can start";
}

TEST_F(DesktopHostTest, ClosingTheVideoEarlyGrantsNothingAndTouchesNeverReachTheGameBelow) {
    // A layer of the game below the overlay that counts the touches it gets.
    int gameTouches = 0;
    auto game = px::Layer::create();
    auto listener = std::make_shared<px::TouchListener>();
    // Returning true claims the touch. Only the beginning is counted, so one tap that gets through
    // adds exactly one.
    listener->onBegan = [&gameTouches](const px::Touch&) {
        ++gameTouches;
        return true;
    };
    game->setTouchListener(listener);
    scene_->addChild(game, 1);

    cUnityAdsHelper::show();
    run(1.0);
    tap({100, 100});  // outside the close button
    EXPECT_EQ(gameTouches, 0);
    EXPECT_TRUE(cUnityAdsHelper::isShow()) << "a tap beside the button does not close it";

    tap(closeButtonCentre());
    EXPECT_FALSE(cUnityAdsHelper::isShow());
    EXPECT_FALSE(cUnityAdsHelper::canReceiveReward());
    EXPECT_EQ(gameTouches, 0);

    // Longer than the whole video, so a timer still running after the close would show up here.
    run(6.0);
    EXPECT_FALSE(cUnityAdsHelper::canReceiveReward()) << "a closed video never pays later";
    tap({100, 100});
    EXPECT_EQ(gameTouches, 1) << "with the overlay gone the game gets touches again";
}

TEST_F(DesktopHostTest, WithVideosSwitchedOffNothingShowsAndNothingIsGranted) {
    makeHost(false);
    EXPECT_FALSE(cUnityAdsHelper::canShow());
    cUnityAdsHelper::show();
    EXPECT_FALSE(cUnityAdsHelper::isShow());
    run(6.0);
    EXPECT_FALSE(cUnityAdsHelper::canReceiveReward());
    EXPECT_EQ(findByName(*scene_, DesktopHost::kCloseButtonName), nullptr);
}

TEST_F(DesktopHostTest, SharingKeepsThePictureOpensTheSharePageAndCyclesTheApp) {
    const std::string shot = engine_->files().writableDir() + "screenshot.jpg";
    fs::create_directories(engine_->files().writableDir());
    px::Image image;
    image.width = 8;
    image.height = 8;
    // Four bytes a pixel, 256 in all, every one set to 200.
    image.rgba.assign(std::size_t{8} * 8 * 4, 200);
    ASSERT_TRUE(px::writeJpeg(shot, image));

    const std::string message = "見て見て！可愛いねこが出たよ！ https://example.invalid/ #ボルねこ";
    cAppHelper::sendTwitter(message.c_str(), shot.c_str());
    ASSERT_EQ(opened_.size(), 1u);
    EXPECT_EQ(opened_[0], purrlux::twitterShareUrl(message));
    EXPECT_EQ(cycles_, 1);
    const std::string kept = host_->lastSharedPicture();
    ASSERT_FALSE(kept.empty());
    EXPECT_EQ(fs::path(kept).parent_path(), dir_ / "pictures" / "Purrlux");
    // The kept picture is compared by size only.
    EXPECT_EQ(fs::file_size(kept), fs::file_size(shot));

    // A second share keeps a second picture beside the first.
    cAppHelper::sendFacebook("https://example.invalid/page?a=1&b=2", shot.c_str());
    ASSERT_EQ(opened_.size(), 2u);
    EXPECT_EQ(
        opened_[1],
        "https://www.facebook.com/sharer/sharer.php?u=https%3A%2F%2Fexample.invalid%2Fpage%3Fa%3D1%26b%3D2");
    EXPECT_EQ(cycles_, 2);
    EXPECT_NE(host_->lastSharedPicture(), kept);
    EXPECT_TRUE(fs::exists(kept));
    EXPECT_TRUE(fs::exists(host_->lastSharedPicture()));

    // No picture: nothing is kept, but the share page still opens and the
    // game's share wait still ends.
    cAppHelper::sendTwitter("text", (dir_ / "missing.jpg").c_str());
    EXPECT_EQ(opened_.size(), 3u);
    EXPECT_EQ(cycles_, 3);
    EXPECT_TRUE(engine_->log().contains("no picture to share"));
}

// The desktop has every cat on disk; the browser's page answers through the hook.
TEST_F(DesktopHostTest, CatFilesAreAllInUnlessThePageSaysHowFarTheyAre) {
    EXPECT_TRUE(purrlux::cAssetHelper::catDataReady());
    purrlux::DesktopHostHooks hooks;
    hooks.catDataPercent = [] { return 37; };
    // emplace destroys the current host, so the global pointer to its registry has to be cleared
    // beforehand.
    purrlux::setHost(nullptr);
    host_.emplace(purrlux::DesktopHostOptions{}, hooks);
    purrlux::setHost(&host_->registry());
    EXPECT_EQ(purrlux::cAssetHelper::catDataPercent(), 37);
    EXPECT_FALSE(purrlux::cAssetHelper::catDataReady());
}

TEST(DesktopHostHelpers, AddressesAreEncodedAsOneValue) {
    struct Case {
        std::string in, out;
    };
    // Letters, digits and - _ . ~ stay as they are and every other byte becomes a percent sign
    // with two uppercase hex digits. 見 is three bytes in UTF-8, so it gives three groups.
    const Case cases[] = {
        {"plain-text_1.0~", "plain-text_1.0~"},
        {"a b&c=d#e/f?g+h%", "a%20b%26c%3Dd%23e%2Ff%3Fg%2Bh%25"},
        {"見", "%E8%A6%8B"},
        {"\n\"'<>", "%0A%22%27%3C%3E"},
    };
    for (const Case& c : cases) EXPECT_EQ(purrlux::urlEncode(c.in), c.out) << c.in;
    EXPECT_EQ(purrlux::twitterShareUrl("#ボルねこ"),
              "https://twitter.com/intent/tweet?text=%23%E3%83%9C%E3%83%AB%E3%81%AD%E3%81%93");
    // Unlike urlEncode, the slashes between folders stay, while a # or ? in a name is escaped so
    // that it does not start a fragment or query.
    EXPECT_EQ(purrlux::fileUrl("/opt/my games/html/copyright.html"),
              "file:///opt/my%20games/html/copyright.html");
    EXPECT_EQ(purrlux::fileUrl("/a#b/c?.html"), "file:///a%23b/c%3F.html");
}

TEST(DesktopHostHelpers, PicturesAndDataFoldersFollowTheXdgSettings) {
    const fs::path dir = makeTempDir();
    // HOME points into the temporary folder, so the user's own settings do not decide the results
    // and $HOME has a known expansion.
    const ScopedEnv home("HOME", dir.c_str());
    const ScopedEnv config("XDG_CONFIG_HOME", (dir / "config").c_str());
    fs::create_directories(dir / "config");
    {
        // The inner scope ends the override before the next checks, which need the variable unset
        // to reach the user-dirs.dirs file.
        const ScopedEnv pictures("XDG_PICTURES_DIR", "/srv/pictures");
        EXPECT_EQ(purrlux::userPicturesDir(), "/srv/pictures");
    }
    const ScopedEnv noPictures("XDG_PICTURES_DIR", nullptr);
    EXPECT_EQ(purrlux::userPicturesDir(), "") << "no user-dirs.dirs";
    {
        // The unnamed stream is destroyed at the end of the statement, which writes the file out
        // before it is read below.
        std::ofstream(dir / "config" / "user-dirs.dirs") << "# comment\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                                                         << "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n";
    }
    EXPECT_EQ(purrlux::userPicturesDir(), dir.string() + "/Bilder");
    { std::ofstream(dir / "config" / "user-dirs.dirs") << "XDG_PICTURES_DIR=\"relative/place\"\n"; }
    EXPECT_EQ(purrlux::userPicturesDir(), "") << "a relative folder is not trusted";

    {
        const ScopedEnv data("XDG_DATA_HOME", "/srv/data");
        EXPECT_EQ(purrlux::userDataDir(), "/srv/data/purrlux");
    }
    const ScopedEnv noData("XDG_DATA_HOME", nullptr);
    // Without XDG_DATA_HOME the folder falls back to .local/share under HOME.
    EXPECT_EQ(purrlux::userDataDir(), dir.string() + "/.local/share/purrlux");
    std::error_code ec;
    fs::remove_all(dir, ec);
}

}  // namespace
