// What the game may ask of the outside world: wall clock, local date, the two
// random sources, files and logging. Everything is injectable, so tests and
// the simulator run deterministically.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <ctime>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace px {

// The POSIX drand48 family's generator, bit for bit:
// X(n+1) = (0x5DEECE66D * X(n) + 0xB) mod 2^48; lrand48 returns the top 31 bits.
class Rand48 {
public:
    void seed(long seedValue);  // srand48: high 32 bits = seed, low 16 = 0x330E
    long next();                // lrand48: 0 .. 2^31 - 1
    std::uint64_t state() const { return x_; }

private:
    std::uint64_t x_ = 0x1234ABCD330EULL;
};

class Platform {
public:
    virtual ~Platform() = default;
    // Seconds since the epoch.
    virtual std::int64_t now() = 0;
    // Local calendar time of `t` in the platform's time zone.
    virtual std::tm localTime(std::int64_t t) = 0;
    // The 48-bit generator (srand48 / lrand48).
    virtual void srand48(long seed) = 0;
    virtual long lrand48() = 0;
    // A uniformly random 32-bit value (arc4random).
    virtual std::uint32_t arc4random() = 0;
};

// The real clock, the real local time zone, the system's arc4random.
class SystemPlatform : public Platform {
public:
    std::int64_t now() override;
    std::tm localTime(std::int64_t t) override;
    void srand48(long seed) override { rand48_.seed(seed); }
    long lrand48() override { return rand48_.next(); }
    std::uint32_t arc4random() override;

private:
    Rand48 rand48_;
};

// A settable clock and time zone, and arc4random replaced by a seeded
// generator. Used by the simulator and the tests.
class ScriptedPlatform : public Platform {
public:
    explicit ScriptedPlatform(std::int64_t start = 1767225600, std::uint64_t seed = 1);
    std::int64_t now() override { return now_; }
    std::tm localTime(std::int64_t t) override;
    void srand48(long seed) override;
    long lrand48() override { return rand48_.next(); }
    std::uint32_t arc4random() override;

    void setNow(std::int64_t t) { now_ = t; }
    // Saturates at the ends of the int64 range rather than wrap around.
    void advance(std::int64_t seconds);
    // An IANA zone such as "Asia/Tokyo"; "" = UTC.
    void setTimeZone(std::string zone) { zone_ = std::move(zone); }
    const std::string& timeZone() const { return zone_; }
    // With a fixed seed, srand48 ignores the game's own seed (the game seeds
    // from the clock), so a script's --seed decides every random number.
    void setFixedSeed(std::optional<long> seed);

private:
    std::int64_t now_;
    std::string zone_;
    Rand48 rand48_;
    std::uint64_t arcState_;
    std::optional<long> fixedSeed_;
};

// Log lines with tags, to stderr and optionally a file; recent lines are kept
// in memory so tests and the simulator can read them.
class Log {
public:
    enum class Level { Debug, Info, Warn, Error };
    struct Line {
        Level level;
        std::string tag;
        std::string text;
    };

    void write(Level level, const std::string& tag, const std::string& text);
    void printf(Level level, const char* tag, const char* fmt, ...) __attribute__((format(printf, 4, 5)));
    void info(const std::string& tag, const std::string& text) { write(Level::Info, tag, text); }
    void warn(const std::string& tag, const std::string& text) { write(Level::Warn, tag, text); }
    void error(const std::string& tag, const std::string& text) { write(Level::Error, tag, text); }
    // Also append to this file (created when missing).
    bool setFile(const std::string& path);
    void setEchoToStderr(bool on) { echo_ = on; }
    // Lines written since the last take (then cleared).
    std::vector<Line> takeRecent();
    const std::deque<Line>& recent() const { return recent_; }
    bool contains(const std::string& needle) const;

private:
    std::deque<Line> recent_;
    std::size_t sinceTake_ = 0;
    bool echo_ = true;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file_{nullptr, &std::fclose};
};

// Asset lookup and the writable directory.
class Files {
public:
    // Directories searched in order for asset names.
    void addSearchPath(const std::string& dir);
    void clearSearchPaths();
    const std::vector<std::string>& searchPaths() const { return searchPaths_; }
    // Full path of an asset, "" when not found. Absolute paths are kept as they are.
    std::string fullPath(const std::string& name) const;
    bool exists(const std::string& name) const { return !fullPath(name).empty(); }
    std::optional<std::vector<std::uint8_t>> readBytes(const std::string& name) const;
    std::optional<std::string> readText(const std::string& name) const;
    // Directory name of an asset name ("a/b/c.plist" -> "a/b/"); "" at the top.
    static std::string directoryOf(const std::string& name);

    // Ends with '/'. Created on demand.
    void setWritableDir(const std::string& dir);
    const std::string& writableDir() const { return writableDir_; }

private:
    std::vector<std::string> searchPaths_;
    std::string writableDir_;
};

}  // namespace px
