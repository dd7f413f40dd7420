// Shared fixture for the picture, sprite, label and renderer tests: an Engine
// over a fresh temporary asset directory, and helpers that write small
// pictures and text files into it at test time.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "px/engine.h"

namespace px::test {

inline Image solidImage(int w, int h, Color4B c) {
    Image image;
    image.width = w;
    image.height = h;
    image.rgba.resize(static_cast<std::size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) image.set(x, y, c);
    return image;
}

// Bounding box of the pixels that differ from `background` (inclusive
// columns/rows); empty (-1) when none.
struct PixelBox {
    int left = -1, top = -1, right = -1, bottom = -1;
    bool empty() const { return left < 0; }
};

inline PixelBox paintedBox(const Image& image, Color4B background) {
    PixelBox box;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            if (image.at(x, y) == background) continue;
            if (box.empty()) {
                box = {x, y, x, y};
            } else {
                box.left = std::min(box.left, x);
                box.right = std::max(box.right, x);
                box.top = std::min(box.top, y);
                box.bottom = std::max(box.bottom, y);
            }
        }
    }
    return box;
}

// ---- a small sprite sheet ----------------------------------------------------
//
// sheet.png is 8 x 4:
//   "plain.png" at (0,0) 2x2, red, untrimmed;
//   "rot.png"   a 3 wide x 2 tall picture with six distinct colours, stored
//               turned 90 degrees clockwise at (2,0) as a 2 x 3 region;
//   "trim.png"  at (4,0) 2x2 blue, trimmed out of a 6x6 source, offset (1,-1).
inline constexpr Color4B kRed{255, 0, 0, 255};
inline constexpr Color4B kBlue{0, 0, 255, 255};
// Colours of rot.png as drawn upright, row 0 at the top: kRot[row][col].
inline constexpr Color4B kRot[2][3] = {{{250, 10, 10, 255}, {10, 250, 10, 255}, {10, 10, 250, 255}},
                                       {{250, 250, 10, 255}, {10, 250, 250, 255}, {250, 10, 250, 255}}};

inline Image sheetImage() {
    Image sheet = solidImage(8, 4, {0, 0, 0, 0});
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) {
            sheet.set(x, y, kRed);
            sheet.set(4 + x, y, kBlue);
        }
    // Turning a w x h picture clockwise moves its pixel (x, y) to (h - 1 - y, x).
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 3; ++col) sheet.set(2 + (2 - 1 - row), col, kRot[row][col]);
    return sheet;
}

inline std::string sheetPlist(int format, const std::string& textureFile = "sheet.png") {
    struct Entry {
        const char *name, *rect, *size, *offset, *source;
        bool rotated;
    };
    const Entry entries[] = {{"plain.png", "{{0,0},{2,2}}", "{2,2}", "{0,0}", "{2,2}", false},
                             {"rot.png", "{{2,0},{3,2}}", "{3,2}", "{0,0}", "{3,2}", true},
                             {"trim.png", "{{4,0},{2,2}}", "{2,2}", "{1,-1}", "{6,6}", false}};
    std::string out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
        "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\">\n<dict>\n<key>frames</key>\n<dict>\n";
    for (const Entry& e : entries) {
        out += std::string("<key>") + e.name + "</key>\n<dict>\n";
        const std::string rotated = e.rotated ? "<true/>" : "<false/>";
        if (format == 3) {
            out += std::string("<key>aliases</key><array/>\n") + "<key>spriteOffset</key><string>" +
                   e.offset + "</string>\n<key>spriteSize</key><string>" + e.size +
                   "</string>\n<key>spriteSourceSize</key><string>" + e.source +
                   "</string>\n<key>textureRect</key><string>" + e.rect +
                   "</string>\n<key>textureRotated</key>" + rotated + "\n";
        } else {
            out +=
                std::string("<key>frame</key><string>") + e.rect + "</string>\n<key>offset</key><string>" +
                e.offset + "</string>\n<key>rotated</key>" + rotated +
                "\n<key>sourceColorRect</key><string>{{0,0},{1,1}}</string>\n<key>sourceSize</key><string>" +
                e.source + "</string>\n";
        }
        out += "</dict>\n";
    }
    out += "</dict>\n<key>metadata</key>\n<dict>\n<key>format</key><integer>" + std::to_string(format) +
           "</integer>\n<key>size</key><string>{8,4}</string>\n<key>textureFileName</key><string>" +
           textureFile + "</string>\n</dict>\n</dict>\n</plist>\n";
    return out;
}

class EngineWithAssets : public ::testing::Test {
protected:
    EngineWithAssets() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "_" + info->name();
        for (char& c : name)
            if (c == '/') c = '_';
        // The process id keeps parallel runs of the same test (other build trees) apart.
        dir_ =
            std::filesystem::temp_directory_path() / ("px_render_" + std::to_string(::getpid()) + "_" + name);
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        EngineParts parts;
        parts.assetPaths = {dir_.string()};
        parts.writableDir = (dir_ / "out").string();
        engine_ = std::make_unique<Engine>(std::move(parts));
        engine_->log().setEchoToStderr(false);
    }
    ~EngineWithAssets() override {
        engine_.reset();
        std::filesystem::remove_all(dir_);
    }

    std::string path(const std::string& name) const { return (dir_ / name).string(); }

    void writePicture(const std::string& name, const Image& image) const {
        std::filesystem::create_directories(std::filesystem::path(path(name)).parent_path());
        ASSERT_TRUE(writePng(path(name), image)) << name;
    }

    void writeText(const std::string& name, const std::string& text) const {
        std::filesystem::create_directories(std::filesystem::path(path(name)).parent_path());
        std::ofstream(path(name), std::ios::binary) << text;
    }

    // Log lines tagged "px" that mention `needle`.
    int logLinesMentioning(const std::string& needle) const {
        int count = 0;
        for (const auto& line : engine_->log().recent())
            if (line.tag == "px" && line.text.find(needle) != std::string::npos) ++count;
        return count;
    }

    // A running scene on a frame of w x h pixels showing design space 1:1.
    std::shared_ptr<Scene> runScene(int w, int h) {
        Director& director = engine_->director();
        director.setFrameSize({static_cast<float>(w), static_cast<float>(h)});
        auto scene = Scene::create();
        director.runWithScene(scene);
        return scene;
    }

    Engine& eng() { return *engine_; }

    std::filesystem::path dir_;
    std::unique_ptr<Engine> engine_;
};

}  // namespace px::test
