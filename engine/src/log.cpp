// Tagged log lines to stderr, an optional file and a bounded in-memory tail.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "px/platform.h"

namespace px {

namespace {

// Enough for any test or simulator run to look back over, small enough that
// a long session does not grow without bound.
constexpr std::size_t kRecentLimit = 1000;

void writeLine(std::FILE* out, const std::string& tag, const std::string& text) {
    std::fprintf(out, "[%s] %s\n", tag.c_str(), text.c_str());
}

}  // namespace

void Log::write(Level level, const std::string& tag, const std::string& text) {
    if (echo_) writeLine(stderr, tag, text);
    if (file_) {
        writeLine(file_.get(), tag, text);
        // Flushed per line so the file still holds the last words of a crash.
        std::fflush(file_.get());
    }
    recent_.push_back(Line{level, tag, text});
    if (recent_.size() > kRecentLimit) recent_.pop_front();
    sinceTake_ = std::min(sinceTake_ + 1, recent_.size());
}

void Log::printf(Level level, const char* tag, const char* fmt, ...) {
    char small[512];
    std::va_list args;
    va_start(args, fmt);
    std::va_list again;
    va_copy(again, args);
    const int needed = std::vsnprintf(small, sizeof small, fmt, args);
    va_end(args);
    std::string text;
    if (needed < 0) {
        text = fmt;  // a broken format still leaves a trace of what was meant
    } else if (static_cast<std::size_t>(needed) < sizeof small) {
        text.assign(small, static_cast<std::size_t>(needed));
    } else {
        text.resize(static_cast<std::size_t>(needed) + 1);
        std::vsnprintf(text.data(), text.size(), fmt, again);
        text.resize(static_cast<std::size_t>(needed));
    }
    va_end(again);
    write(level, tag ? tag : "", text);
}

bool Log::setFile(const std::string& path) {
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    if (!parent.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(parent, ec);
    }
    std::FILE* opened = std::fopen(path.c_str(), "a");
    if (!opened) return false;
    file_.reset(opened);
    return true;
}

std::vector<Log::Line> Log::takeRecent() {
    std::vector<Line> taken(recent_.end() - static_cast<std::ptrdiff_t>(sinceTake_), recent_.end());
    sinceTake_ = 0;
    return taken;
}

// Matches against the line as printed, so a needle may include the tag.
bool Log::contains(const std::string& needle) const {
    return std::any_of(recent_.begin(), recent_.end(), [&](const Line& line) {
        return ("[" + line.tag + "] " + line.text).find(needle) != std::string::npos;
    });
}

}  // namespace px
