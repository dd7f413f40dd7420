// The cats of the baked pack, read back with the engine's own parsers: the
// parts the draw animation flies in land exactly on the cat that is born,
// every cat looks different, and every shown cat really moves.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <numbers>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "manifest.h"
#include "px/armature.h"
#include "px/platform.h"
#include "px/texture.h"

namespace {

const bake::Manifest& manifest() {
    static const bake::Manifest m = bake::Manifest::load(PX_ASSET_MANIFEST);
    return m;
}

std::string readText(const std::string& packPath) {
    std::ifstream in(std::filesystem::path(PX_ASSET_DIR) / packPath, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

px::ArmatureData parseCat(const bake::CatEntry& cat) {
    std::vector<px::ArmatureData> armatures;
    std::vector<std::string> sheets;
    std::string error;
    EXPECT_TRUE(px::parseArmatureExport(readText(cat.exportPath), armatures, sheets, error))
        << cat.exportPath << ": " << error;
    for (px::ArmatureData& a : armatures)
        if (a.name == cat.armature) return std::move(a);
    ADD_FAILURE() << cat.exportPath << " has no armature " << cat.armature;
    return {};
}

const px::BoneData* bone(const px::ArmatureData& a, const std::string& name) {
    for (const px::BoneData& b : a.bones)
        if (b.name == name) return &b;
    return nullptr;
}

// Where a bone rests in armature space: its rest transforms composed up the
// parent chain (rotation in degrees clockwise, y up), as the engine does.
px::Vec2 restPosition(const px::ArmatureData& a, const px::BoneData& leaf) {
    struct Affine {
        double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    };
    std::vector<const px::BoneData*> chain;
    for (const px::BoneData* b = &leaf; b; b = b->parent.empty() ? nullptr : bone(a, b->parent))
        chain.push_back(b);
    Affine m;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const px::BoneData& b = **it;
        const double r = b.rotation * std::numbers::pi / 180.0;
        const Affine local{std::cos(r) * b.scaleX, -std::sin(r) * b.scaleX,
                           std::sin(r) * b.scaleY, std::cos(r) * b.scaleY,
                           b.position.x,           b.position.y};
        m = {m.a * local.a + m.c * local.b,          m.b * local.a + m.d * local.b,
             m.a * local.c + m.c * local.d,          m.b * local.c + m.d * local.d,
             m.a * local.tx + m.c * local.ty + m.tx, m.b * local.tx + m.d * local.ty + m.ty};
    }
    return {static_cast<float>(m.tx), static_cast<float>(m.ty)};
}

const px::BoneData* boneShowing(const px::ArmatureData& a, const std::string& frame) {
    for (const px::BoneData& b : a.bones)
        for (const std::string& d : b.displays)
            if (d == frame) return &b;
    return nullptr;
}

TEST(CatArt, DrawnPartsLandOnTheNewbornCatsPawsAndEars) {
    // The draw animation flies the part pictures to these points (relative to
    // where the cat then appears, at scale 1) before the cat replaces them:
    // the paw, the mirrored paw, the left ear and the right ear.
    struct Target {
        std::size_t part;  // index into the cat's part pictures, or npos for the mirrored paw
        const char* boneName;
        float x, y;
    };
    const Target targets[] = {
        {0, "", -66, 65}, {std::string::npos, "pawR", 66, 65}, {1, "", -96, 250}, {2, "", 97, 251}};
    int checked = 0;
    for (const bake::CatEntry& cat : manifest().cats) {
        if (cat.form == bake::CatEntry::Form::Evolved) continue;  // never drawn: they evolve
        const px::ArmatureData a = parseCat(cat);
        for (const Target& t : targets) {
            const px::BoneData* b =
                t.part == std::string::npos ? bone(a, t.boneName) : boneShowing(a, cat.partFrames.at(t.part));
            ASSERT_TRUE(b) << cat.armature << " shows no "
                           << (t.part == std::string::npos ? t.boneName : cat.partFrames.at(t.part));
            const px::Vec2 p = restPosition(a, *b);
            EXPECT_NEAR(p.x, t.x, 0.5) << cat.armature << " " << b->name;
            EXPECT_NEAR(p.y, t.y, 0.5) << cat.armature << " " << b->name;
        }
        ++checked;
    }
    EXPECT_EQ(checked, 271 - 113);
}

class CollectionTest : public ::testing::Test {
protected:
    CollectionTest() : textures(files, log), frames(textures, files, log) {
        log.setEchoToStderr(false);
        files.addSearchPath(PX_ASSET_DIR);
    }
    px::Files files;
    px::Log log;
    px::TextureCache textures;
    px::SpriteFrameCache frames;
};

TEST_F(CollectionTest, EveryCatLooksDifferentAndIsReallyDrawn) {
    ASSERT_TRUE(frames.addSpriteFramesWithFile(manifest().collectionSheet));
    std::map<std::uint64_t, std::string> seen;
    for (const bake::CatEntry& cat : manifest().cats) {
        const px::SpriteFramePtr f = frames.frame(cat.collectionFrame);
        ASSERT_TRUE(f && !f->placeholder) << cat.collectionFrame;
        const px::Image& image = f->texture->image();
        std::uint64_t hash = 1469598103934665603ull;
        int covered = 0;
        for (int y = 0; y < static_cast<int>(f->rect.size.height); ++y)
            for (int x = 0; x < static_cast<int>(f->rect.size.width); ++x) {
                const px::Color4B c =
                    image.at(static_cast<int>(f->rect.origin.x) + x, static_cast<int>(f->rect.origin.y) + y);
                for (const std::uint8_t v : {c.r, c.g, c.b, c.a}) hash = (hash ^ v) * 1099511628211ull;
                covered += c.a > 128 ? 1 : 0;
            }
        // A cat fills a good part of its picture; an empty or tiny one is a fault.
        const double area = f->rect.size.width * f->rect.size.height;
        EXPECT_GT(covered, area * 0.25) << cat.collectionFrame << " is nearly empty";
        const auto [it, fresh] = seen.emplace(hash, cat.name);
        EXPECT_TRUE(fresh) << cat.name << " looks exactly like " << it->second;
    }
}

// Some key of the track differs from the bone's rest (it moves or shows another picture).
bool moves(const px::MovementData& m, const std::string& boneName) {
    const auto it = m.tracks.find(boneName);
    if (it == m.tracks.end()) return false;
    for (const px::BoneKeyframe& k : it->second)
        if (k.position.x != 0 || k.position.y != 0 || k.rotation != 0 || k.scaleX != 1 || k.scaleY != 1 ||
            k.displayIndex != 0)
            return true;
    return false;
}

TEST(CatArt, ShownCatsBreatheBlinkReactAndArrive) {
    // Bones that must move in each movement the game plays on a shown cat.
    const std::map<std::string, std::vector<std::string>> expected = {
        {"Stand", {"body", "eyes"}},       {"Touch", {"head", "eyes"}},
        {"Docking", {"root", "body"}},     {"Mimil_roll", {"earLJoint"}},
        {"Minir_roll", {"earRJoint"}},     {"Mimi", {"earLJoint", "earRJoint"}},
        {"Koneko", {"root", "pawLJoint"}}, {"Jitabata", {"pawLJoint", "pawRJoint", "legL"}},
    };
    for (const bake::CatEntry& cat : manifest().cats) {
        const px::ArmatureData a = parseCat(cat);
        for (const auto& [movement, bones] : expected) {
            const px::MovementData* m = a.movement(movement);
            ASSERT_TRUE(m) << cat.armature << " has no " << movement;
            for (const std::string& b : bones)
                EXPECT_TRUE(moves(*m, b)) << cat.armature << "/" << movement << ": " << b;
        }
        // A movement the game waits for ends where the cat rests, so the next one starts cleanly.
        for (const char* name : {"Stand", "Touch", "Docking", "Jitabata"}) {
            const px::MovementData* m = a.movement(name);
            for (const auto& [boneName, track] : m->tracks) {
                if (boneName.rfind("spark", 0) == 0 || boneName == "aura" || boneName == "season") continue;
                const px::BoneKeyframe& last = track.back();
                EXPECT_TRUE(last.position.x == 0 && last.position.y == 0 && last.rotation == 0 &&
                            last.scaleX == 1 && last.scaleY == 1)
                    << cat.armature << "/" << name << " leaves " << boneName << " out of place";
            }
        }
    }
}

}  // namespace
