// The bridges to the host activity and the registry they call.
#include "platform/host_bridge.h"

#include "px/engine.h"

namespace purrlux {

namespace {

// Carries the game's static calls to whatever registry setHost() installed last. A bridge call
// runs through callBoolean, callInt, callVoid or callTwoStrings, which take a class reference,
// look the method up by name and signature, call it and release what they took. The registry keeps
// the methods in an ordered map and each handed-out reference in live_, so a reference works only
// between the step that made it and its releaseRef(). The installed pointer is a plain global
// without ownership or locking.
HostRegistry* currentHost = nullptr;

constexpr const char* kBridgeLogTag = "Purrlux";

void logBridge(const char* text) {
    if (px::Engine* engine = px::Engine::currentOrNull()) engine->log().info(kBridgeLogTag, text);
}

// Backs the reference stringValue() returns when there is no string to show, so it has to outlive
// the call; a temporary would dangle.
const std::string kNoText;

// One call of a boolean host method: look it up, call it, release the class.
// A missing class or method answers false.
bool callBoolean(const char* methodName) {
    HostRegistry* registry = host();
    if (!registry) return false;
    const HostRef classRef = registry->findClass(kHostActivityClass);
    if (!classRef) return false;
    bool answer = false;
    if (const HostRegistry::Method* method = registry->findStaticMethod(classRef, methodName, kSigBoolean)) {
        answer = registry->callStaticBoolean(classRef, *method) == 1;
    }
    // Runs whether or not the method was found, because the class reference was taken before the
    // lookup. The early returns above hold no reference.
    registry->releaseRef(classRef);
    return answer;
}

// A missing class or method answers `fallback`.
std::int32_t callInt(const char* methodName, std::int32_t fallback) {
    HostRegistry* registry = host();
    if (!registry) return fallback;
    const HostRef classRef = registry->findClass(kHostActivityClass);
    if (!classRef) return fallback;
    std::int32_t answer = fallback;
    // The fallback covers only a failed lookup. A method registered under "()I" with a body of
    // another shape is found, and callStaticInt() then answers 0 rather than the fallback.
    if (const HostRegistry::Method* method = registry->findStaticMethod(classRef, methodName, kSigInt)) {
        answer = registry->callStaticInt(classRef, *method);
    }
    registry->releaseRef(classRef);
    return answer;
}

void callVoid(const char* methodName) {
    HostRegistry* registry = host();
    if (!registry) return;
    const HostRef classRef = registry->findClass(kHostActivityClass);
    if (!classRef) return;
    if (const HostRegistry::Method* method = registry->findStaticMethod(classRef, methodName, kSigVoid)) {
        registry->callStaticVoid(classRef, *method);
    }
    registry->releaseRef(classRef);
}

// Both texts become host strings in argument order, are passed in that order
// and are released after the call, before the class reference.
void callTwoStrings(const char* methodName, const char* first, const char* second) {
    HostRegistry* registry = host();
    if (!registry) return;
    const HostRef classRef = registry->findClass(kHostActivityClass);
    if (!classRef) return;
    if (const HostRegistry::Method* method =
            registry->findStaticMethod(classRef, methodName, kSigTwoStrings)) {
        // A null text becomes an empty string first, since building a std::string from a null
        // pointer is undefined.
        const HostRef firstRef = registry->newString(first ? first : "");
        const HostRef secondRef = registry->newString(second ? second : "");
        registry->callStaticVoid(classRef, *method, firstRef, secondRef);
        registry->releaseRef(firstRef);
        registry->releaseRef(secondRef);
    }
    registry->releaseRef(classRef);
}

}  // namespace

// ---- registry ----------------------------------------------------------

void HostRegistry::addMethod(const std::string& className, const std::string& methodName,
                             const std::string& signature, Body body) {
    // Adding the same class, name and signature again replaces the body. The name is stored a
    // second time in the Method because the call steps get no key and need it for the journal.
    methods_[Key{className, methodName, signature}] = Method{methodName, std::move(body)};
}

void HostRegistry::removeMethod(const std::string& className, const std::string& methodName,
                                const std::string& signature) {
    methods_.erase(Key{className, methodName, signature});
}

void HostRegistry::note(std::string step) {
    if (journaling_) journal_.push_back(std::move(step));
}

HostRef HostRegistry::findClass(const std::string& className) {
    note("findClass " + className);
    // The class exists when it offers at least one method.
    const auto it = methods_.lower_bound(Key{className, "", ""});
    // Empty strings sort before all others, so the search lands on the class's first method if it
    // has one. With only class "b" registered, asking for "a" lands on "b", and the name check
    // turns that into 0.
    if (it == methods_.end() || std::get<0>(it->first) != className) return 0;
    // Numbers start at 1, which leaves 0 free for "none". Finding the same class twice gives two
    // references, and each needs its own release.
    const HostRef ref = nextRef_++;
    live_[ref] = Live{true, className};
    return ref;
}

// False for string references and for released ones, so the calls below do nothing with a stale or
// mixed-up reference.
bool HostRegistry::isClassRef(HostRef ref) const {
    const auto it = live_.find(ref);
    return it != live_.end() && it->second.isClass;
}

const HostRegistry::Method* HostRegistry::findStaticMethod(HostRef classRef, const std::string& methodName,
                                                           const std::string& signature) {
    note("findStaticMethod " + methodName + " " + signature);
    if (!isClassRef(classRef)) return nullptr;
    const auto it = methods_.find(Key{live_.at(classRef).text, methodName, signature});
    // The pointer leads into the map. It stays valid while other methods are added or removed, and
    // ends when this entry is removed.
    return it == methods_.end() ? nullptr : &it->second;
}

HostRef HostRegistry::newString(const std::string& utf8) {
    note("newString " + utf8);
    const HostRef ref = nextRef_++;
    live_[ref] = Live{false, utf8};
    return ref;
}

const std::string& HostRegistry::stringValue(HostRef ref) const {
    const auto it = live_.find(ref);
    return (it == live_.end() || it->second.isClass) ? kNoText : it->second.text;
}

std::uint8_t HostRegistry::callStaticBoolean(HostRef classRef, const Method& method) {
    note("call " + method.name);
    if (!isClassRef(classRef)) return 0;
    // get_if gives null when the body has another shape, and the second test catches an empty
    // std::function, which would throw when called.
    const auto* fn = std::get_if<BooleanMethod>(&method.body);
    return (fn && *fn) ? (*fn)() : 0;
}

std::int32_t HostRegistry::callStaticInt(HostRef classRef, const Method& method) {
    note("call " + method.name);
    if (!isClassRef(classRef)) return 0;
    const auto* fn = std::get_if<IntMethod>(&method.body);
    return (fn && *fn) ? (*fn)() : 0;
}

void HostRegistry::callStaticVoid(HostRef classRef, const Method& method) {
    note("call " + method.name);
    if (!isClassRef(classRef)) return;
    if (const auto* fn = std::get_if<VoidMethod>(&method.body); fn && *fn) (*fn)();
}

void HostRegistry::callStaticVoid(HostRef classRef, const Method& method, HostRef firstString,
                                  HostRef secondString) {
    note("call " + method.name);
    if (!isClassRef(classRef)) return;
    // The body receives references to the texts inside live_. They end with releaseRef(), so a
    // body that needs a text later has to copy it.
    if (const auto* fn = std::get_if<TwoStringsMethod>(&method.body); fn && *fn) {
        (*fn)(stringValue(firstString), stringValue(secondString));
    }
}

void HostRegistry::releaseRef(HostRef ref) {
    const auto it = live_.find(ref);
    // Releasing 0 or a reference already released changes nothing and leaves no journal entry.
    if (it == live_.end()) return;
    // Noted before the erase, because the text belongs to the entry that goes away.
    note("release " + it->second.text);
    live_.erase(it);
}

void setHost(HostRegistry* registry) {
    currentHost = registry;
}
HostRegistry* host() {
    return currentHost;
}

// ---- bridges -----------------------------------------------------------

bool cUnityAdsHelper::canShow() {
    return callBoolean("canShowMovieAd");
}
void cUnityAdsHelper::show() {
    callVoid("showMovieAd");
}
bool cUnityAdsHelper::isShow() {
    return callBoolean("IsShowMovieAd");
}
bool cUnityAdsHelper::canReceiveReward() {
    return callBoolean("CanReceiveRewardMovieAd");
}

int cAssetHelper::catDataPercent() {
    // Held to 0..100 whatever the host says: 130 becomes 100 and -5 becomes 0. With no host or no
    // such method the fallback is 100, so catDataReady() is true.
    const std::int32_t percent = callInt("getCatDataPercent", kAllIn);
    return percent < 0 ? 0 : (percent > kAllIn ? kAllIn : percent);
}

void cAppHelper::sendTwitter(const char* message, const char* imagePath) {
    logBridge("[Purrlux]in cAppHelper::sendTwitter()");
    callTwoStrings("sendTwitter", message, imagePath);
}

void cAppHelper::sendFacebook(const char* pageAddress, const char* imagePath) {
    logBridge("[Purrlux]in cAppHelper::sendFacebook()");
    callTwoStrings("sendFacebook", pageAddress, imagePath);
}

void cAppHelper::deleteScreenShot() {
    logBridge("[Purrlux]in cAppHelper::deleteScreenShot()");
    callVoid("deleteScreenShot");
}

}  // namespace purrlux
