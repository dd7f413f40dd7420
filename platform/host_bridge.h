// The game's two bridges to the host activity: rewarded videos
// (cUnityAdsHelper) and the share screens (cAppHelper).
//
// The host side is a registry of the activity's static methods, found by
// class name, method name and type signature, the way a native library finds
// methods of the platform activity that carries its view. The bridges look a
// method up on every call, pass it host strings for text arguments and release
// every reference they took. A method that is not registered makes a boolean
// operation answer false and every other operation do nothing, so the game
// runs unchanged on a host without videos or sharing.
//
// Each program installs a host's registry (setHost): the simulator's host
// (app/script/sim_host.h) answers the video questions as its script says and
// records the share calls; the desktop host (desktop_host.h), which the
// browser game uses too with the page's hooks, plays a video overlay in the
// game's scene and shares through the screenshot and the service's share
// page. The game itself never installs one.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <variant>
#include <vector>

namespace purrlux {

// The class whose static methods the bridges call.
inline constexpr const char* kHostActivityClass = "purrlux/app/PurrluxActivity";

// Signatures of the host methods, in the host's type notation.
inline constexpr const char* kSigBoolean = "()Z";
inline constexpr const char* kSigVoid = "()V";
inline constexpr const char* kSigTwoStrings = "(Ljava/lang/String;Ljava/lang/String;)V";
inline constexpr const char* kSigInt = "()I";

// A reference the host hands out (a class or a string); 0 is "none".
using HostRef = std::uint32_t;

class HostRegistry {
public:
    // The host's boolean is a byte; only exactly 1 means true.
    using BooleanMethod = std::function<std::uint8_t()>;
    using VoidMethod = std::function<void()>;
    using TwoStringsMethod = std::function<void(const std::string&, const std::string&)>;
    using IntMethod = std::function<std::int32_t()>;
    using Body = std::variant<BooleanMethod, VoidMethod, TwoStringsMethod, IntMethod>;
    struct Method {
        std::string name;
        Body body;
    };

    // ---- the host side: what the activity offers --------------------------
    void addMethod(const std::string& className, const std::string& methodName, const std::string& signature,
                   Body body);
    void removeMethod(const std::string& className, const std::string& methodName,
                      const std::string& signature);

    // ---- the calling side: what the bridges use ---------------------------
    // A local reference to the class, 0 when the host has no such class.
    HostRef findClass(const std::string& className);
    // The method of that class with exactly this name and signature, nullptr when missing.
    const Method* findStaticMethod(HostRef classRef, const std::string& methodName,
                                   const std::string& signature);
    // A host string holding a copy of the UTF-8 text.
    HostRef newString(const std::string& utf8);
    // Calls; a method whose body has another shape than the call answers 0 / does nothing.
    std::uint8_t callStaticBoolean(HostRef classRef, const Method& method);
    std::int32_t callStaticInt(HostRef classRef, const Method& method);
    void callStaticVoid(HostRef classRef, const Method& method);
    void callStaticVoid(HostRef classRef, const Method& method, HostRef firstString, HostRef secondString);
    void releaseRef(HostRef ref);
    // References handed out and not yet released (a leak check for tests).
    std::size_t liveRefs() const { return live_.size(); }

    // With the journal on, every step the bridges take is noted in order
    // ("findClass ...", "newString ...", "call ...", "release ..."), so tests
    // can check the order of the releases. Off by default: a long run polls
    // the video state every frame.
    void setJournalEnabled(bool on) { journaling_ = on; }
    const std::vector<std::string>& journal() const { return journal_; }
    void clearJournal() { journal_.clear(); }

private:
    struct Live {
        bool isClass = false;
        std::string text;  // class name or string contents
    };
    using Key = std::tuple<std::string, std::string, std::string>;
    void note(std::string step);
    const std::string& stringValue(HostRef ref) const;
    bool isClassRef(HostRef ref) const;

    std::map<Key, Method> methods_;
    std::map<HostRef, Live> live_;
    HostRef nextRef_ = 1;
    bool journaling_ = false;
    std::vector<std::string> journal_;
};

// The registry the bridges call; nullptr (the default) means a host that
// offers nothing. The caller keeps the registry alive while it is installed.
void setHost(HostRegistry* host);
HostRegistry* host();

// Rewarded videos.
class cUnityAdsHelper {
public:
    static bool canShow();           // a video can be shown now
    static void show();              // start the video
    static bool isShow();            // the video is still up
    static bool canReceiveReward();  // the last video was watched to its reward
};

// The cats' animation files. A host may deliver them after the game has
// started (the browser streams them in behind the title); the game asks
// before it opens a screen that can show any cat. A host without the
// method has every file from the start.
class cAssetHelper {
public:
    static constexpr int kAllIn = 100;
    // How much of the cats' files is in, 0..100 (kAllIn: every one).
    static int catDataPercent();
    static bool catDataReady() { return catDataPercent() >= kAllIn; }
};

// Sharing a screenshot.
class cAppHelper {
public:
    static void sendTwitter(const char* message, const char* imagePath);
    static void sendFacebook(const char* pageAddress, const char* imagePath);
    static void deleteScreenShot();
    // The host gives no signal for the end of a share; the game waits for
    // the return to the foreground instead.
    static bool isPopSNS() { return true; }
};

}  // namespace purrlux
