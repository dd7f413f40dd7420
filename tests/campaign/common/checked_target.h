// The headless game with the campaign's checks around it: the state
// invariants after every frame and the save checker after every restart. A
// broken rule throws `Broken` out of the frame that broke it.
#pragma once

#include <memory>
#include <string>

#include "app/script/headless.h"

namespace purrlux::campaign {

struct Broken {
    std::string what;
};

class CheckedTarget : public sim::SimTarget {
public:
    explicit CheckedTarget(std::unique_ptr<sim::HeadlessTarget> inner) : inner_(std::move(inner)) {}

    px::Engine& engine() override { return inner_->engine(); }
    px::ScriptedPlatform& platform() override { return inner_->platform(); }
    sim::SimHost& host() override { return inner_->host(); }
    void frame(double dt) override;
    void background() override { inner_->background(); }
    void foreground() override { inner_->foreground(); }
    bool restart(std::string& error) override;

    // Throws Broken when the store breaks a rule of the save checker.
    void checkStore(const std::string& when);
    // Outputs that no longer match damaged levels or bonuses are the game's
    // rule (they are taken as saved), not a fault: for damaged stores.
    void allowStaleOutputs(bool allow) { allowStaleOutputs_ = allow; }
    double gameSeconds() const { return gameSeconds_; }
    long long frames() const { return frames_; }
    int restarts() const { return restarts_; }
    sim::HeadlessTarget& inner() { return *inner_; }

private:
    void checkState();

    std::unique_ptr<sim::HeadlessTarget> inner_;
    double gameSeconds_ = 0;
    long long frames_ = 0;
    int restarts_ = 0;
    bool allowStaleOutputs_ = false;
};

}  // namespace purrlux::campaign
