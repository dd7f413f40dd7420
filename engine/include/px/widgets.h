// UI widgets: a vertical scrolling list, a slider, a web view for a local
// page, and capturing the screen into a picture file.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "px/node.h"
#include "px/sprite.h"

namespace px {

// A vertical list: items stacked top to bottom inside a viewport of the
// list's content size, clipped to it by item (an item entirely outside is
// hidden; one across an edge draws whole). Drag to scroll; released with speed it
// coasts and slows down; with bounce on it may be pulled past the ends and
// springs back. Origin (0, 0) is the bottom-left of the viewport.
class ListView : public Node {
public:
    static std::shared_ptr<ListView> create(Size viewport);
    ListView();
    const char* typeName() const override { return "ListView"; }

    void pushBackItem(const NodePtr& item);  // the item's content size gives its height
    void removeAllItems();
    const std::vector<NodePtr>& items() const { return items_; }
    void setBounceEnabled(bool on) { bounce_ = on; }
    bool isBounceEnabled() const { return bounce_; }
    void setItemsMargin(float m);
    // 0 = top of the list at the top of the viewport; grows as the list scrolls up.
    float scrollOffset() const { return offset_; }
    void setScrollOffset(float offset);  // clamped to [0, maxScroll]
    float maxScroll() const;
    float innerHeight() const;
    // Which item is under a point in the list's space (nullptr if none).
    Node* itemAt(Vec2 local) const;

    void setContentSize(Size s) override;
    void stepAnimation(float dt) override;
    void draw(DrawList& out, const Affine& world, std::uint8_t opacity, Color3B color) const override;
    void inspect(Inspector& out) const override;

private:
    void layoutItems();
    void applyOffset(float offset);
    void clipItems();
    bool onBegan(const Touch& t);
    void onMoved(const Touch& t);
    void onEnded(const Touch& t);
    std::shared_ptr<Node> inner_;
    std::vector<NodePtr> items_;
    std::vector<bool> clipped_;  // per item: hidden by the list for being out of view
    float margin_ = 0;
    float offset_ = 0;
    float velocity_ = 0;     // design units per second, positive = scrolling up
    float pendingDrag_ = 0;  // finger movement since the last animation step
    bool movedSinceStep_ = false;
    bool bounce_ = false;
    bool dragging_ = false;
};

// A horizontal slider: track picture, progress picture drawn up to the
// value, thumb picture on top. Value 0..1, changed by dragging the thumb or
// tapping the track.
class Slider : public Node {
public:
    static std::shared_ptr<Slider> create(const std::string& trackFile, const std::string& progressFile,
                                          const std::string& thumbFile);
    Slider();
    const char* typeName() const override { return "Slider"; }
    float value() const { return value_; }
    void setValue(float v);  // clamped to [0, 1]
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool on) { enabled_ = on; }
    void setOnChanged(std::function<void(float)> fn) { onChanged_ = std::move(fn); }
    void inspect(Inspector& out) const override;

private:
    void layoutParts();
    bool onBegan(const Touch& t);
    void onMoved(const Touch& t);
    void setFromLocal(float x);
    // Where value 0 and value 1 lie along x, in the slider's space.
    float spanLeft() const;
    float spanWidth() const;
    std::shared_ptr<Sprite> track_, progress_, thumb_;
    SpriteFramePtr progressFull_;  // the whole progress picture, cropped to the value when drawn
    float grabOffset_ = 0;         // finger x minus thumb x when a drag began on the thumb
    float value_ = 0;
    bool enabled_ = true;
    std::function<void(float)> onChanged_;
};

// Shows a local HTML page. The desktop backend opens it in the system
// browser; headless just records it. What happens is decided by the
// engine's web-view hook (Engine::setWebViewHook).
class WebView : public Node {
public:
    static std::shared_ptr<WebView> create(Size size);
    const char* typeName() const override { return "WebView"; }
    void loadFile(const std::string& assetPath);
    const std::string& loadedFile() const { return file_; }
    void inspect(Inspector& out) const override;

private:
    std::string file_;
};

enum class ImageFormat { Png, Jpeg };

// Render the running scene (as the software renderer draws it, at the frame
// size) and save it to `fileName` in the writable directory. The callback
// runs after the frame in which the capture was asked for, with success and
// the full path. Nothing is written when the directory is not writable.
void captureScreen(const std::string& fileName, ImageFormat format,
                   std::function<void(bool ok, const std::string& fullPath)> done);

}  // namespace px
