// Clocks, calendars and the two random sources, real and scripted.
#include "px/platform.h"

#include <cstdlib>
#include <ctime>
#include <limits>
#include <string>
#ifdef __EMSCRIPTEN__
#include <unistd.h>
#endif

namespace px {

namespace {

constexpr std::uint64_t kRand48Multiplier = 0x5DEECE66DULL;
constexpr std::uint64_t kRand48Increment = 0xBULL;
constexpr std::uint64_t kRand48Mask = (std::uint64_t{1} << 48) - 1;

std::tm toUtc(std::int64_t t) {
    const std::time_t time = static_cast<std::time_t>(t);
    std::tm out{};
    gmtime_r(&time, &out);
    return out;
}

std::tm toLocal(std::int64_t t) {
    const std::time_t time = static_cast<std::time_t>(t);
    std::tm out{};
    localtime_r(&time, &out);
    return out;
}

// Points TZ at another zone for as long as it lives and puts the previous
// value back afterwards. The environment is process-wide, so this is not
// thread-safe; the game and the simulator only ask from the main thread.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const std::string& zone) {
        if (const char* previous = std::getenv("TZ")) previous_ = previous;
        hadPrevious_ = std::getenv("TZ") != nullptr;
        setenv("TZ", zone.c_str(), 1);
        tzset();
    }
    ~ScopedTimeZone() {
        if (hadPrevious_) {
            setenv("TZ", previous_.c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

private:
    std::string previous_;
    bool hadPrevious_ = false;
};

// splitmix64: tiny, fast, and every seed (0 included) gives a full-period
// stream, which is all the scripted arc4random needs.
std::uint64_t splitMix64(std::uint64_t& state) {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

}  // namespace

void Rand48::seed(long seedValue) {
    // Only the low 32 bits of the seed count, as with srand48 on 64-bit longs.
    const std::uint64_t high = static_cast<std::uint32_t>(seedValue);
    x_ = (high << 16) | 0x330EULL;
}

long Rand48::next() {
    x_ = (kRand48Multiplier * x_ + kRand48Increment) & kRand48Mask;
    return static_cast<long>(x_ >> 17);
}

std::int64_t SystemPlatform::now() {
    return static_cast<std::int64_t>(std::time(nullptr));
}

std::tm SystemPlatform::localTime(std::int64_t t) {
    return toLocal(t);
}

std::uint32_t SystemPlatform::arc4random() {
#ifdef __EMSCRIPTEN__
    // Emscripten's C library has no arc4random; getentropy reads the
    // browser's crypto.getRandomValues, the same quality of randomness.
    std::uint32_t value = 0;
    if (getentropy(&value, sizeof value) != 0) value = static_cast<std::uint32_t>(rand48_.next());
    return value;
#else
    return ::arc4random();
#endif
}

ScriptedPlatform::ScriptedPlatform(std::int64_t start, std::uint64_t seed) : now_(start), arcState_(seed) {}

// An unknown zone name reads as UTC (the C library's rule for a TZ it cannot find).
std::tm ScriptedPlatform::localTime(std::int64_t t) {
    if (zone_.empty()) return toUtc(t);
    const ScopedTimeZone scoped(zone_);
    return toLocal(t);
}

void ScriptedPlatform::advance(std::int64_t seconds) {
    if (__builtin_add_overflow(now_, seconds, &now_))
        now_ =
            seconds > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
}

void ScriptedPlatform::srand48(long seed) {
    rand48_.seed(fixedSeed_ ? *fixedSeed_ : seed);
}

std::uint32_t ScriptedPlatform::arc4random() {
    return static_cast<std::uint32_t>(splitMix64(arcState_) >> 32);
}

// A fixed seed decides both sources from now on: the 48-bit generator is
// reseeded with it at once (and on every later srand48), and the arc4random
// stream restarts from it.
void ScriptedPlatform::setFixedSeed(std::optional<long> seed) {
    fixedSeed_ = seed;
    if (!seed) return;
    rand48_.seed(*seed);
    arcState_ = static_cast<std::uint64_t>(*seed);
}

}  // namespace px
