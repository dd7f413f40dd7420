// The Director runs one scene and drives frames.
//
// One frame, in this order (Director::frame):
//   1. touch events queued since the last frame are dispatched;
//   2. actions advance, then engine-side animations (armatures, particles,
//      lists) of running nodes;
//   3. per-frame update callbacks, in the order they were scheduled;
//   4. interval callbacks whose time has come (a callback whose interval
//      elapsed k times in one long frame runs k times);
//   5. nodes removed during the frame are destroyed ("swept");
//   6. deferred work that needs the finished frame runs (screen captures).
// An action run before the actions phase of a frame (by a touch handler, say)
// advances in that frame; one run later waits for the next frame. Likewise a
// per-frame update scheduled before the update phase runs in that frame.
// Interval callbacks count time from the frame after they were scheduled.
// Nodes removed during a frame stay alive until step 5, so raw pointers taken
// in a frame are valid until its end.
// Drawing is done by the backend after frame() with buildDrawList().
//
// While the animation loop is stopped, frame() does nothing at all: no
// touches, actions or callbacks.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "px/node.h"
#include "px/touch.h"
#include "px/types.h"

namespace px {

class DrawList;
struct Viewport;

enum class ResolutionPolicy {
    FixedHeight,  // the whole design height is visible; visible width = frameW * designH / frameH
    FixedWidth,   // the whole design width is visible; visible height = frameH * designW / frameW
};

class Director {
public:
    Director();
    ~Director();
    Director(const Director&) = delete;
    Director& operator=(const Director&) = delete;

    // ---- view -----------------------------------------------------------
    // Frame size: the drawable size in device pixels.
    void setFrameSize(Size pixels);
    Size frameSize() const { return frameSize_; }
    void setDesignResolution(Size design, ResolutionPolicy policy);
    Size designSize() const { return designSize_; }
    ResolutionPolicy resolutionPolicy() const { return policy_; }
    // The part of the design canvas on screen. Before a design resolution is
    // set these are the frame size and (0, 0).
    Size visibleSize() const { return visibleSize_; }
    Vec2 visibleOrigin() const { return visibleOrigin_; }
    // Device pixels per design unit.
    float contentScale() const { return scale_; }
    // Window pixel (origin top-left, y down) to design space (y up).
    Vec2 pixelToDesign(Vec2 pixel) const;
    // Design point to window pixel (origin top-left, y down).
    Vec2 designToPixel(Vec2 design) const;

    void setAnimationInterval(double seconds) { animationInterval_ = seconds; }
    double animationInterval() const { return animationInterval_; }
    void setDisplayStats(bool on) { displayStats_ = on; }
    bool displayStats() const { return displayStats_; }

    // ---- loop -------------------------------------------------------------
    void runWithScene(std::shared_ptr<Scene> scene);
    Scene* runningScene() const { return scene_.get(); }
    void stopAnimation() { animating_ = false; }
    void startAnimation() { animating_ = true; }
    bool isAnimating() const { return animating_; }

    // Longest frame step: a stall (a dragged window, a suspended laptop, a
    // script asking for a huge step) never becomes one huge frame; time
    // really spent away is the game's offline credit, not a frame.
    static constexpr double kMaxFrameSeconds = 0.25;
    // Touches are kept within this distance of the origin, so a location far
    // off the screen still converts to an int in the game's hit tests.
    static constexpr float kMaxTouchCoordinate = 1.0e6f;

    // Run one frame of dt seconds (see the order above); dt is brought into
    // 0 .. kMaxFrameSeconds (a non-number counts as 0).
    void frame(double dt);
    // Frames run so far; inside frame() this counts the frame in progress.
    std::uint64_t frameCount() const { return frames_; }
    double totalTime() const { return totalTime_; }
    // True while frame() is running (callbacks can tell).
    bool inFrame() const { return inFrame_; }
    // Nodes the actions phase steps: those that had actions or an animation
    // step at the end of the last frame, or gained one since (tests).
    std::size_t activeNodeCount() const;

    // Fill `out` with the running scene as drawn (cleared first).
    void buildDrawList(DrawList& out) const;
    // Where the design canvas lands on the frame: its pixel size, origin and scale.
    Viewport viewport() const;

    // ---- input --------------------------------------------------------
    void queueTouch(TouchPhase phase, Vec2 designLocation, int id = 0);
    std::size_t pendingTouches() const { return touchQueue_.size(); }

    // ---- after the frame ----------------------------------------------
    // Run `fn` at step 6 of the current frame (or the next one when called
    // outside a frame).
    void defer(std::function<void()> fn);

private:
    // Nodes park themselves here when removed and report schedule changes;
    // nothing outside the scene graph may do either.
    friend class Node;
    friend struct Node::Internals;
    // Park a removed node until the end of the frame (or destroy it now when
    // no frame is running and nothing is executing).
    void retire(NodePtr node);
    // Called by Node when schedules change.
    void registerScheduled(Node* node);
    void unregisterScheduled(Node* node);
    // The registry of running nodes with actions or an animation step: the
    // actions phase steps these instead of walking the scene. A node is
    // listed when it gains either while running (or starts running with
    // one), leaves its slot empty when destroyed, and is dropped at the end
    // of the phase once it is idle or no longer running.
    void listActive(Node* node);
    void unlistActive(Node* node);
    void dropIdleActive();

    struct QueuedTouch {
        TouchPhase phase;
        Vec2 location;
        int id;
    };
    // A listener that claimed a touch id; it gets that touch's moves and end.
    struct Claim {
        int id;
        std::shared_ptr<TouchListener> listener;
        std::weak_ptr<Node> node;
    };
    // Where a finger went down and where it was last seen.
    struct ActiveTouch {
        int id;
        Vec2 start;
        Vec2 previous;
    };
    void dispatchTouches();
    void dispatchTouch(const QueuedTouch& t);
    void offerBegan(const Touch& touch);
    void deliverToClaims(TouchPhase phase, const Touch& touch);
    void collectListeners(Node* node);
    void advanceActions(double dt);
    void runUpdates(double dt);
    void runIntervals(double dt);
    void sweep();
    void applyPolicy();
    static void forget(std::vector<Node*>& list, Node* node);

    Size frameSize_{640, 1136};
    Size designSize_{0, 0};
    ResolutionPolicy policy_ = ResolutionPolicy::FixedWidth;
    Size visibleSize_{640, 1136};
    Vec2 visibleOrigin_{0, 0};
    float scale_ = 1.f;
    double animationInterval_ = 1.0 / 60.0;
    bool displayStats_ = false;

    std::shared_ptr<Scene> scene_;
    bool animating_ = true;
    bool inFrame_ = false;
    std::uint64_t frames_ = 0;
    double totalTime_ = 0;

    std::vector<QueuedTouch> touchQueue_;
    std::vector<QueuedTouch> touchWork_;
    std::vector<Claim> claims_;
    std::vector<ActiveTouch> activeTouches_;
    std::vector<Node*> listenerWalk_;  // nodes with listeners, in draw order
    std::vector<NodePtr> graveyard_;
    std::vector<NodePtr> sweepWork_;
    // Reused every frame so a steady-state frame does not allocate.
    std::vector<Node*> active_;         // listed nodes with actions or animations; null = destroyed
    std::vector<Node*> scheduled_;      // nodes with a per-frame update, in scheduling order
    std::vector<Node*> intervalNodes_;  // nodes with interval callbacks, in scheduling order
    std::vector<Node*> callWork_;       // snapshot of one list while its callbacks run
    std::vector<std::function<void()>> deferred_;
    std::vector<std::function<void()>> deferredWork_;
};

}  // namespace px
