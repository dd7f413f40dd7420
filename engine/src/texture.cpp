// Textures, the texture cache and the sprite-frame cache (property-list
// sprite sheets, read with pugixml).
#include "px/texture.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <pugixml.hpp>

#include "decode_queue.h"
#include "px/platform.h"

namespace px {

namespace {

// Ids count up from 1, one for each Texture built by either constructor; the atomic step keeps two
// threads from drawing the same id.
std::atomic<std::uint32_t> nextTextureId{1};
// Counts decode attempts, failed ones included: Texture::decode() raises it before the file is
// read.
std::atomic<std::uint64_t> decodes{0};

// Placeholder frames share one checker texture per cache under this key; the
// prefix cannot clash with an asset name because asset names have no colon.
const std::string kPlaceholderKey = "px:placeholder";
// Side of one checker square in pixels: x 0 to 7 is the first cell, 8 to 15 the second.
constexpr int kCheckerCell = 8;

// ---- property lists -------------------------------------------------------

// The value element that follows <key>name</key> in a <dict>, or an empty node.
pugi::xml_node dictValue(pugi::xml_node dict, const char* name) {
    // Walks only the <key> elements, and the first match wins. An empty dict node has no children,
    // so lookups can be chained without checking each step.
    for (pugi::xml_node key = dict.child("key"); key; key = key.next_sibling("key")) {
        // Takes whatever element comes next, since the value's type is its tag name; callers that
        // need a certain type check it. pugixml drops whitespace-only text by default, so the next
        // sibling is the value itself.
        if (std::string_view(key.child_value()) == name) return key.next_sibling();
    }
    return {};
}

// Numbers of a "{{x,y},{w,h}}" or "{x,y}" string, in order; missing ones are 0.
template <std::size_t N>
std::array<float, N> numbersIn(const char* text) {
    std::array<float, N> out{};
    std::size_t found = 0;
    const char* p = text;
    // Braces, commas and spaces are stepped over, so nesting does not matter: "{{2,4},{64,32}}"
    // gives 2, 4, 64, 32. An empty node's text is "", which leaves all zeros.
    while (*p && found < N) {
        if ((*p >= '0' && *p <= '9') || *p == '-' || *p == '+' || *p == '.') {
            char* end = nullptr;
            const float value = std::strtof(p, &end);
            // A sign or dot with no digits converts nothing and leaves end at p. Without this step
            // the loop would stand still; with it "- 5" reads as 5.
            if (end == p) {
                ++p;
                continue;
            }
            out[found++] = value;
            p = end;
        } else {
            ++p;
        }
    }
    return out;
}

float numberValue(pugi::xml_node node) {
    return node ? std::strtof(node.child_value(), nullptr) : 0.f;
}
// Property lists write booleans as the elements <true/> and <false/>, so the answer is the tag
// name, not the text. A missing value counts as false.
bool boolValue(pugi::xml_node node) {
    return node && std::string_view(node.name()) == "true";
}

// One frame in a form that no longer depends on the sheet format, so the loading loop below needs
// no format cases.
struct ParsedFrame {
    Rect rect;
    bool rotated = false;
    Vec2 offset;
    Size sourceSize;
};

// Reads one frame entry in any of the sheet formats:
//   0    x, y, width, height, offsetX, offsetY, originalWidth, originalHeight
//   1, 2 frame "{{x,y},{w,h}}", offset "{x,y}", rotated, sourceSize "{w,h}"
//   3    textureRect, spriteOffset, textureRotated, spriteSourceSize
ParsedFrame parseFrame(pugi::xml_node entry) {
    ParsedFrame f;
    const auto rectFrom = [](pugi::xml_node node) {
        const auto n = numbersIn<4>(node.child_value());
        return Rect{n[0], n[1], n[2], n[3]};
    };
    const auto pairFrom = [](pugi::xml_node node) { return numbersIn<2>(node.child_value()); };

    // The keys present choose the branch, not a format number: textureRect first, then frame, else
    // the flat numeric keys. Missing optional values come out as 0 or false.
    if (pugi::xml_node rect = dictValue(entry, "textureRect")) {
        f.rect = rectFrom(rect);
        f.rotated = boolValue(dictValue(entry, "textureRotated"));
        const auto off = pairFrom(dictValue(entry, "spriteOffset"));
        f.offset = {off[0], off[1]};
        const auto src = pairFrom(dictValue(entry, "spriteSourceSize"));
        f.sourceSize = {src[0], src[1]};
    } else if (pugi::xml_node frame = dictValue(entry, "frame")) {
        f.rect = rectFrom(frame);
        f.rotated = boolValue(dictValue(entry, "rotated"));
        const auto off = pairFrom(dictValue(entry, "offset"));
        f.offset = {off[0], off[1]};
        const auto src = pairFrom(dictValue(entry, "sourceSize"));
        f.sourceSize = {src[0], src[1]};
    } else {
        // This layout has no rotation key to read, so rotated keeps its false default.
        f.rect = {numberValue(dictValue(entry, "x")), numberValue(dictValue(entry, "y")),
                  numberValue(dictValue(entry, "width")), numberValue(dictValue(entry, "height"))};
        f.offset = {numberValue(dictValue(entry, "offsetX")), numberValue(dictValue(entry, "offsetY"))};
        f.sourceSize = {numberValue(dictValue(entry, "originalWidth")),
                        numberValue(dictValue(entry, "originalHeight"))};
    }
    // An untrimmed frame may leave out its source size.
    if (f.sourceSize.width <= 0 || f.sourceSize.height <= 0) f.sourceSize = f.rect.size;
    return f;
}

std::string textureNameFor(const std::string& plistPath, pugi::xml_node metadata) {
    // Tried in this order; the first name that is not empty wins and is taken relative to the
    // sheet's own folder. With no metadata both lookups give "" and the fallback below applies.
    for (const char* key : {"textureFileName", "realTextureFileName"}) {
        const std::string name = dictValue(metadata, key).child_value();
        if (!name.empty()) return Files::directoryOf(plistPath) + name;
    }
    // Sheets without metadata use the picture of the same name.
    const auto dot = plistPath.find_last_of('.');
    const auto slash = plistPath.find_last_of('/');
    // A dot counts only after the last slash: "ui/icons.plist" becomes "ui/icons.png", while
    // "ui.v2/icons" keeps its folder name and becomes "ui.v2/icons.png".
    const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    return (hasExtension ? plistPath.substr(0, dot) : plistPath) + ".png";
}

}  // namespace

// ---- Texture ----------------------------------------------------------------

Texture::Texture(std::string key, Image image, bool placeholder)
    : key_(std::move(key)),
      image_(std::move(image)),
      width_(image_.width),
      height_(image_.height),
      placeholder_(placeholder),
      decoded_(true),
      id_(nextTextureId++) {}

// Stores just the size from the header and the path; the pixels wait for the first image() call. A
// non-empty source_ means the pixels can be read again, which releaseImage() and editImage() rely
// on.
Texture::Texture(std::string key, int width, int height, std::string fullPath)
    : key_(std::move(key)),
      source_(std::move(fullPath)),
      width_(width),
      height_(height),
      placeholder_(false),
      decoded_(false),
      id_(nextTextureId++) {}

// Const for callers, yet it may load: the first call, and the first after releaseImage(), fills
// image_. The reference is to that member, so a later release empties what it shows.
const Image& Texture::image() const {
    if (decoded_) return image_;
    if (prefetch_) {
        finishPrefetch();
    } else {
        decode();
    }
    return image_;
}

void Texture::finishPrefetch() const {
    // Moving the pointer out clears prefetch_, so this runs once per prefetch and a later image()
    // goes straight to decode(). The local copy keeps the mutex alive until the lock, declared
    // after it, is gone.
    const std::shared_ptr<detail::PendingDecode> pending = std::move(prefetch_);
    std::unique_lock<std::mutex> lock(pending->mutex);
    if (pending->state == detail::PendingDecode::State::Waiting) {
        // Nobody has started it: quicker to decode here than to wait for the queue.
        pending->state = detail::PendingDecode::State::TakenOver;
        // The claim is made under the lock; the slow decode then runs without holding it.
        lock.unlock();
        decode();
        return;
    }
    // The condition is tested before sleeping, so a decode that finished earlier does not leave
    // this waiting for a signal already sent.
    pending->finished.wait(lock, [&] { return pending->state == detail::PendingDecode::State::Finished; });
    // The pixels must have the size read from the header, because width() and the sheet's frames
    // were given out on that basis.
    if (pending->decoded && pending->image.width == width_ && pending->image.height == height_) {
        image_ = std::move(pending->image);
        decoded_ = true;
        return;
    }
    lock.unlock();
    decode();  // the same failure, handled in one place
}

void Texture::decode() const {
    ++decodes;

    // Set before the outcome is known: a failed read also ends with an image, the checker, and is
    // not tried again on each image() call.
    decoded_ = true;
    const std::optional<std::vector<std::uint8_t>> bytes =
        source_.empty() ? std::nullopt : detail::readFileBytes(source_);
    if (bytes && decodeImageAsStored(*bytes, image_) && image_.width == width_ && image_.height == height_)
        return;
    // The header promised a picture the body does not hold. The checker keeps
    // the promised size (when it is a sane one) so the sheet's frames still
    // fall inside it; the texture has no log, so the line goes to stderr.
    std::fprintf(stderr, "px: unreadable picture: %s\n", key_.c_str());
    // Each side is tested on its own, so the largest checker is 4096 x 4096 x 4 bytes, or 64 MiB.
    constexpr int kLargestChecker = 4096;
    const bool sane = width_ <= kLargestChecker && height_ <= kLargestChecker;
    image_ = sane ? TextureCache::placeholderImage(width_, height_) : TextureCache::placeholderImage();
    // Taken back from the image, since the fallback size may differ from the one the header gave.
    width_ = image_.width;
    height_ = image_.height;
    placeholder_ = true;
    // Makes the checker permanent: with no source, releaseImage() refuses to drop it and
    // prefetch() passes over it.
    source_.clear();
}

// Null for a texture backed by a file, because edits would be lost once the pixels were released
// and decoded again.
Image* Texture::editImage() {
    return source_.empty() ? &image_ : nullptr;
}

// True only when pixels were really dropped. A texture without a source keeps them, as nothing
// could rebuild them; size, key and id stay in either case.
bool Texture::releaseImage() const {
    if (source_.empty() || !decoded_) return false;
    image_ = Image{};
    decoded_ = false;
    return true;
}

std::uint64_t Texture::decodeCount() {
    return decodes.load();
}

// ---- TextureCache -----------------------------------------------------------

namespace detail {
// Lets code outside this file raise the counter, which the unnamed namespace hides.
void countDecode() {
    ++decodes;
}

std::optional<std::vector<std::uint8_t>> readFileBytes(const std::string& fullPath) {
    std::FILE* file = std::fopen(fullPath.c_str(), "rb");
    if (!file) return std::nullopt;
    std::vector<std::uint8_t> bytes;
    // Stays -1 when seeking fails, the same value ftell returns on error, so one test below covers
    // both.
    long size = -1;
    if (std::fseek(file, 0, SEEK_END) == 0) size = std::ftell(file);
    if (size >= 0 && std::fseek(file, 0, SEEK_SET) == 0) {
        bytes.resize(static_cast<std::size_t>(size));
        // Cuts the buffer to what was really read. An empty file gives an empty vector, not
        // nullopt.
        bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file));
    }
    // The error flag has to be read before fclose, which ends the stream.
    const bool failed = size < 0 || std::ferror(file) != 0;
    std::fclose(file);
    if (failed) return std::nullopt;
    return bytes;
}

// The first bytes of a file, enough for any picture header stb reads.
std::optional<std::vector<std::uint8_t>> readFileHead(const std::string& fullPath, std::size_t count) {
    std::FILE* file = std::fopen(fullPath.c_str(), "rb");
    if (!file) return std::nullopt;
    std::vector<std::uint8_t> bytes(count);
    // A shorter file gives all of its bytes, so a result of exactly count bytes tells get() that
    // more may follow.
    bytes.resize(std::fread(bytes.data(), 1, count, file));
    std::fclose(file);
    return bytes;
}
}  // namespace detail

TextureCache::TextureCache(Files& files, Log& log) : files_(files), log_(log) {}

TextureCache::~TextureCache() = default;

void TextureCache::setPrefetchMode(PrefetchMode mode) {
    if (mode == prefetchMode_) return;
    // The queue is built for one mode, so a change drops it and the next prefetch() makes a new
    // one.
    prefetchMode_ = mode;
    // Waiting decodes of the old queue are decoded by their textures on first use.
    prefetches_.reset();
    prefetched_.clear();
}

void TextureCache::prefetch(const std::string& path) {
    if (prefetchMode_ == PrefetchMode::Off) return;
    const TexturePtr texture = get(path);
    // Nothing to queue when the pixels are there, a decode is already pending, or the texture has
    // no file, as with a missing picture's checker.
    if (texture->decoded_ || texture->prefetch_ || texture->source_.empty()) return;
    if (!prefetches_)
        prefetches_ = std::make_unique<detail::DecodeQueue>(prefetchMode_ == PrefetchMode::Worker);
    texture->prefetch_ = std::make_shared<detail::PendingDecode>(texture->source_);
    prefetches_->push(texture->prefetch_);
    // A weak reference, in order of request: waiting here does not keep a texture alive.
    prefetched_.push_back(texture);
}

// Hands out one texture per call, in request order. Null means that none is left or that the first
// is not finished; later finished ones wait behind it.
TexturePtr TextureCache::takeDecodedPrefetch() {
    while (!prefetched_.empty()) {
        TexturePtr texture = prefetched_.front().lock();
        // Gone, drawn already, or decoded by its first use.
        if (!texture || texture->gpuHandle != 0 || !texture->prefetch_) {
            prefetched_.erase(prefetched_.begin());
            continue;
        }
        {
            // The lock must end with this block: image() below locks the same mutex in
            // finishPrefetch(), and a std::mutex locked twice by one thread deadlocks.
            const std::lock_guard<std::mutex> lock(texture->prefetch_->mutex);
            if (texture->prefetch_->state != detail::PendingDecode::State::Finished) return nullptr;
        }
        prefetched_.erase(prefetched_.begin());
        texture->image();  // takes the finished pixels
        return texture;
    }
    return nullptr;
}

bool TextureCache::decodePrefetched() {
    return prefetchMode_ == PrefetchMode::EachFrame && prefetches_ && prefetches_->runOne();
}

// Never returns null: a picture that cannot be used gives a checker. The key is the path as passed
// in, not the full path.
TexturePtr TextureCache::get(const std::string& path) {
    if (auto it = textures_.find(path); it != textures_.end()) return it->second;

    // Only the header is read now; the pixels come from the file when first drawn.
    constexpr std::size_t kHeaderBytes = std::size_t{64} * 1024;
    const std::string fullPath = files_.fullPath(path);
    auto bytes = fullPath.empty() ? std::nullopt : detail::readFileHead(fullPath, kHeaderBytes);
    int width = 0;
    int height = 0;
    // A JPEG may put its size after a long preamble: then the whole file.
    if (bytes && bytes->size() == kHeaderBytes && !imageSize(*bytes, width, height))
        bytes = detail::readFileBytes(fullPath);
    if (!bytes || !imageSize(*bytes, width, height)) {
        // insert() reports true only the first time, so each path is warned about once, even after
        // remove() or clear().
        if (reportedMissing_.insert(path).second) {
            log_.warn("px", (bytes ? "unreadable picture: " : "missing picture: ") + path);
        }
        // Cached too, so a missing picture costs one failed read, not one per use.
        auto placeholder = std::make_shared<Texture>(path, placeholderImage(), true);
        textures_[path] = placeholder;
        return placeholder;
    }
    auto texture = std::make_shared<Texture>(path, width, height, fullPath);
    textures_[path] = texture;
    return texture;
}

// Replaces an entry with the same key; holders of the old texture keep it.
TexturePtr TextureCache::add(const std::string& key, Image image) {
    auto texture = std::make_shared<Texture>(key, std::move(image), false);
    textures_[key] = texture;
    return texture;
}

bool TextureCache::contains(const std::string& path) const {
    return textures_.count(path) != 0;
}

// Drops the cache's reference only. Textures still in use live on, and the next get() builds a new
// one with a new id.
void TextureCache::remove(const std::string& path) {
    textures_.erase(path);
}

void TextureCache::clear() {
    textures_.clear();
}

Image TextureCache::placeholderImage(int width, int height) {
    Image image;
    // Sizes below 1 become 1, so the image has at least one pixel.
    image.width = std::max(1, width);
    image.height = std::max(1, height);
    image.rgba.resize(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4);
    constexpr Color4B magenta{255, 0, 255, 255};
    constexpr Color4B white{255, 255, 255, 255};
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            // Cell numbers are added and tested for parity: pixel (0,0) gives 0, magenta; (8,0)
            // gives 1, white; (8,8) gives 2, magenta.
            const bool odd = ((x / kCheckerCell) + (y / kCheckerCell)) % 2 != 0;
            image.set(x, y, odd ? white : magenta);
        }
    }
    return image;
}

// ---- SpriteFrameCache ---------------------------------------------------------

SpriteFrameCache::SpriteFrameCache(TextureCache& textures, Files& files, Log& log)
    : textures_(textures), files_(files), log_(log) {}

// A loaded sheet is not read again until removeSpriteFramesFromFile() drops it. A failed load
// records nothing, so the next call tries again; a missing picture alone still counts as loaded.
bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plistPath) {
    if (isLoaded(plistPath)) return true;

    const auto text = files_.readText(plistPath);
    pugi::xml_document doc;
    const bool parsed = text && doc.load_buffer(text->data(), text->size());
    // Lookups in an empty document give empty nodes, so these lines may run before parsed is
    // tested.
    pugi::xml_node root = doc.child("plist").child("dict");
    if (!root) root = doc.child("dict");
    const pugi::xml_node frames = dictValue(root, "frames");
    if (!parsed || !frames || std::string_view(frames.name()) != "dict") {
        if (reportedMissing_.insert(plistPath).second) {
            log_.warn("px", (text ? "unreadable sprite sheet: " : "missing sprite sheet: ") + plistPath);
        }
        return false;
    }

    const TexturePtr texture = textures_.get(textureNameFor(plistPath, dictValue(root, "metadata")));
    // Creates the entry that makes isLoaded() true, hence only after the sheet has passed its
    // checks.
    std::vector<std::string>& names = framesByFile_[plistPath];
    const auto addFrame = [&](const std::string& name, const SpriteFramePtr& frame) {
        // A name loaded again by another sheet now belongs to that sheet.
        if (frames_.count(name)) {
            // Otherwise removing the older sheet would erase the newer one's frame: if a.plist and
            // b.plist both hold "star" and b loads last, removing a leaves "star" in place.
            for (auto& [file, owned] : framesByFile_) {
                if (file != plistPath) std::erase(owned, name);
            }
        }
        frames_[name] = frame;
        // A name repeated within one sheet is listed once, and its last entry wins.
        if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
    };

    for (pugi::xml_node key = frames.child("key"); key; key = key.next_sibling("key")) {
        const pugi::xml_node entry = key.next_sibling();
        if (std::string_view(entry.name()) != "dict") continue;
        const ParsedFrame fields = parseFrame(entry);
        auto frame = std::make_shared<SpriteFrame>();
        frame->name = key.child_value();
        frame->texture = texture;
        // Kept from the sheet even when the picture is missing.
        frame->sourceSize = fields.sourceSize;
        if (texture->isPlaceholder()) {
            // Without its sheet picture a frame shows the whole checker at its own size.
            frame->rect = {0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())};
            frame->placeholder = true;
        } else {
            frame->rect = fields.rect;
            frame->rotated = fields.rotated;
            frame->offset = fields.offset;
        }
        addFrame(frame->name, frame);
        // Aliases share the one SpriteFrame object, whose name stays the main key. Without an
        // aliases entry the loop does not run.
        const pugi::xml_node aliases = dictValue(entry, "aliases");
        for (pugi::xml_node alias = aliases.child("string"); alias; alias = alias.next_sibling("string")) {
            addFrame(alias.child_value(), frame);
        }
    }
    return true;
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plistPath) {
    const auto it = framesByFile_.find(plistPath);
    if (it == framesByFile_.end()) return;
    // Must come before the entry is erased, since the names live in it. Frames held elsewhere stay
    // valid, and the texture stays in the texture cache.
    for (const std::string& name : it->second) frames_.erase(name);
    framesByFile_.erase(it);
}

SpriteFramePtr SpriteFrameCache::frame(const std::string& name) const {
    const auto it = frames_.find(name);
    return it == frames_.end() ? nullptr : it->second;
}

SpriteFramePtr SpriteFrameCache::frameOrPlaceholder(const std::string& name) {
    if (SpriteFramePtr found = frame(name)) return found;
    if (reportedMissing_.insert(name).second) log_.warn("px", "missing sprite frame: " + name);

    // contains() comes first because get() would look for a file of this name and log it as
    // missing.
    const TexturePtr checker = textures_.contains(kPlaceholderKey)
                                   ? textures_.get(kPlaceholderKey)
                                   : textures_.add(kPlaceholderKey, TextureCache::placeholderImage());
    auto placeholder = std::make_shared<SpriteFrame>();
    placeholder->name = name;
    placeholder->texture = checker;
    placeholder->rect = {0, 0, static_cast<float>(checker->width()), static_cast<float>(checker->height())};
    placeholder->sourceSize = placeholder->rect.size;
    placeholder->placeholder = true;
    return placeholder;
}

bool SpriteFrameCache::isLoaded(const std::string& plistPath) const {
    return framesByFile_.count(plistPath) != 0;
}

}  // namespace px
