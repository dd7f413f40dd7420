// The desktop host activity (see desktop_host.h).
#include "platform/desktop_host.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "px/engine.h"

namespace purrlux {

namespace {

namespace fs = std::filesystem;

// Plays the phone host's part on a desktop: DesktopHost registers methods under the host class
// name, and calls to them show a drawn video clip or share a picture. showVideo puts a
// VideoOverlay into the running scene; the overlay's timer or its close button calls finish, which
// reports back through videoFinished and settles rewardDue_. A share either goes to the
// sharePicture hook or saves the picture, shows a toast and opens a web address. The video methods
// work together through overlay_ and rewardDue_. The engine is looked up at each use, and work
// that needs it is left out when there is none.
constexpr const char* kLogTag = "host";

// Looks the engine up at each call, so log lines written while no engine exists are dropped
// instead of failing.
px::Log* engineLog() {
    px::Engine* e = px::Engine::currentOrNull();
    return e ? &e->log() : nullptr;
}

void logInfo(const std::string& text) {
    if (px::Log* log = engineLog()) log->info(kLogTag, text);
}

void logWarn(const std::string& text) {
    if (px::Log* log = engineLog()) log->warn(kLogTag, text);
}

// A rectangle of one colour; the clip is drawn from these, so the overlay
// needs no picture files.
class SolidQuad : public px::Node {
public:
    static std::shared_ptr<SolidQuad> create(px::Size size, px::Color3B color, std::uint8_t opacity = 255) {
        auto quad = std::make_shared<SolidQuad>();
        quad->setContentSize(size);
        quad->setAnchorPoint({0.5f, 0.5f});
        quad->setColor(color);
        quad->setOpacity(opacity);
        return quad;
    }
    const char* typeName() const override { return "SolidQuad"; }

    void draw(px::DrawList& out, const px::Affine& world, std::uint8_t opacity,
              px::Color3B color) const override {
        const px::Size s = contentSize();
        if (opacity == 0 || s.width <= 0 || s.height <= 0) return;
        const px::Vec2 corners[4] = {{0, 0}, {s.width, 0}, {s.width, s.height}, {0, s.height}};
        const px::Color4B tint{color.r, color.g, color.b, opacity};
        px::Vertex quad[4];
        for (int i = 0; i < 4; ++i) {
            // Each corner goes through the world transform by itself, so rotation and scale from
            // parent nodes reach the screen. No texture is passed; the tint alone gives the
            // colour.
            const px::Vec2 p = world.apply(corners[i]);
            quad[i] = px::Vertex{p.x, p.y, 0.f, 0.f, tint};
        }
        out.addQuad(nullptr, px::BlendMode::Alpha, quad);
    }
};

// The close button: a dark square with a white cross.
class CloseButton : public px::MenuItem {
public:
    static constexpr float kSize = 56.f;
    static std::shared_ptr<CloseButton> create(px::MenuCallback cb) {
        auto button = std::make_shared<CloseButton>();
        button->setContentSize({kSize, kSize});
        button->setCallback(std::move(cb));
        // The parts are children placed in the button's own coordinates, where 28, 28 is the
        // middle of the 56 square. Two bars turned by 45 and -45 degrees cross there.
        auto back = SolidQuad::create({kSize, kSize}, {40, 40, 48}, 230);
        back->setPosition(kSize / 2, kSize / 2);
        button->addChild(back);
        for (const float angle : {45.f, -45.f}) {
            auto bar = SolidQuad::create({kSize * 0.7f, 6.f}, {255, 255, 255});
            bar->setPosition(kSize / 2, kSize / 2);
            bar->setRotation(angle);
            button->addChild(bar);
        }
        return button;
    }
    const char* typeName() const override { return "MenuItem"; }
    void selected() override {
        MenuItem::selected();
        setScale(0.9f);
    }
    void unselected() override {
        MenuItem::unselected();
        setScale(1.f);
    }
};

// The first Japanese-capable system font there is, for the toast.
std::string toastFont() {
    static const char* const candidates[] = {
        "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf",
        "/usr/share/fonts/truetype/fonts-japanese-gothic.ttf",
        "/usr/share/fonts/opentype/ipafont-gothic/ipagp.ttf",
    };
    std::error_code ec;
    // The error_code form does not throw, so a path that cannot be examined counts as missing.
    // With no font found the result is empty and showToast shows nothing.
    for (const char* path : candidates) {
        if (fs::is_regular_file(path, ec)) return path;
    }
    return "";
}

// Finds the pictures folder in a file of shell-style assignments. With home /home/u, the line
// XDG_PICTURES_DIR="$HOME/Pics" loses its key and quotes and becomes /home/u/Pics. A file that
// cannot be opened gives no lines and so an empty result.
std::string readUserDirsEntry(const fs::path& file, const std::string& home) {
    std::ifstream in(file);
    std::string line;
    const std::string key = "XDG_PICTURES_DIR=";
    while (std::getline(in, line)) {
        if (line.rfind(key, 0) != 0) continue;
        std::string value = line.substr(key.size());
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        if (value.rfind("$HOME", 0) == 0) value = home + value.substr(5);
        // Only an absolute folder is trusted; anything else is ignored.
        if (!value.empty() && value.front() == '/') return value;
    }
    return "";
}

}  // namespace

// ---- the video overlay -----------------------------------------------------

// A dimmed screen with a 16:9 "clip": a cat hopping under a night sky that
// turns to morning while lightning flashes, and a bar showing how much of
// the clip is left. Swallows every touch but its close button's.
class VideoOverlay : public px::Node {
public:
    // Width and height keep 16:9, as 560 * 9 / 16 is 315; change them together.
    static constexpr float kPanelWidth = 560.f;
    static constexpr float kPanelHeight = 315.f;

    static std::shared_ptr<VideoOverlay> create(DesktopHost& host, double seconds, px::Vec2 origin,
                                                px::Size visible) {
        auto overlay = std::make_shared<VideoOverlay>();
        overlay->build(host, seconds, origin, visible);
        return overlay;
    }
    const char* typeName() const override { return "VideoOverlay"; }

    // Called by the host's destructor, so that a later finish has no dead host to report to.
    void detach() { host_ = nullptr; }
    double elapsed() const { return elapsed_; }

    // Advances the clip by the frame time. When the end is reached it returns straight after
    // finish, because that takes the node out of the scene and may destroy it.
    void stepAnimation(float dt) override {
        if (finished_) return;
        elapsed_ += static_cast<double>(dt);
        if (elapsed_ >= duration_) {
            finish(true);
            return;
        }
        animate();
    }

    void finish(bool watched) {
        if (finished_) return;
        finished_ = true;
        // The host is copied to a local because removeFromParent may release the last owner of
        // this overlay; no member may be touched after it. finished_ is already set, so a close
        // press and the timer cannot both report.
        DesktopHost* host = host_;
        host_ = nullptr;
        removeFromParent();
        if (host) host->videoFinished(watched);
    }

    void inspect(px::Inspector& out) const override {
        out.field("elapsed", elapsed_);
        out.field("duration", duration_);
    }

private:
    void build(DesktopHost& host, double seconds, px::Vec2 origin, px::Size visible) {
        host_ = &host;
        // The lower limit keeps animate from dividing by zero: a setting of 0 seconds plays for
        // 0.1.
        duration_ = std::max(0.1, seconds);
        setWantsAnimationStep(true);
        const px::Vec2 centre{origin.x + visible.width / 2, origin.y + visible.height / 2};

        auto dim = SolidQuad::create(visible, {0, 0, 0}, 220);
        dim->setPosition(centre);
        addChild(dim);

        auto frame = SolidQuad::create({kPanelWidth + 12, kPanelHeight + 12}, {230, 230, 230});
        frame->setPosition(centre);
        addChild(frame);
        auto sky = SolidQuad::create({kPanelWidth, kPanelHeight}, {20, 24, 70});
        sky->setPosition(centre);
        addChild(sky);
        sky_ = sky.get();

        const float left = centre.x - kPanelWidth / 2;
        const float bottom = centre.y - kPanelHeight / 2;
        auto ground = SolidQuad::create({kPanelWidth, 60}, {60, 120, 60});
        ground->setPosition(centre.x, bottom + 30);
        addChild(ground);

        auto bolt = SolidQuad::create({18, 120}, {255, 230, 60});
        bolt->setPosition(left + kPanelWidth * 0.75f, bottom + kPanelHeight - 80);
        bolt->setRotation(20);
        addChild(bolt);
        bolt_ = bolt.get();

        auto cat = px::Node::create();
        // The ground is 60 high, so the cat's origin rests on its top edge. The cat's parts are
        // children of this one node, and a hop moves only the node.
        cat->setPosition(centre.x - 40, bottom + 60);
        addChild(cat);
        cat_ = cat.get();
        const px::Color3B fur{240, 170, 80};
        auto body = SolidQuad::create({120, 60}, fur);
        body->setPosition(0, 40);
        cat->addChild(body);
        auto head = SolidQuad::create({70, 60}, fur);
        head->setPosition(70, 80);
        cat->addChild(head);
        for (const float x : {52.f, 88.f}) {
            auto ear = SolidQuad::create({22, 22}, fur);
            ear->setPosition(x, 110);
            ear->setRotation(45);
            cat->addChild(ear);
            auto eye = SolidQuad::create({8, 10}, {30, 30, 30});
            eye->setPosition(x, 86);
            cat->addChild(eye);
        }
        auto tail = SolidQuad::create({60, 10}, fur);
        // Anchored at its right end, the tail swings about the point where it meets the body.
        tail->setAnchorPoint({1.f, 0.5f});
        tail->setPosition(-55, 55);
        cat->addChild(tail);
        tail_ = tail.get();

        auto track = SolidQuad::create({kPanelWidth, 8}, {70, 70, 70});
        track->setPosition(centre.x, bottom + 4);
        addChild(track);
        auto progress = SolidQuad::create({kPanelWidth, 8}, {255, 200, 40});
        // Anchored at its left end, the bar grows to the right as animate raises its x scale: 2 of
        // 5 seconds give 0.4, or 224 of the 560 width.
        progress->setAnchorPoint({0.f, 0.5f});
        progress->setPosition(left, bottom + 4);
        progress->setScaleX(0.f);
        addChild(progress);
        progress_ = progress.get();

        auto menu = px::Menu::create();
        auto close = CloseButton::create([this](px::MenuItem&) { finish(false); });
        close->setName(DesktopHost::kCloseButtonName);
        close->setPosition(left + kPanelWidth - CloseButton::kSize / 2 - 8,
                           bottom + kPanelHeight - CloseButton::kSize / 2 - 8);
        menu->addItem(close);
        addChild(menu, 10);

        // Every touch outside the close button stops here.
        auto swallowAll = std::make_shared<px::TouchListener>();
        swallowAll->onBegan = [](const px::Touch&) { return true; };
        swallowAll->swallow = true;
        setTouchListener(swallowAll);
        // Sets the first picture before any step has run, and lets basePositionY record the cat's
        // resting height before a hop changes it.
        animate();
    }

    // Derives the whole picture from elapsed_, without adding up changes from frame to frame. t
    // runs from 0 to 1, and mix blends a colour channel along it: the sky's red goes from 20 to
    // 150 and is 85 halfway.
    void animate() {
        const double t = elapsed_ / duration_;
        const auto mix = [t](int from, int to) {
            return static_cast<std::uint8_t>(std::lround(from + (to - from) * std::clamp(t, 0.0, 1.0)));
        };
        sky_->setColor({mix(20, 150), mix(24, 200), mix(70, 255)});
        const double hop = std::fabs(std::sin(elapsed_ * 5.0)) * 30.0;
        cat_->setPositionY(basePositionY() + static_cast<float>(hop));
        tail_->setRotation(static_cast<float>(std::sin(elapsed_ * 8.0) * 25.0));
        bolt_->setVisible(std::fmod(elapsed_, 1.0) < 0.15);
        progress_->setScaleX(static_cast<float>(std::clamp(t, 0.0, 1.0)));
    }

    // The resting height is read once, with -1 marking it as not read yet. Taking the current
    // position each time would add hop upon hop and send the cat upwards.
    float basePositionY() {
        if (catBaseY_ < 0) catBaseY_ = cat_->position().y;
        return catBaseY_;
    }

    DesktopHost* host_ = nullptr;
    double duration_ = 5.0;
    double elapsed_ = 0;
    bool finished_ = false;
    float catBaseY_ = -1;
    px::Node* sky_ = nullptr;
    px::Node* cat_ = nullptr;
    px::Node* tail_ = nullptr;
    px::Node* bolt_ = nullptr;
    px::Node* progress_ = nullptr;
};

// ---- the host -----------------------------------------------------------------

DesktopHost::DesktopHost(DesktopHostOptions options, DesktopHostHooks hooks)
    : options_(std::move(options)), hooks_(std::move(hooks)) {
    // The registered functions capture this, so the host object must stay where it is as long as
    // registry_ can call them.
    const std::string cls = kHostActivityClass;
    registry_.addMethod(cls, "canShowMovieAd", kSigBoolean,
                        HostRegistry::BooleanMethod([this]() -> std::uint8_t {
                            return options_.videoAvailable && !videoUp() ? 1 : 0;
                        }));
    registry_.addMethod(cls, "showMovieAd", kSigVoid, HostRegistry::VoidMethod([this] { showVideo(); }));
    registry_.addMethod(cls, "IsShowMovieAd", kSigBoolean,
                        HostRegistry::BooleanMethod([this]() -> std::uint8_t { return videoUp() ? 1 : 0; }));
    registry_.addMethod(cls, "CanReceiveRewardMovieAd", kSigBoolean,
                        HostRegistry::BooleanMethod([this]() -> std::uint8_t {
                            // One reward per video watched to the end.
                            const bool due = rewardDue_ && !videoUp();
                            // Asking uses the reward up: a second call gives 0 until another video
                            // has been watched through. While a clip is up the flag is left alone
                            // and the answer is 0.
                            if (due) rewardDue_ = false;
                            return due ? 1 : 0;
                        }));
    registry_.addMethod(
        cls, "sendTwitter", kSigTwoStrings,
        HostRegistry::TwoStringsMethod([this](const std::string& message, const std::string& image) {
            share(twitterShareUrl(message), message, image);
        }));
    registry_.addMethod(
        cls, "sendFacebook", kSigTwoStrings,
        HostRegistry::TwoStringsMethod([this](const std::string& page, const std::string& image) {
            share(facebookShareUrl(page), page, image);
        }));
    registry_.addMethod(cls, "getCatDataPercent", kSigInt, HostRegistry::IntMethod([this]() -> std::int32_t {
                            return hooks_.catDataPercent ? hooks_.catDataPercent() : cAssetHelper::kAllIn;
                        }));
    registry_.addMethod(cls, "deleteScreenShot", kSigVoid, HostRegistry::VoidMethod([] {
                            px::Engine* e = px::Engine::currentOrNull();
                            if (!e) return;
                            std::error_code ec;
                            fs::remove(e->files().writableDir() + "screenshot.jpg", ec);
                        }));
}

DesktopHost::~DesktopHost() {
    // detach comes first, so that removing the overlay cannot lead to a call into the host being
    // destroyed.
    if (VideoOverlay* overlay = overlay_.get()) {
        overlay->detach();
        overlay->removeFromParent();
    }
}

bool DesktopHost::videoUp() const {
    return static_cast<bool>(overlay_);
}

void DesktopHost::showVideo() {
    if (!options_.videoAvailable || videoUp()) return;
    px::Engine* e = px::Engine::currentOrNull();
    px::Scene* scene = e ? e->director().runningScene() : nullptr;
    if (!scene) return;
    // A reward not yet collected is lost when the next clip starts, so rewards do not pile up.
    rewardDue_ = false;
    const px::Director& director = e->director();
    auto overlay =
        VideoOverlay::create(*this, options_.videoSeconds, director.visibleOrigin(), director.visibleSize());
    scene->addChild(overlay, kOverlayZOrder);
    overlay_ = overlay;
    logInfo("video started");
}

// Reached from VideoOverlay::finish. The overlay is let go first because the reward query answers
// 0 as long as videoUp is true; a clip closed early sets rewardDue_ to false.
void DesktopHost::videoFinished(bool watched) {
    overlay_.reset();
    rewardDue_ = watched;
    logInfo(watched ? "video watched to the end" : "video closed early");
}

// A sharePicture hook takes over the whole share: nothing is saved here, no toast appears and
// openUrl is not called. Otherwise the address is opened even if the picture could not be kept.
void DesktopHost::share(const std::string& url, const std::string& text, const std::string& imagePath) {
    if (hooks_.sharePicture) {
        lastUrl_ = url;
        hooks_.sharePicture(url, text, imagePath);
        if (hooks_.cycleForeground) hooks_.cycleForeground();
        return;
    }
    const std::string kept = keepPicture(imagePath);
    if (!kept.empty()) {
        lastPicture_ = kept;
        logInfo("shared picture saved to " + kept);
        showToast("画像を保存しました\n" + kept);
    }
    openUrl(url);
    // A phone's share screen hides the game and the game waits for its
    // return; here the window stays, so the app goes through both steps.
    if (hooks_.cycleForeground) hooks_.cycleForeground();
}

// Copies the picture into the pictures folder and returns the new path, or an empty string on
// failure, which share takes as nothing to announce.
std::string DesktopHost::keepPicture(const std::string& imagePath) {
    if (options_.picturesDir.empty() || imagePath.empty()) return "";
    std::error_code ec;
    if (!fs::is_regular_file(imagePath, ec)) {
        logWarn("no picture to share at " + imagePath);
        return "";
    }
    const fs::path dir(options_.picturesDir);
    fs::create_directories(dir, ec);
    if (ec) {
        logWarn("cannot create " + dir.string() + ": " + ec.message());
        return "";
    }
    char stamp[64] = "purrlux";
    if (px::Engine* e = px::Engine::currentOrNull()) {
        const std::tm t = e->platform().localTime(e->platform().now());
        std::snprintf(stamp, sizeof stamp, "purrlux-%04d%02d%02d-%02d%02d%02d", t.tm_year + 1900,
                      t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
    }
    fs::path target = dir / (std::string(stamp) + ".jpg");
    // A second picture within the same second gets the suffix -2, the next one -3. The search
    // stops at -999, and the copy below then overwrites that file if it exists.
    for (int n = 2; fs::exists(target, ec) && n < 1000; ++n) {
        char name[80];
        std::snprintf(name, sizeof name, "%s-%d.jpg", stamp, n);
        target = dir / name;
    }
    fs::copy_file(imagePath, target, fs::copy_options::overwrite_existing, ec);
    if (ec) {
        logWarn("cannot keep the picture in " + target.string() + ": " + ec.message());
        return "";
    }
    return target.string();
}

void DesktopHost::showToast(const std::string& text) {
    px::Engine* e = px::Engine::currentOrNull();
    px::Scene* scene = e ? e->director().runningScene() : nullptr;
    const std::string font = toastFont();
    if (!scene || font.empty()) return;
    const px::Director& director = e->director();
    const px::Vec2 origin = director.visibleOrigin();
    const px::Size visible = director.visibleSize();
    auto toast = px::Node::create();
    auto label = px::Label::createWithSystemFont(text, font, 20, {}, px::TextHAlign::Center);
    const px::Size textSize = label->contentSize();
    // The box leaves 15 on either side of the text but stays 20 narrower than the screen: on a 640
    // wide view, 400 of text gives 430, and 700 gives 620. It is added before the label so that
    // the label is drawn over it.
    auto back = SolidQuad::create({std::min(visible.width - 20, textSize.width + 30), textSize.height + 20},
                                  {40, 40, 48}, 220);
    toast->addChild(back);
    label->setAnchorPoint({0.5f, 0.5f});
    toast->addChild(label);
    toast->setPosition(origin.x + visible.width / 2, origin.y + visible.height - 80);
    scene->addChild(toast, kOverlayZOrder + 1);
    toast->runAction(px::sequence({px::delay(kToastSeconds), px::removeSelf()}));
}

void DesktopHost::showNotices() {
    if (notices_.empty()) return;
    px::Engine* e = px::Engine::currentOrNull();
    // This test comes before the list is cleared, so notices raised too early wait for a later
    // call.
    if (!e || !e->director().runningScene()) return;
    // One toast holds them all, so none hides another.
    std::string text;
    for (const std::string& notice : notices_) text += (text.empty() ? "" : "\n") + notice;
    notices_.clear();
    showToast(text);
}

void DesktopHost::openUrl(const std::string& url) {
    lastUrl_ = url;
    if (!hooks_.openUrl || !hooks_.openUrl(url)) {
        logInfo("no browser to open " + url);
        return;
    }
    logInfo("opened " + url);
}

// ---- helpers ------------------------------------------------------------------

std::string urlEncode(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() * 3);
    for (const char ch : text) {
        // char may be signed, and a UTF-8 byte such as 0xE3 would then be negative; shifting it
        // would give a negative index into kHex.
        const auto c = static_cast<unsigned char>(ch);
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                                c == '-' || c == '_' || c == '.' || c == '~';
        if (unreserved) {
            out.push_back(ch);
        } else {
            out.push_back('%');
            // The high four bits come first, then the low four: 0xE3 becomes %E3, and # becomes
            // %23, so hashtags in a message stay inside the query.
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 15]);
        }
    }
    return out;
}

// Encodes the path piece by piece so that the slashes stay as they are: /tmp/a b.jpg is appended
// to the prefix as /tmp/a%20b.jpg. The piece before the first slash is empty.
std::string fileUrl(std::string_view absolutePath) {
    std::string out = "file://";
    std::size_t start = 0;
    // Equality is allowed because a path ending in a slash leaves one last empty piece, with which
    // the loop ends.
    while (start <= absolutePath.size()) {
        const std::size_t slash = absolutePath.find('/', start);
        const std::size_t end = slash == std::string_view::npos ? absolutePath.size() : slash;
        out += urlEncode(absolutePath.substr(start, end - start));
        if (slash == std::string_view::npos) break;
        out.push_back('/');
        start = slash + 1;
    }
    return out;
}

std::string twitterShareUrl(std::string_view message) {
    return "https://twitter.com/intent/tweet?text=" + urlEncode(message);
}

std::string facebookShareUrl(std::string_view pageAddress) {
    return "https://www.facebook.com/sharer/sharer.php?u=" + urlEncode(pageAddress);
}

// Looks in the environment first, then in user-dirs.dirs under the configuration folder. Relative
// values are passed over, and an empty result means no folder was found.
std::string userPicturesDir() {
    if (const char* env = std::getenv("XDG_PICTURES_DIR"); env && env[0] == '/') return env;
    const char* home = std::getenv("HOME");
    const std::string homeDir = home ? home : "";
    fs::path config;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && xdg[0] == '/') {
        config = xdg;
    } else if (!homeDir.empty()) {
        config = fs::path(homeDir) / ".config";
    } else {
        return "";
    }
    return readUserDirsEntry(config / "user-dirs.dirs", homeDir);
}

// A relative XDG_DATA_HOME is ignored. The last resort is a relative path, which lands in the
// working directory.
std::string userDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/')
        return std::string(xdg) + "/purrlux";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.local/share/purrlux";
    return "purrlux";
}

}  // namespace purrlux
