// A running engine for scene-graph tests: a fresh Engine with a scripted
// platform, a running Scene, and helpers to run frames and send touches.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "px/engine.h"

namespace px::test {

inline EngineParts scriptedParts() {
    EngineParts parts;
    parts.platform = std::make_unique<ScriptedPlatform>();
    parts.writableDir = ::testing::TempDir() + "px-core-tests";
    return parts;
}

class EngineTest : public ::testing::Test {
protected:
    EngineTest() : engine(scriptedParts()), scene(Scene::create()) {
        engine.log().setEchoToStderr(false);
        director().runWithScene(scene);
    }

    Director& director() { return engine.director(); }

    static constexpr double kFrame = 1.0 / 60.0;
    void frames(int count, double dt = kFrame) {
        for (int i = 0; i < count; ++i) director().frame(dt);
    }

    // A touch that goes down, optionally moves, and lifts, in one frame.
    void tap(Vec2 at, int id = 0) {
        director().queueTouch(TouchPhase::Began, at, id);
        director().queueTouch(TouchPhase::Ended, at, id);
        frames(1);
    }

    // A node with a content size, added to `parent` (the scene by default).
    template <class T = Node>
    std::shared_ptr<T> add(Size size = {}, Vec2 position = {}, Node* parent = nullptr, int z = 0) {
        auto node = std::make_shared<T>();
        node->setContentSize(size);
        node->setPosition(position);
        (parent ? parent : scene.get())->addChild(node, z);
        return node;
    }

    Engine engine;
    std::shared_ptr<Scene> scene;
};

// A listener that writes "name:phase" into a shared log (so the order across
// listeners shows) and claims when `claim` is set.
struct RecordingListener {
    std::shared_ptr<TouchListener> listener = std::make_shared<TouchListener>();
    std::vector<Touch> touches;
    bool claim = true;

    RecordingListener(std::vector<std::string>& log, const std::string& name, bool swallow = true) {
        listener->swallow = swallow;
        auto record = [this, &log, name](const char* phase, const Touch& t) {
            log.push_back(name + ":" + phase);
            touches.push_back(t);
        };
        listener->onBegan = [this, record](const Touch& t) {
            record("began", t);
            return claim;
        };
        listener->onMoved = [record](const Touch& t) { record("moved", t); };
        listener->onEnded = [record](const Touch& t) { record("ended", t); };
        listener->onCancelled = [record](const Touch& t) { record("cancelled", t); };
    }
};

}  // namespace px::test
