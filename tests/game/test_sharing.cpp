// Sharing writes a real JPEG of the screen into the writable directory, the
// same file every time, and hands its full path to the host.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "app/game_app.h"
#include "game/data/game_layer.h"
#include "platform/host_bridge.h"
#include "px/engine.h"

namespace purrlux {
namespace {

// Launches the game on a scripted platform with its own temporary writable directory, brings it to
// STATE_MAIN and installs a host that records what sendFacebook receives. A test calls snsAction0,
// runs frames, then looks at the file on disk, the recorded strings and the static status fields.
// The destructor undoes the setup in a fixed order: host, app, engine, directory.
class SharingTest : public ::testing::Test {
protected:
    SharingTest() {
        // The fixture's address is part of the name, so two fixtures alive at once never share a
        // directory.
        dir_ = std::filesystem::temp_directory_path() /
               ("purrlux-share-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                std::to_string(reinterpret_cast<std::uintptr_t>(this)));
        std::filesystem::create_directories(dir_);
        px::EngineParts parts;
        parts.platform = std::make_unique<px::ScriptedPlatform>();
        parts.writableDir = dir_.string() + "/";
        engine_ = std::make_unique<px::Engine>(std::move(parts));
        engine_->log().setEchoToStderr(false);
        app_ = libraryMain();
        app_->applicationDidFinishLaunching();
        layer_ = dynamic_cast<GameLayer*>(engine_->director().runningScene()->children()[0].get());
        layer_->tutorialStage = 7;
        layer_->showBackground();
        layer_->Maingame_Start();
        // The status is static and outlives a fixture, so each test sets it afresh.
        GameLayer::_gamestatus = STATE_MAIN;

        host_.addMethod(
            kHostActivityClass, "sendFacebook", kSigTwoStrings,
            HostRegistry::TwoStringsMethod([this](const std::string& link, const std::string& path) {
                // Each call appends two strings, link first, so the path of a single share is
                // sent_[1].
                sent_.push_back(link);
                sent_.push_back(path);
            }));
        setHost(&host_);
    }
    ~SharingTest() override {
        // The registered host is a member of this fixture and its callback captures this, so it is
        // unregistered before either goes away.
        setHost(nullptr);
        app_.reset();
        engine_.reset();
        std::filesystem::remove_all(dir_);
    }

    void frames(int count) {
        for (int i = 0; i < count; ++i) engine_->director().frame(1.0 / 60.0);
    }

    std::filesystem::path dir_;
    HostRegistry host_;
    std::vector<std::string> sent_;
    std::unique_ptr<px::Engine> engine_;
    std::unique_ptr<GameApp> app_;
    // Not owned: it points into the running scene, so it is valid only while that scene lives.
    GameLayer* layer_ = nullptr;
};

TEST_F(SharingTest, TheScreenshotIsAJpegInTheWritableDirectoryAndItsPathGoesToTheHost) {
    const std::filesystem::path shot = dir_ / "screenshot.jpg";
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        // Without this, the second round could pass on the picture left by the first. Removing a
        // file that does not exist yet is no error.
        std::filesystem::remove(shot);
        sent_.clear();
        layer_->snsAction0();
        frames(1);
        ASSERT_TRUE(std::filesystem::exists(shot));
        std::ifstream in(shot, std::ios::binary);
        unsigned char magic[3] = {};
        in.read(reinterpret_cast<char*>(magic), 3);
        EXPECT_EQ(magic[0], 0xFF);  // JPEG start of image
        EXPECT_EQ(magic[1], 0xD8);
        EXPECT_EQ(magic[2], 0xFF);
        ASSERT_EQ(sent_.size(), 2u);
        // Compared as paths, so a doubled separator in the string would not matter.
        EXPECT_EQ(std::filesystem::path(sent_[1]), shot);
        EXPECT_EQ(GameLayer::_gamestatus, STATE_SHARE_WAIT);

        // A trip to the background and back, plus one frame, ends the wait and lets the next round
        // start from STATE_MAIN.
        app_->applicationDidEnterBackground();
        app_->applicationWillEnterForeground();
        frames(1);
        EXPECT_EQ(GameLayer::_gamestatus, STATE_MAIN);
    }
}

TEST_F(SharingTest, AScreenshotThatCannotBeWrittenSharesNothingAndGivesTheButtonsBack) {
    // With its directory gone the file cannot be created.
    std::filesystem::remove_all(dir_);
    layer_->snsAction0();
    frames(2);
    EXPECT_TRUE(sent_.empty());
    EXPECT_EQ(GameLayer::_gamestatus, STATE_MAIN);
    EXPECT_EQ(GameLayer::_snsstatus, 0);
    ASSERT_TRUE(layer_->midButtonMenu);
    EXPECT_TRUE(layer_->midButtonMenu->isEnabled());
}

}  // namespace
}  // namespace purrlux
