// Particle systems: reading particle-designer descriptions, emission and
// lifetimes, deterministic randomness, stopping and restarting, drawing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "anim_test_support.h"

namespace px::test {
namespace {

// Tests particle systems from description text to drawn quads. Small helpers assemble plist text,
// which is either parsed straight into a ParticleConfig or written to an asset file that
// ParticleSystem::create loads by path. The fixture writes the sparks files first, then tests add
// a system to the scene, run whole frames at 60 a second and count particles or quads. Expected
// counts follow from rate times elapsed time, limited by lifespan and by the maximum, and seeded
// randomness makes a run repeatable.
std::string plist(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>\n" + body +
           "</dict></plist>\n";
}

std::string real(const std::string& key, double value) {
    return "<key>" + key + "</key><real>" + std::to_string(value) + "</real>\n";
}

std::string integer(const std::string& key, int value) {
    return "<key>" + key + "</key><integer>" + std::to_string(value) + "</integer>\n";
}

// 20 particles living 0.5 s: 40 a second, with some of everything random.
const std::string kSparks =
    plist(integer("maxParticles", 20) + real("particleLifespan", 0.5) + real("speed", 60) +
          real("speedVariance", 20) + real("angle", 90) + real("angleVariance", 30) + real("gravityx", 0) +
          real("gravityy", -10) + real("sourcePositionVariancex", 5) + real("duration", -1) +
          real("startColorRed", 1) + real("startColorGreen", 0.5) + real("startColorBlue", 0.25) +
          real("startColorAlpha", 1) + real("startColorVarianceRed", 0.1) + real("finishColorAlpha", 0) +
          real("startParticleSize", 8) + real("finishParticleSize", -1) + real("rotationStart", 0) +
          real("rotationEndVariance", 90) + "<key>textureFileName</key><string>spark.png</string>\n" +
          integer("blendFuncSource", 770) + integer("blendFuncDestination", 1) + integer("emitterType", 0) +
          "<key>configName</key><string>sparks</string>\n");

class ParticleTest : public AnimEngineTest {
protected:
    // The picture sits beside the description because the plist names it as plain spark.png,
    // without the folder.
    void SetUp() override {
        writeText("par/sparks.plist", kSparks);
        writePicture("par/spark.png", 4, 4, {255, 255, 255, 255});
    }

    std::shared_ptr<ParticleSystem> addSystem(const std::string& path = "par/sparks.plist") {
        auto system = ParticleSystem::create(path);
        scene().addChild(system);
        return system;
    }

    // One particle a frame at 60 fps, no randomness, living `life` seconds.
    static ParticleConfig steadyConfig(float life = 10) {
        ParticleConfig config;
        // At one particle a frame the default life of 10 s would reach this cap only after 100
        // frames, more than the draw test runs.
        config.maxParticles = 100;
        config.life = life;
        config.emissionRate = 60;
        config.speed = 60;
        // Angle 0 points along +x, so speed 60 moves a particle one unit to the right each frame.
        config.angle = 0;
        config.startSize = config.endSize = 8;
        return config;
    }
};

TEST(ParticlePlist, ReadsTheDesignerKeysAndRejectsBadValues) {
    ParticleConfig config;
    std::string error;
    ASSERT_TRUE(parseParticlePlist(kSparks, config, error)) << error;
    EXPECT_EQ(config.maxParticles, 20);
    EXPECT_FLOAT_EQ(config.life, 0.5f);
    EXPECT_FLOAT_EQ(config.speedVar, 20);
    EXPECT_FLOAT_EQ(config.angleVar, 30);
    EXPECT_EQ(config.gravity, Vec2(0, -10));
    EXPECT_EQ(config.sourceVar, Vec2(5, 0));
    EXPECT_DOUBLE_EQ(config.duration, -1);
    EXPECT_FLOAT_EQ(config.startColor[1], 0.5f);
    EXPECT_FLOAT_EQ(config.startColorVar[0], 0.1f);
    EXPECT_FLOAT_EQ(config.endColor[3], 0);
    EXPECT_FLOAT_EQ(config.endSize, -1);
    EXPECT_FLOAT_EQ(config.endSpinVar, 90);
    EXPECT_FLOAT_EQ(config.emissionRate, 0) << "not given: derived from maxParticles / life";
    EXPECT_EQ(config.textureFile, "spark.png");
    EXPECT_EQ(config.blend, BlendMode::Additive);

    // One key is enough: keys that are not given are no error. The config still holds Additive
    // from the first parse, so Alpha shows that the field is written anew.
    ASSERT_TRUE(parseParticlePlist(plist(integer("blendFuncDestination", 771)), config, error));
    EXPECT_EQ(config.blend, BlendMode::Alpha);

    struct Case {
        std::string xml;
        std::string expected;
    };
    // The rows cover broken XML, wrong structure, wrong types and values out of range. Each
    // expected text differs from the one before, so an error left over from the previous row
    // cannot pass.
    const Case cases[] = {
        {"<plist><dict><key>speed</key>", "not valid XML"},
        {"<plist><array/></plist>", "no <plist><dict>"},
        {plist("<key>speed</key><string>fast</string>"), "\"speed\" must be a number"},
        {plist("<key>angle</key><true/>"), "\"angle\" must be a number"},
        {plist(real("maxParticles", 2.5)), "\"maxParticles\" must be a whole number"},
        {plist(integer("maxParticles", -1)), "\"maxParticles\" must be within"},
        {plist(real("particleLifespan", 0)), "\"particleLifespan\" must be positive"},
        {plist("<key>textureFileName</key><integer>3</integer>"), "\"textureFileName\" must be a <string>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml);
        EXPECT_FALSE(parseParticlePlist(c.xml, config, error));
        EXPECT_NE(error.find(c.expected), std::string::npos) << "error was: " << error;
    }
}

TEST_F(ParticleTest, EmitsMaxOverLifePerSecondAndTheSameParticlesForTheSameSeed) {
    auto sparks = addSystem();
    EXPECT_TRUE(sparks->isActive());
    frames(3);
    EXPECT_EQ(sparks->particleCount(), 2u) << "40 a second: 2 in 0.05 s";
    // 15 frames in total are 0.25 s, and 0.25 * 40 = 10.
    frames(12);
    EXPECT_EQ(sparks->particleCount(), 10u) << "none has lived 0.5 s yet";
    // 60 frames make 1 s, twice the lifespan, so births and deaths balance at 40 * 0.5 = 20. The
    // lower bound of 19 leaves room for one particle that is due right at a frame boundary.
    frames(45);
    EXPECT_GE(sparks->particleCount(), 19u) << "steady state: as many as live at once";
    EXPECT_LE(sparks->particleCount(), 20u);
    DrawList first;
    director().buildDrawList(first);
    EXPECT_EQ(first.quadCount(), sparks->particleCount());

    // A second engine with the same seed draws exactly the same particles.
    const auto replay = [&](std::uint64_t seed) {
        // A complete engine of its own, reading the same asset folder. Its 60 frames must equal
        // the 3 + 12 + 45 run above, or the vertices could not match.
        EngineParts parts;
        parts.platform = std::make_unique<ScriptedPlatform>(1767225600, seed);
        parts.assetPaths = {dir_.string()};
        Engine other(std::move(parts));
        other.log().setEchoToStderr(false);
        auto scene = Scene::create();
        other.director().runWithScene(scene);
        scene->addChild(ParticleSystem::create("par/sparks.plist"));
        for (int i = 0; i < 60; ++i) other.director().frame(kFrame);
        DrawList list;
        other.director().buildDrawList(list);
        std::vector<float> xs;
        for (const Vertex& v : list.vertices()) xs.push_back(v.x);
        return xs;
    };
    std::vector<float> firstXs;
    for (const Vertex& v : first.vertices()) firstXs.push_back(v.x);
    // Compared exactly, with no tolerance: the same seed must give the same floats in the same
    // order.
    EXPECT_EQ(replay(7), firstXs);
    EXPECT_NE(replay(8), firstXs) << "another seed, other particles";
}

TEST_F(ParticleTest, FullSystemStopsEmittingUntilParticlesDie) {
    ParticleConfig config = steadyConfig(2);
    config.maxParticles = 20;
    config.emissionRate = 100;
    auto system = ParticleSystem::create(config);
    scene().addChild(system);
    frames(30);  // 50 wanted, 20 allowed
    EXPECT_EQ(system->particleCount(), 20u);
    // Now 1.5 s have passed. No particle has lived its 2 s yet, so the count can neither fall nor
    // rise.
    frames(60);
    EXPECT_EQ(system->particleCount(), 20u);
}

TEST_F(ParticleTest, DurationStopResetAndAutoRemove) {
    ParticleConfig config = steadyConfig(0.5f);
    config.duration = 0.25;
    auto timed = ParticleSystem::create(config);
    scene().addChild(timed);
    // 15 frames are the whole 0.25 s at one particle a frame. The oldest is younger than 0.5 s, so
    // all 15 are still there.
    frames(15);
    EXPECT_FALSE(timed->isActive()) << "its 0.25 s are over";
    EXPECT_EQ(timed->particleCount(), 15u);
    frames(60);
    EXPECT_EQ(timed->particleCount(), 0u) << "emitted ones finish their lives, no new ones";

    timed->resetSystem();
    EXPECT_TRUE(timed->isActive());
    frames(10);
    EXPECT_EQ(timed->particleCount(), 10u);
    timed->resetSystem();
    EXPECT_EQ(timed->particleCount(), 0u) << "a reset starts from no particles";

    auto forever = ParticleSystem::create(steadyConfig(0.5f));
    forever->setAutoRemoveOnFinish(true);
    scene().addChild(forever);
    Handle<ParticleSystem> handle(forever);
    // Leaves the scene as the only owner, so a removal shows as an empty handle.
    forever.reset();
    // Two seconds are four lifespans. Auto-removal must not fire while the system is still
    // emitting.
    frames(120);
    ASSERT_TRUE(handle) << "duration -1 emits forever";
    EXPECT_TRUE(handle->isActive());
    handle->stopSystem();
    frames(1);
    EXPECT_GT(handle->particleCount(), 20u);
    // With the frame before, this makes 41 frames or about 0.68 s, longer than the 0.5 s the
    // youngest particle can live.
    frames(40);
    EXPECT_FALSE(handle) << "removed once stopped and empty";
}

TEST_F(ParticleTest, DrawsOneQuadPerParticleInTheNodesSpace) {
    auto system = ParticleSystem::create(steadyConfig());
    system->setPosition(100, 50);
    scene().addChild(system);
    frames(60);  // the first particle has moved 60 to the right at 60 a second
    DrawList list;
    director().buildDrawList(list);
    ASSERT_EQ(list.quadCount(), 60u);
    const auto& v = list.vertices();
    // Vertex 0 is the lower left corner of the first quad and vertex 2 lies on its right side. The
    // centre is at 100 + 60 = 160, and half of size 8 is 4.
    EXPECT_NEAR(v[0].x, 160 - 4, 1e-3);
    EXPECT_NEAR(v[2].x, 160 + 4, 1e-3);
    EXPECT_NEAR(v[0].y, 50 - 4, 1e-3);
    EXPECT_EQ(list.batches().size(), 1u);
    EXPECT_EQ(list.batches()[0].blend, BlendMode::Alpha);
    ASSERT_NE(list.batches()[0].texture, nullptr);
    EXPECT_TRUE(list.batches()[0].texture->isPlaceholder()) << "no texture file: a visible placeholder";

    system->setPosition(0, 0);  // live particles move with the node
    // No frame runs in between, so only the node has moved. The list is reused, and vertex 0
    // holding the new place shows that a build starts over instead of appending.
    director().buildDrawList(list);
    EXPECT_NEAR(list.vertices()[0].x, 60 - 4, 1e-3);

    scene().removeAllChildren();
    auto sparks = addSystem();
    frames(10);
    director().buildDrawList(list);
    ASSERT_GT(list.quadCount(), 0u);
    EXPECT_EQ(list.batches()[0].blend, BlendMode::Additive);
    EXPECT_FALSE(list.batches()[0].texture->isPlaceholder()) << "spark.png next to the description";
    EXPECT_EQ(logLinesMentioning("spark"), 0);
}

TEST_F(ParticleTest, MissingOrBrokenDescriptionsGiveAnInactiveSystem) {
    writeText("par/broken.plist", plist(real("particleLifespan", -1)));
    writeText("par/embedded.plist",
              plist(integer("maxParticles", 5) + "<key>textureImageData</key><string>H4sIAAAA</string>"));
    for (const std::string path : {"par/none.plist", "par/broken.plist"}) {
        SCOPED_TRACE(path);
        auto system = addSystem(path);
        EXPECT_FALSE(system->isActive());
        system->resetSystem();
        frames(10);
        EXPECT_EQ(system->particleCount(), 0u) << "stays inactive";
        // One line per path, although the system was reset and ran 10 frames: the problem is not
        // reported again each frame.
        EXPECT_EQ(logLinesMentioning(path), 1);
    }
    auto embedded = addSystem("par/embedded.plist");
    frames(30);
    EXPECT_GT(embedded->particleCount(), 0u) << "an embedded picture is not read, the system still runs";
    EXPECT_EQ(logLinesMentioning("par/embedded.plist names no texture file"), 1);
}

}  // namespace
}  // namespace px::test
