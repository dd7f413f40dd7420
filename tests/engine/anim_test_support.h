// Fixture for the armature, particle and widget tests: an Engine with a
// scripted platform (seeded arc4random), a fresh temporary asset directory,
// a running scene on a 640 x 1136 frame, and helpers to run frames, send
// touches and read what nodes report.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <variant>

#include "px/engine.h"

namespace px::test {

class FieldRecorder : public Inspector {
public:
    void field(const char* key, const std::string& value) override { fields[key] = value; }
    void field(const char* key, double value) override { fields[key] = value; }
    void field(const char* key, bool value) override { fields[key] = value; }
    std::map<std::string, std::variant<std::string, double, bool>> fields;
};

inline FieldRecorder inspectNode(const Node& node) {
    FieldRecorder out;
    node.inspect(out);
    return out;
}

class AnimEngineTest : public ::testing::Test {
protected:
    static constexpr double kFrame = 1.0 / 60.0;

    AnimEngineTest() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "_" + info->name();
        for (char& c : name)
            if (c == '/') c = '_';
        dir_ = std::filesystem::temp_directory_path() / ("px_anim_" + name);
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        EngineParts parts;
        parts.platform = std::make_unique<ScriptedPlatform>(1767225600, 7);
        parts.assetPaths = {dir_.string()};
        parts.writableDir = (dir_ / "out").string();
        engine_ = std::make_unique<Engine>(std::move(parts));
        engine_->log().setEchoToStderr(false);
        scene_ = Scene::create();
        engine_->director().runWithScene(scene_);
    }
    ~AnimEngineTest() override {
        scene_.reset();
        engine_.reset();
        std::filesystem::remove_all(dir_);
    }

    Engine& eng() { return *engine_; }
    Director& director() { return engine_->director(); }
    Scene& scene() { return *scene_; }
    void frames(int count, double dt = kFrame) {
        for (int i = 0; i < count; ++i) director().frame(dt);
    }

    void writeText(const std::string& name, const std::string& text) const {
        const auto full = dir_ / name;
        std::filesystem::create_directories(full.parent_path());
        std::ofstream(full, std::ios::binary) << text;
    }
    void writePicture(const std::string& name, int w, int h, Color4B color) const {
        Image image;
        image.width = w;
        image.height = h;
        image.rgba.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) image.set(x, y, color);
        const auto full = dir_ / name;
        std::filesystem::create_directories(full.parent_path());
        ASSERT_TRUE(writePng(full.string(), image)) << name;
    }
    std::string fullPath(const std::string& name) const { return (dir_ / name).string(); }

    // Log lines tagged "px" that mention `needle`.
    int logLinesMentioning(const std::string& needle) const {
        int count = 0;
        for (const auto& line : engine_->log().recent())
            if (line.tag == "px" && line.text.find(needle) != std::string::npos) ++count;
        return count;
    }

    std::filesystem::path dir_;
    std::unique_ptr<Engine> engine_;
    std::shared_ptr<Scene> scene_;
};

}  // namespace px::test
