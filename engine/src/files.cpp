// Asset lookup over the search paths, and the writable directory.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "px/platform.h"

namespace px {

namespace {

std::string withTrailingSlash(std::string dir) {
    if (!dir.empty() && dir.back() != '/') dir.push_back('/');
    return dir;
}

bool entryExists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

template <class Container>
std::optional<Container> readWhole(const std::string& path) {
    if (path.empty()) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    Container data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return data;
}

}  // namespace

void Files::addSearchPath(const std::string& dir) {
    searchPaths_.push_back(withTrailingSlash(dir));
}

void Files::clearSearchPaths() {
    searchPaths_.clear();
}

// Without any search path, names are taken relative to the working directory.
std::string Files::fullPath(const std::string& name) const {
    if (name.empty()) return "";
    if (name.front() == '/') return entryExists(name) ? name : "";
    if (searchPaths_.empty()) return entryExists(name) ? name : "";
    for (const std::string& dir : searchPaths_) {
        std::string candidate = dir + name;
        if (entryExists(candidate)) return candidate;
    }
    return "";
}

std::optional<std::vector<std::uint8_t>> Files::readBytes(const std::string& name) const {
    return readWhole<std::vector<std::uint8_t>>(fullPath(name));
}

std::optional<std::string> Files::readText(const std::string& name) const {
    return readWhole<std::string>(fullPath(name));
}

std::string Files::directoryOf(const std::string& name) {
    const auto slash = name.find_last_of('/');
    return slash == std::string::npos ? "" : name.substr(0, slash + 1);
}

// An empty directory means the working directory. A directory that cannot be
// created is still recorded: writing into it fails later, where the caller
// can report what it was trying to write.
void Files::setWritableDir(const std::string& dir) {
    writableDir_ = withTrailingSlash(dir.empty() ? std::string("./") : dir);
    std::error_code ec;
    std::filesystem::create_directories(writableDir_, ec);
}

}  // namespace px
