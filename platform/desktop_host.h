// The desktop build's host activity.
//
// Rewarded video: an overlay drawn in the game's own scene plays a short
// animated clip with a close button. Watched to the end it grants the
// reward; closed early it grants none. It can be switched off, then the
// host answers "no video".
//
// Sharing: the screenshot is kept as a picture in the user's pictures folder
// (Purrlux/ inside it), the place is logged and shown in a short toast, the
// share page of the service is opened in the browser with the text filled
// in, and the app is sent through background and foreground so the game's
// share wait ends, as a phone's share screen would.
//
// Everything the host needs from the window (opening an address, the
// background/foreground cycle) comes in as hooks, so this file has no SDL in
// it and runs in the tests on the headless engine.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host_bridge.h"
#include "px/handle.h"
#include "px/node.h"

namespace purrlux {

struct DesktopHostOptions {
    bool videoAvailable = true;
    double videoSeconds = 5.0;
    // Where shared pictures are kept; "" = only logged, not kept.
    std::string picturesDir;
};

struct DesktopHostHooks {
    // Opens an address in the system's handler; false when there is none.
    std::function<bool(const std::string& url)> openUrl;
    // Asks the window to send the app through background and foreground once
    // the current frame is over.
    std::function<void()> cycleForeground;
    // Hands the picture, the text and the service's share address to the
    // platform's own sharing (the browser's share sheet) instead of keeping
    // the picture in the pictures folder and opening the address.
    std::function<void(const std::string& url, const std::string& text, const std::string& imagePath)>
        sharePicture;
    // How much of the cats' animation files is in, 0..100, when the page
    // brings them in after the start (the browser); without it every cat
    // is on disk, as on the desktop.
    std::function<int()> catDataPercent;
};

class VideoOverlay;

class DesktopHost {
public:
    // The overlay sits above every screen of the game.
    static constexpr int kOverlayZOrder = 100000;
    static constexpr const char* kCloseButtonName = "videoClose";
    static constexpr double kToastSeconds = 3.0;

    DesktopHost(DesktopHostOptions options, DesktopHostHooks hooks);
    ~DesktopHost();
    DesktopHost(const DesktopHost&) = delete;
    DesktopHost& operator=(const DesktopHost&) = delete;

    HostRegistry& registry() { return registry_; }
    const DesktopHostOptions& options() const { return options_; }
    void setVideoAvailable(bool on) { options_.videoAvailable = on; }

    bool videoUp() const;
    // Where the last shared picture was kept ("" when none was).
    const std::string& lastSharedPicture() const { return lastPicture_; }
    const std::string& lastOpenedUrl() const { return lastUrl_; }

    // The overlay's end: watched to the end or closed.
    void videoFinished(bool watched);

    // A message for the player (a restored backup, a save that cannot be
    // written), shown as a toast as soon as a scene is running.
    void notify(const std::string& text) { notices_.push_back(text); }
    // Shows what notify() queued; the window calls it after every frame.
    void showNotices();

private:
    void showVideo();
    void share(const std::string& url, const std::string& text, const std::string& imagePath);
    std::string keepPicture(const std::string& imagePath);
    void showToast(const std::string& text);
    void openUrl(const std::string& url);

    DesktopHostOptions options_;
    DesktopHostHooks hooks_;
    HostRegistry registry_;
    px::Handle<VideoOverlay> overlay_;
    bool rewardDue_ = false;
    std::string lastPicture_;
    std::string lastUrl_;
    std::vector<std::string> notices_;
};

// ---- helpers (free functions so they are tested on their own) -------------

// Percent-encodes everything but the unreserved characters (RFC 3986), so the
// text is one query value whatever it holds.
std::string urlEncode(std::string_view text);
// file:// address of an absolute path, each path segment encoded.
std::string fileUrl(std::string_view absolutePath);
std::string twitterShareUrl(std::string_view message);
std::string facebookShareUrl(std::string_view pageAddress);

// The user's pictures folder: $XDG_PICTURES_DIR, else the entry in
// user-dirs.dirs under $XDG_CONFIG_HOME (or ~/.config), else "".
std::string userPicturesDir();
// The save folder: $XDG_DATA_HOME/purrlux, else ~/.local/share/purrlux.
std::string userDataDir();

}  // namespace purrlux
