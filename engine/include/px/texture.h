// Pictures in memory, the texture cache and the sprite-frame cache.
//
// A missing or unreadable picture yields a placeholder texture (a visible
// magenta and white checker) and one log line per name; nothing crashes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "px/types.h"

namespace px {

class Files;
class Log;

namespace detail {
struct PendingDecode;
class DecodeQueue;
}  // namespace detail

// How an Image's bytes are laid out.
enum class PixelFormat : std::uint8_t {
    Rgba8,       // red, green, blue, alpha: 4 bytes, straight (not premultiplied) alpha
    GreyAlpha8,  // grey, alpha: 2 bytes, read as (grey, grey, grey, alpha)
};

// Pixels, row 0 at the top.
struct Image {
    int width = 0;
    int height = 0;
    PixelFormat format = PixelFormat::Rgba8;
    // The pixel bytes, bytesPerPixel() of them per pixel, row after row.
    std::vector<std::uint8_t> rgba;

    int bytesPerPixel() const { return format == PixelFormat::GreyAlpha8 ? 2 : 4; }
    Color4B at(int x, int y) const;
    // A grey-and-alpha picture keeps the colour's red as its grey.
    void set(int x, int y, Color4B c);
};

// Decoders and encoders (stb). Decoding returns false on bad data. Every
// picture decodes to Rgba8, except with decodeImageAsStored, where a
// grey-and-alpha file stays GreyAlpha8 (half the memory, for textures).
bool decodeImage(const std::vector<std::uint8_t>& bytes, Image& out);
bool decodeImageAsStored(const std::vector<std::uint8_t>& bytes, Image& out);
// Reads only the header: false when the bytes are no picture stb can decode.
bool imageSize(const std::vector<std::uint8_t>& bytes, int& width, int& height);
bool writePng(const std::string& path, const Image& image);
bool writeJpeg(const std::string& path, const Image& image, int quality = 90);

// A texture made from a file keeps only the file's place and decodes its
// pixels when something first asks for them (a draw, a screenshot), reading
// the file then, so a sheet that is loaded but not yet on screen costs
// nothing. Its size is known from the file's header without decoding.
class Texture : public std::enable_shared_from_this<Texture> {
public:
    Texture(std::string key, Image image, bool placeholder);
    // Decoded on first use from the file at `fullPath`, whose header said
    // width x height.
    Texture(std::string key, int width, int height, std::string fullPath);
    const std::string& key() const { return key_; }
    // The pixels, decoded now if they are not in memory (or, when a prefetch
    // is decoding them, once it is done). A file whose header read but whose
    // body does not decode becomes a placeholder checker.
    const Image& image() const;
    int width() const { return width_; }
    int height() const { return height_; }
    bool isPlaceholder() const { return placeholder_; }
    bool isDecoded() const { return decoded_; }
    // Frees the decoded pixels when they can be decoded again from the
    // file (a GPU backend after its upload); false when they cannot.
    bool releaseImage() const;
    // Decodes done by every texture of the process, for tests and benchmarks.
    static std::uint64_t decodeCount();
    // A picture made in memory (a font atlas) may be drawn into in place:
    // editImage() gives its pixels, markChanged() starts a new revision,
    // which GPU backends upload again. A picture read from a file has no
    // pixels to edit (nullptr).
    Image* editImage();
    void markChanged() { ++revision_; }
    std::uint32_t revision() const { return revision_; }
    // A two-tone glyph page: a GreyAlpha8 picture whose grey is the fill's
    // coverage and whose alpha is the outline's, drawn as a white fill over
    // an outline of `outline` (then tinted like any texel). Both coverages
    // are kept apart so the page needs two bytes a pixel, not four, and
    // renderers filter the coverages, not the composed colour.
    void setTwoTone(Color3B outline) {
        twoTone_ = true;
        outline_ = outline;
    }
    // A placeholder checker (a page that failed to decode) draws as it is.
    bool isTwoTone() const { return twoTone_ && !placeholder_; }
    Color3B outlineColour() const { return outline_; }
    // Unique per texture object for the life of the process (batch keys, GPU caches).
    std::uint32_t id() const { return id_; }
    // GPU backends keep their own handle here; 0 = not uploaded.
    mutable std::uintptr_t gpuHandle = 0;

private:
    friend class TextureCache;
    void decode() const;
    // The decode a prefetch started, taken over (or waited for) by image().
    void finishPrefetch() const;

    std::string key_;
    mutable Image image_;
    mutable std::string source_;  // the file's full path; "" = made in memory
    mutable std::shared_ptr<detail::PendingDecode> prefetch_;
    mutable int width_;
    mutable int height_;
    mutable bool placeholder_;
    mutable bool decoded_;
    std::uint32_t id_;
    std::uint32_t revision_ = 0;
    bool twoTone_ = false;
    Color3B outline_{0, 0, 0};
};

// The colour of one two-tone texel, `coverage` as a GreyAlpha8 picture
// reads (red = fill coverage, alpha = outline coverage): the white fill laid
// over the outline, straight alpha. Every renderer composes with this rule.
Color4B composeTwoTone(Color4B coverage, Color3B outline);

using TexturePtr = std::shared_ptr<Texture>;

// How TextureCache::prefetch decodes: not at all (the headless engine draws
// nothing, so pictures wait for their first use), on a worker thread, or one
// picture per decodePrefetched() call (a build without threads calls it once
// a frame).
enum class PrefetchMode { Off, Worker, EachFrame };

class TextureCache {
public:
    TextureCache(Files& files, Log& log);
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;
    // Loads (once) and returns the picture; a placeholder when missing.
    TexturePtr get(const std::string& path);
    // Adds an in-memory picture under a key (render results, font atlases).
    TexturePtr add(const std::string& key, Image image);
    bool contains(const std::string& path) const;
    // Loads the picture and starts decoding it ahead of its first draw, so a
    // screen that shows it later only uploads it. The decoded pixels stay in
    // memory until then: prefetch only what is about to be shown.
    void prefetch(const std::string& path);
    void setPrefetchMode(PrefetchMode mode);
    PrefetchMode prefetchMode() const { return prefetchMode_; }
    // EachFrame mode: decodes the oldest prefetched picture still waiting.
    // False when none was waiting.
    bool decodePrefetched();
    // The oldest prefetched picture whose pixels are ready and that nothing
    // has drawn yet, without waiting; nullptr when there is none. A GPU
    // backend uploads one such picture per frame ahead of its first draw.
    TexturePtr takeDecodedPrefetch();
    // Drops the cache's reference; sprites still showing it keep it alive.
    void remove(const std::string& path);
    void clear();
    std::size_t size() const { return textures_.size(); }
    static Image placeholderImage(int width = 64, int height = 64);

private:
    Files& files_;
    Log& log_;
    std::unordered_map<std::string, TexturePtr> textures_;
    std::unordered_set<std::string> reportedMissing_;
    PrefetchMode prefetchMode_ = PrefetchMode::Off;
    std::vector<std::weak_ptr<Texture>> prefetched_;  // oldest first, until uploaded
    std::unique_ptr<detail::DecodeQueue> prefetches_;
};

// A named rectangle of a texture (an entry of a sprite sheet).
struct SpriteFrame {
    std::string name;
    TexturePtr texture;
    Rect rect;             // in texture pixels, origin top-left; size as stored (unrotated)
    bool rotated = false;  // stored rotated 90 degrees clockwise in the sheet
    Vec2 offset;           // centre offset of the trimmed rect inside the source size (y up)
    Size sourceSize;       // untrimmed size: the sprite's content size
    bool placeholder = false;
};

using SpriteFramePtr = std::shared_ptr<SpriteFrame>;

class SpriteFrameCache {
public:
    SpriteFrameCache(TextureCache& textures, Files& files, Log& log);
    // Loads a property-list sheet ("frames" + "metadata.textureFileName");
    // the texture is looked up next to the plist. Loading twice is a no-op.
    bool addSpriteFramesWithFile(const std::string& plistPath);
    void removeSpriteFramesFromFile(const std::string& plistPath);
    // nullptr when unknown.
    SpriteFramePtr frame(const std::string& name) const;
    // The frame, or a placeholder frame (logged once per name).
    SpriteFramePtr frameOrPlaceholder(const std::string& name);
    bool isLoaded(const std::string& plistPath) const;
    std::size_t size() const { return frames_.size(); }

private:
    TextureCache& textures_;
    Files& files_;
    Log& log_;
    std::unordered_map<std::string, SpriteFramePtr> frames_;
    std::unordered_map<std::string, std::vector<std::string>> framesByFile_;
    std::unordered_set<std::string> reportedMissing_;
};

}  // namespace px
