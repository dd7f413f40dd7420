#include "pack.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <exception>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "plist.h"
#include "sheet_packer.h"
// stb's PNG writer, compiled here with internal linkage so the baker's code
// can share a program with the engine (which compiles its own copy).
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include "stb_image_write.h"

namespace bake {
namespace {

constexpr int kSheetPadding = 2;
constexpr int kDefaultStandInSize = 128;

std::string fileNameOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Keeps the trailing slash, so "ui/cat/a.plist" gives "ui/cat/" and the result can be used
// directly as a prefix. A bare file name gives an empty string.
std::string directoryOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// A dot counts as the start of an extension only after the last slash: "v1.2/cat" with ".png"
// becomes "v1.2/cat.png", not "v1.png". An empty extension just strips the old one.
std::string withExtension(const std::string& path, const std::string& extension) {
    const auto dot = path.find_last_of('.');
    const auto slash = path.find_last_of('/');
    const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    return (hasExtension ? path.substr(0, dot) : path) + extension;
}

// The size test must come first, since the unsigned subtraction would wrap around for a string
// shorter than the suffix.
bool endsWith(const std::string& s, const std::string& suffix) {
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Callback for stb's writer; context is the vector passed by encodePng. It appends, so the result
// is right however many pieces the encoder delivers.
void stbWriteToVector(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(context);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

std::vector<std::uint8_t> encodePng(const Image& image) {
    const int channels = image.channels;
    // Accepts RGBA (4) or two-channel pictures. The buffer must match width * height * channels
    // exactly, because stb reads that many bytes without knowing the buffer's size.
    if ((channels != 4 && channels != 2) || image.width <= 0 || image.height <= 0 ||
        image.rgba.size() !=
            static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * channels)
        throw std::invalid_argument("picture has no pixels or a wrong buffer size");
    std::vector<std::uint8_t> bytes;
    // The last argument is the row stride in bytes; rows are tightly packed, so it is width times
    // channels.
    if (!stbi_write_png_to_func(stbWriteToVector, &bytes, image.width, image.height, channels,
                                image.rgba.data(), image.width * channels))
        throw std::runtime_error("PNG encoding failed");
    return bytes;
}

// One JSON number: integral values without a fraction, others as the
// shortest text that reads back the same (deterministic).
nlohmann::ordered_json number(float v) {
    // The 1e9 bound keeps the cast well inside long long's range, and larger values stay doubles.
    // A value such as 0.1f is widened first, so its text is that of the double,
    // 0.10000000149011612.
    if (std::floor(v) == v && std::fabs(v) < 1e9f) return static_cast<long long>(v);
    return static_cast<double>(v);
}

// One line per call, so lines from several threads do not interleave.
void warn(const std::string& text) {
    std::fputs(("assetbake: warning: " + text + "\n").c_str(), stderr);
}

// Bone names unique, parents present, no cycles: the engine refuses others.
void checkBones(const std::string& exportPath, const ArmatureDef& a) {
    // First pass: map each bone to its parent, where emplace refusing a key reveals a duplicate
    // name. All names must be in the map before the second pass, because a bone may be listed
    // ahead of its parent.
    std::map<std::string, std::string> parentOf;
    for (const BoneDef& b : a.bones)
        if (!parentOf.emplace(b.name, b.parent).second)
            throw std::invalid_argument(exportPath + ": " + a.name + " has two bones named " + b.name);
    for (const BoneDef& b : a.bones) {
        // Walk from each bone up to a root, which is a bone with an empty parent name.
        std::string up = b.parent;
        for (std::size_t depth = 0; !up.empty(); ++depth) {
            const auto it = parentOf.find(up);
            if (it == parentOf.end())
                throw std::invalid_argument(exportPath + ": " + a.name + ", bone " + b.name + ": parent " +
                                            up + " is not a bone");
            // Without a cycle, a chain among n bones has at most n - 1 parents, so a walk that
            // goes beyond n steps must be repeating itself. This also catches a bone that names
            // itself as its parent.
            if (depth > a.bones.size())
                throw std::invalid_argument(exportPath + ": " + a.name + ", bone " + b.name +
                                            ": its parents form a cycle");
            up = it->second;
        }
    }
}

}  // namespace

// Escapes character by character in one pass, so the ampersands it adds are not escaped again.
// Single quotes pass through unchanged, so the result suits element text and double-quoted
// attributes.
std::string xmlEscape(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// ---------------------------------------------------------------- Surface

Surface::Surface(int width, int height)
    : surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, std::max(1, width), std::max(1, height))) {
    // Sizes below 1 are raised to 1 above, so an empty request gives a 1x1 surface. Callers that
    // need the real size should ask width() and height(). Cairo reports failure through the
    // status, not through a null pointer.
    if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error("cannot create a " + std::to_string(width) + "x" + std::to_string(height) +
                                 " surface");
}

// Takes over the caller's reference without adding one; the destructor releases it, so the caller
// must not destroy the surface as well.
Surface Surface::adopt(cairo_surface_t* surface) {
    Surface s;
    s.surface_ = surface;
    return s;
}

// Converts straight-alpha RGBA bytes to cairo's ARGB32, which holds premultiplied colour in
// native-endian 32-bit words with alpha in the top byte. toImage is the reverse.
Surface Surface::fromImage(const Image& image) {
    if (image.channels != 4) throw std::invalid_argument("a cairo surface is made from RGBA pixels only");
    Surface s(image.width, image.height);
    cairo_surface_flush(s.surface_);
    unsigned char* data = cairo_image_surface_get_data(s.surface_);
    // Cairo chooses the stride and may pad rows, so each row is found through it rather than
    // through width * 4.
    const int stride = cairo_image_surface_get_stride(s.surface_);
    for (int y = 0; y < image.height; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        for (int x = 0; x < image.width; ++x) {
            const std::uint8_t* p = &image.rgba[(static_cast<std::size_t>(y) * image.width + x) * 4];
            const std::uint32_t a = p[3];
            // Adding 127 rounds to the nearest value: colour 200 at alpha 128 gives (25600 + 127)
            // / 255 = 100. No channel can exceed alpha, as premultiplied pixels require.
            const auto pre = [a](std::uint32_t c) { return (c * a + 127) / 255; };
            row[x] = (a << 24) | (pre(p[0]) << 16) | (pre(p[1]) << 8) | pre(p[2]);
        }
    }
    // Cairo must be told that the pixels were changed behind its back, or it may go on using
    // cached contents.
    cairo_surface_mark_dirty(s.surface_);
    return s;
}

Surface::~Surface() {
    if (surface_) cairo_surface_destroy(surface_);
}

// The source is left with a null pointer, so its destructor releases nothing and its width() and
// height() return 0.
Surface::Surface(Surface&& other) noexcept : surface_(other.surface_) {
    other.surface_ = nullptr;
}

Surface& Surface::operator=(Surface&& other) noexcept {
    // Without the self-check, moving a surface onto itself would destroy the very surface it is
    // about to keep.
    if (this != &other) {
        if (surface_) cairo_surface_destroy(surface_);
        surface_ = other.surface_;
        other.surface_ = nullptr;
    }
    return *this;
}

int Surface::width() const {
    return surface_ ? cairo_image_surface_get_width(surface_) : 0;
}
int Surface::height() const {
    return surface_ ? cairo_image_surface_get_height(surface_) : 0;
}

// A deep copy: the new surface has its own pixels, so later drawing on either one does not show in
// the other.
Surface Surface::clone() const {
    Surface copy(width(), height());
    cairo_t* cr = cairo_create(copy.surface_);
    // SOURCE replaces the target pixels, alpha included, instead of blending over them.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, surface_, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(copy.surface_);
    return copy;
}

// Returns straight-alpha RGBA with tightly packed rows, the form encodePng expects. A Surface that
// holds nothing gives an Image without pixels, which encodePng refuses.
Image Surface::toImage() const {
    Image image;
    if (!surface_) return image;
    // Pending drawing has to reach the pixel buffer before it is read directly.
    cairo_surface_flush(surface_);
    image.width = width();
    image.height = height();
    image.rgba.resize(static_cast<std::size_t>(image.width) * image.height * 4);
    const unsigned char* data = cairo_image_surface_get_data(surface_);
    const int stride = cairo_image_surface_get_stride(surface_);
    for (int y = 0; y < image.height; ++y) {
        const auto* row =
            reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        for (int x = 0; x < image.width; ++x) {
            const std::uint32_t px = row[x];
            const std::uint32_t a = px >> 24;
            std::uint8_t* out = &image.rgba[(static_cast<std::size_t>(y) * image.width + x) * 4];
            // Undoes the premultiplication with rounding. Precision is lost at low alpha: colour
            // 200 at alpha 128 was stored as 100 and comes back as (25500 + 64) / 128 = 199. Alpha
            // 0 would divide by zero and holds no colour, so it yields 0; the cap at 255 covers a
            // channel larger than its alpha.
            const auto unpre = [a](std::uint32_t c) {
                return static_cast<std::uint8_t>(
                    a == 0 ? 0 : std::min<std::uint32_t>(255, (c * 255 + a / 2) / a));
            };
            out[0] = unpre((px >> 16) & 0xff);
            out[1] = unpre((px >> 8) & 0xff);
            out[2] = unpre(px & 0xff);
            out[3] = static_cast<std::uint8_t>(a);
        }
    }
    return image;
}

// Keeps a reference to the target, so the Surface must outlive the Canvas.
Canvas::Canvas(Surface& target) : target_(target), cr_(cairo_create(target.get())) {}

Canvas::~Canvas() {
    // The context goes first, then the flush makes the finished drawing visible to code that reads
    // the pixels directly.
    cairo_destroy(cr_);
    cairo_surface_flush(target_.get());
}

// ---------------------------------------------------------------- helpers

std::string plistRect(int x, int y, int w, int h) {
    // The nested-brace text form of a rectangle: x 1, y 2, width 30, height 40 becomes
    // {{1,2},{30,40}}.
    return "{{" + std::to_string(x) + "," + std::to_string(y) + "},{" + std::to_string(w) + "," +
           std::to_string(h) + "}}";
}

std::string plistSize(int w, int h) {
    return "{" + std::to_string(w) + "," + std::to_string(h) + "}";
}

// Calls fn once for each index below count and returns when all calls are done. Order is not fixed
// and calls overlap, so fn must not touch shared state without a lock. After an exception the
// remaining indices may be skipped.
void parallelFor(std::size_t count, const std::function<void(std::size_t)>& fn) {
    // hardware_concurrency may return 0 when the number is unknown, hence the floor of 1. There
    // are never more threads than items, and a count of 0 falls into the plain loop below, which
    // does nothing.
    const std::size_t workers =
        std::min<std::size_t>(count, std::max(1u, std::thread::hardware_concurrency()));
    if (workers <= 1) {
        for (std::size_t i = 0; i < count; ++i) fn(i);
        return;
    }
    std::atomic<std::size_t> next{0};
    std::exception_ptr failure;
    std::mutex failureMutex;
    std::vector<std::thread> threads;
    threads.reserve(workers);
    for (std::size_t t = 0; t < workers; ++t) {
        threads.emplace_back([&] {
            // The shared counter hands each index to exactly one worker, so slow items do not hold
            // up a fixed share of the others.
            for (std::size_t i = next++; i < count; i = next++) {
                try {
                    fn(i);
                } catch (...) {
                    // An exception leaving a thread's function would end the program, so it is
                    // kept here and rethrown on the calling thread. Only the first is kept; calls
                    // already running in other workers still finish.
                    const std::lock_guard lock(failureMutex);
                    if (!failure) failure = std::current_exception();
                    next = count;  // stop handing out work
                }
            }
        });
    }
    // All threads must be joined before failure is read and before the locals they captured by
    // reference go away.
    for (std::thread& t : threads) t.join();
    if (failure) std::rethrow_exception(failure);
}

// ---------------------------------------------------------------- Pack

Pack::Pack(std::filesystem::path root, const Manifest& manifest)
    : root_(std::move(root)), manifest_(manifest) {
    std::filesystem::create_directories(root_);
}

void Pack::setScope(std::function<bool(const std::string&)> inScope) {
    inScope_ = std::move(inScope);
}

// Paths are relative to the root and use forward slashes. Two dots are refused anywhere, even
// inside a name such as "a..b.png". Missing folders are created, so callers need not prepare any.
void Pack::ensureParent(const std::string& path) const {
    if (path.empty() || path.front() == '/' || path.find("..") != std::string::npos ||
        path.find('\\') != std::string::npos)
        throw std::invalid_argument("not a pack-relative path: \"" + path + "\"");
    std::filesystem::create_directories(fullPath(path).parent_path());
}

// Claims the path under the lock, so if two threads write the same name exactly one succeeds.
// writeBytes calls this before opening the file, which means the losing writer throws without
// truncating the winner's output.
void Pack::recordWrite(const std::string& path) {
    const std::lock_guard lock(mutex_);
    if (!written_.insert(path).second)
        throw std::logic_error("\"" + path + "\" written twice; every file must have one author");
    ++report_.filesWritten;
}

// Tells whether this Pack has claimed the path, not whether the file exists: leftovers of an
// earlier run do not count.
bool Pack::produced(const std::string& path) const {
    const std::lock_guard lock(mutex_);
    return written_.count(path) != 0;
}

void Pack::writeBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    ensureParent(path);
    recordWrite(path);
    std::ofstream out(fullPath(path), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + fullPath(path).string());
}

void Pack::writeText(const std::string& path, std::string_view text) {
    writeBytes(path, std::vector<std::uint8_t>(text.begin(), text.end()));
}

void Pack::writePng(const std::string& path, const Image& picture) {
    if (!endsWith(path, ".png")) throw std::invalid_argument("a PNG picture needs a .png name: " + path);
    writeBytes(path, encodePng(picture));
}

// Goes through toImage because PNG stores straight alpha while the surface holds premultiplied
// colour.
void Pack::writePng(const std::string& path, const Surface& picture) {
    writePng(path, picture.toImage());
}

void Pack::addSheet(const std::string& plistPath, std::vector<Frame> frames) {
    // The picture's name comes from the manifest when it gives one; otherwise it is the plist's
    // name with a .png extension.
    const SheetEntry* entry = manifest_.sheet(plistPath);
    addSheet(plistPath, entry && !entry->png.empty() ? entry->png : withExtension(plistPath, ".png"),
             std::move(frames));
}

namespace {

struct PixelBounds {
    int x = 0, y = 0, w = 0, h = 0;
};

// The bounds of the pixels with any alpha, grown by `margin` and kept inside
// the picture; one transparent pixel for a frame that shows nothing.
PixelBounds visibleBounds(const Surface& picture, int margin) {
    cairo_surface_flush(picture.get());
    const unsigned char* data = cairo_image_surface_get_data(picture.get());
    const int stride = cairo_image_surface_get_stride(picture.get());
    const int w = picture.width(), h = picture.height();
    // Start with inverted bounds so that the first visible pixel sets every side. right stays -1
    // if there is none, which is the test for an empty frame below.
    int left = w, top = h, right = -1, bottom = -1;
    for (int y = 0; y < h; ++y) {
        const auto* row =
            reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        for (int x = 0; x < w; ++x) {
            if ((row[x] >> 24) == 0) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            // Rows are visited from top to bottom, so the latest row with a visible pixel is
            // always the lowest.
            bottom = y;
        }
    }
    if (right < 0) return {0, 0, std::min(w, 1), std::min(h, 1)};
    left = std::max(0, left - margin);
    top = std::max(0, top - margin);
    right = std::min(w - 1, right + margin);
    bottom = std::min(h - 1, bottom + margin);
    // The edges are inclusive, hence the + 1. In a picture 10 wide with visible columns 3 to 6, a
    // margin of 1 gives columns 2 to 7, so x is 2 and w is 6.
    return {left, top, right - left + 1, bottom - top + 1};
}

// A plist number: integral values without a fraction, halves as ".5".
std::string halfUnits(int twice) {
    std::string whole = std::to_string(twice / 2);
    if (twice % 2 == 0) return whole;
    // Integer division drops the sign when the whole part is 0, so it is put back by hand: -1
    // becomes "-0.5", while -3 already has "-1" and becomes "-1.5".
    return (twice < 0 && twice / 2 == 0 ? "-" : "") + whole + ".5";
}

}  // namespace

// Packs the frames into one picture and writes it with a plist describing where each one went.
// Everything is checked before anything is written: a frame without a picture, a repeated name or
// two different directories throws.
void Pack::addSheet(const std::string& plistPath, const std::string& pngPath, std::vector<Frame> frames,
                    FrameTrim trim) {
    // The plist stores only the picture's file name, so a picture in another directory could not
    // be found from it.
    if (directoryOf(plistPath) != directoryOf(pngPath))
        throw std::invalid_argument("sheet " + plistPath + " and its picture " + pngPath +
                                    " must share a directory");
    std::set<std::string> names;
    for (const Frame& f : frames) {
        if (!f.image) throw std::invalid_argument("frame " + f.name + " of " + plistPath + " has no picture");
        if (!names.insert(f.name).second)
            throw std::invalid_argument("frame " + f.name + " appears twice in " + plistPath);
    }
    // Frames the manifest promises for this sheet but nobody drew.
    if (const SheetEntry* entry = manifest_.sheet(plistPath)) {
        for (const PictureEntry& listed : entry->frames) {
            if (names.count(listed.path)) continue;
            const int w = listed.width > 0 ? listed.width : kDefaultStandInSize;
            const int h = listed.height > 0 ? listed.height : kDefaultStandInSize;
            frames.push_back({listed.path, labelledPicture(w, h, listed.path)});
            names.insert(listed.path);
            noteFallback(plistPath + ": " + listed.path, &PackReport::fallbackFrames);
        }
    }
    // Name order makes the layout independent of the order frames were drawn in.
    std::sort(frames.begin(), frames.end(), [](const Frame& a, const Frame& b) { return a.name < b.name; });

    // kept, sizes and the layout's positions all use the same index as frames, so frames must not
    // be reordered or extended from here on.
    std::vector<PixelBounds> kept;
    kept.reserve(frames.size());
    // The margin of 1 keeps a rim of transparent pixels round the visible part wherever the source
    // picture has room for one.
    for (const Frame& f : frames)
        kept.push_back(trim == FrameTrim::Trimmed ? visibleBounds(f.image, 1)
                                                  : PixelBounds{0, 0, f.image.width(), f.image.height()});
    std::vector<PackInput> sizes;
    sizes.reserve(frames.size());
    for (const PixelBounds& b : kept) sizes.push_back({b.w, b.h});
    const PackLayout layout = packSheet(sizes, kSheetPadding);

    Surface sheet(layout.width, layout.height);
    {
        Canvas canvas(sheet);
        cairo_set_operator(canvas, CAIRO_OPERATOR_SOURCE);
        for (std::size_t i = 0; i < frames.size(); ++i) {
            const PixelBounds& b = kept[i];
            // Shift the source so that the first kept pixel lands on the frame's place: with b.x =
            // 5 and a place at x = 40, the picture's origin goes to 35. The rectangle then stops
            // the trimmed-off parts from overwriting neighbouring frames.
            cairo_set_source_surface(canvas, frames[i].image.get(), layout.x[i] - b.x, layout.y[i] - b.y);
            cairo_rectangle(canvas, layout.x[i], layout.y[i], b.w, b.h);
            cairo_fill(canvas);
        }
    }

    Plist plist;
    const pugi::xml_node frameDicts = Plist::addDict(plist.top(), "frames");
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const int w = frames[i].image.width(), h = frames[i].image.height();
        const PixelBounds& b = kept[i];
        const pugi::xml_node frame = Plist::addDict(frameDicts, frames[i].name);
        Plist::addString(frame, "frame", plistRect(layout.x[i], layout.y[i], b.w, b.h));
        // The kept part's centre from the picture's centre, y up.
        Plist::addString(frame, "offset",
                         "{" + halfUnits(2 * b.x + b.w - w) + "," + halfUnits(h - 2 * b.y - b.h) + "}");
        Plist::addBool(frame, "rotated", false);
        Plist::addString(frame, "sourceColorRect", plistRect(b.x, b.y, b.w, b.h));
        Plist::addString(frame, "sourceSize", plistSize(w, h));
    }
    const pugi::xml_node metadata = Plist::addDict(plist.top(), "metadata");
    Plist::addInteger(metadata, "format", 2);
    Plist::addString(metadata, "size", plistSize(layout.width, layout.height));
    Plist::addString(metadata, "textureFileName", fileNameOf(pngPath));

    writePng(pngPath, sheet);
    writeText(plistPath, plist.text());
    // Recorded only after both files are written. writeFallbackExport picks its picture from this
    // set and finish checks exports against it.
    const std::lock_guard lock(mutex_);
    sheetFrames_[plistPath] = std::move(names);
}

// Routes a picture by name: a stand-alone manifest picture is written at once, and a frame is
// queued for every sheet that lists it. One name may be both. A name the manifest does not know
// throws, so a misspelt one cannot vanish silently.
void Pack::addPicture(const std::string& name, const Surface& picture) {
    bool placed = false;
    if (manifest_.picture(name)) {
        writePng(name, picture);
        placed = true;
    }
    for (const SheetEntry& sheet : manifest_.sheets) {
        const bool listed = std::any_of(sheet.frames.begin(), sheet.frames.end(),
                                        [&](const PictureEntry& f) { return f.path == name; });
        if (!listed) continue;
        // Each sheet gets its own copy because a Frame owns its surface and the caller keeps the
        // original. The copy is made before locking, so other threads do not wait for it.
        Frame frame{name, picture.clone()};
        const std::lock_guard lock(mutex_);
        pendingFrames_[sheet.plist].push_back(std::move(frame));
        placed = true;
    }
    if (!placed) throw std::invalid_argument("the manifest has no picture or frame named \"" + name + "\"");
}

void Pack::flushSheets() {
    std::map<std::string, std::vector<Frame>> pending;
    {
        const std::lock_guard lock(mutex_);
        // Take the queue out and release the lock first, since addSheet locks the same mutex
        // itself.
        pending.swap(pendingFrames_);
    }
    for (auto& [plist, frames] : pending) addSheet(plist, std::move(frames));
}

// Fits the given armatures to the manifest, validates them and writes them as JSON. The checks on
// bones, tracks and displays all run before the file is written, so a bad armature leaves no
// partial export behind.
void Pack::writeArmature(const std::string& exportPath, const ArmatureExport& data) {
    if (!endsWith(exportPath, ".ExportJson"))
        throw std::invalid_argument("an armature export needs an .ExportJson name: " + exportPath);
    std::vector<ArmatureDef> armatures = data.armatures;
    std::vector<std::string> sheets = data.sheets;
    const ExportEntry* entry = manifest_.exportEntry(exportPath);
    const std::string dir = directoryOf(exportPath);
    // Only when the caller names no sheets are the manifest's used. Those in the export's own
    // directory lose that prefix: with dir "ui/cat/", "ui/cat/a.plist" becomes "a.plist". Others
    // keep their full path.
    if (sheets.empty() && entry)
        for (const std::string& plist : entry->sheets)
            sheets.push_back(plist.compare(0, dir.size(), dir) == 0 ? plist.substr(dir.size()) : plist);

    // The manifest decides every movement's length and loop flag: the game's
    // timings and its waits for completion are built on them.
    if (entry) {
        for (const ArmatureEntry& listed : entry->armatures) {
            auto def = std::find_if(armatures.begin(), armatures.end(),
                                    [&](const ArmatureDef& a) { return a.name == listed.name; });
            if (def == armatures.end()) {
                // Added without bones or movements; the loop below then gives it each listed
                // movement with no tracks. Armatures and movements the manifest does not list are
                // kept as they came.
                armatures.push_back({listed.name, {}, {}});
                def = std::prev(armatures.end());
                noteFallback(exportPath + ": armature " + listed.name, &PackReport::fallbackMovements);
            }
            for (const MovementEntry& want : listed.movements) {
                auto mv = std::find_if(def->movements.begin(), def->movements.end(),
                                       [&](const MovementDef& m) { return m.name == want.name; });
                if (mv == def->movements.end()) {
                    def->movements.push_back({want.name, want.frames, want.loop, {}});
                    noteFallback(exportPath + ": " + listed.name + "/" + want.name + " (still)",
                                 &PackReport::fallbackMovements);
                } else if (mv->frames != want.frames || mv->loop != want.loop) {
                    warn(exportPath + " " + listed.name + "/" + want.name + " made " +
                         std::to_string(want.frames) + " frames" + (want.loop ? " looping" : " once") +
                         " as the manifest says (was " + std::to_string(mv->frames) +
                         (mv->loop ? " looping" : " once") + ")");
                    // Only the length and the flag change. Keyframes keep their frame numbers: a
                    // 24-frame movement made 30 frames long still has its last key where it was.
                    mv->frames = want.frames;
                    mv->loop = want.loop;
                    noteFallback(exportPath + ": " + listed.name + "/" + want.name + " (corrected)",
                                 &PackReport::fallbackMovements);
                }
            }
        }
    }

    // ordered_json keeps keys in insertion order, so the same input gives the same text.
    nlohmann::ordered_json doc;
    doc["format"] = "purrlux-armature";
    doc["version"] = 1;
    doc["sheets"] = sheets;
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    std::set<std::string> displays;
    for (const ArmatureDef& a : armatures) {
        checkBones(exportPath, a);
        nlohmann::ordered_json arm;
        arm["name"] = a.name;
        nlohmann::ordered_json bones = nlohmann::ordered_json::array();
        for (const BoneDef& b : a.bones) {
            bones.push_back({{"name", b.name},
                             {"parent", b.parent},
                             {"z", b.z},
                             {"displays", b.displays},
                             {"x", number(b.x)},
                             {"y", number(b.y)},
                             {"rotation", number(b.rotation)},
                             {"scaleX", number(b.scaleX)},
                             {"scaleY", number(b.scaleY)}});
            // Collect the picture names of all bones in the export; finish later checks that one
            // of its sheets holds each.
            displays.insert(b.displays.begin(), b.displays.end());
        }
        arm["bones"] = std::move(bones);
        nlohmann::ordered_json movements = nlohmann::ordered_json::array();
        for (const MovementDef& m : a.movements) {
            nlohmann::ordered_json tracks = nlohmann::ordered_json::object();
            for (const auto& [bone, keys] : m.tracks) {
                const std::string where = exportPath + ": " + a.name + "/" + m.name + ", bone " + bone;
                // clang 14 cannot capture a structured binding in a lambda.
                const std::string& boneName = bone;
                const auto boneDef = std::find_if(a.bones.begin(), a.bones.end(),
                                                  [&](const BoneDef& b) { return b.name == boneName; });
                if (boneDef == a.bones.end()) throw std::invalid_argument(where + ": no bone of that name");
                const int shown = static_cast<int>(boneDef->displays.size());
                std::vector<KeyframeDef> sorted = keys;
                // Stability matters here: keys at the same frame stay in the order given, which is
                // what lets the loop below keep the later one.
                std::stable_sort(
                    sorted.begin(), sorted.end(),
                    [](const KeyframeDef& x, const KeyframeDef& y) { return x.frame < y.frame; });
                // Two keyframes at one frame: the one given last wins (the engine
                // refuses duplicates).
                for (std::size_t k = 1; k < sorted.size();) {
                    // Keys at 0, 10 (A), 10 (B), 20: at k = 2 the frames match and index 1 (A) is
                    // erased. k does not advance, because the next key has moved into its place,
                    // so a run of three or more also shrinks to its last key.
                    if (sorted[k].frame != sorted[k - 1].frame) {
                        ++k;
                        continue;
                    }
                    warn(where + ": two keyframes at frame " + std::to_string(sorted[k].frame) +
                         "; the later one is kept");
                    sorted.erase(sorted.begin() + static_cast<std::ptrdiff_t>(k) - 1);
                }
                for (KeyframeDef& key : sorted) {
                    // A bone without pictures shows nothing whatever its display says;
                    // the export spells that -1.
                    if (shown == 0) key.display = -1;
                    // A display is an index into the bone's list of pictures, with -1 for none: a
                    // bone with two pictures accepts -1, 0 and 1.
                    if (key.display < -1 || key.display >= shown)
                        throw std::invalid_argument(where + ": display " + std::to_string(key.display) +
                                                    " but the bone has " + std::to_string(shown) +
                                                    " picture(s)");
                }
                nlohmann::ordered_json track = nlohmann::ordered_json::array();
                for (const KeyframeDef& k : sorted)
                    track.push_back({{"frame", k.frame},
                                     {"x", number(k.x)},
                                     {"y", number(k.y)},
                                     {"rotation", number(k.rotation)},
                                     {"scaleX", number(k.scaleX)},
                                     {"scaleY", number(k.scaleY)},
                                     {"opacity", number(k.opacity)},
                                     {"display", k.display}});
                tracks[bone] = std::move(track);
            }
            movements.push_back(
                {{"name", m.name}, {"frames", m.frames}, {"loop", m.loop}, {"tracks", tracks}});
        }
        arm["movements"] = std::move(movements);
        list.push_back(std::move(arm));
    }
    doc["armatures"] = std::move(list);
    writeText(exportPath, doc.dump(1) + "\n");
    const std::lock_guard lock(mutex_);
    exportDisplays_[exportPath] = std::move(displays);
}

// The pointer to member picks which counter of the report goes up, so count and text entry change
// together under one lock.
void Pack::noteFallback(const std::string& what, std::size_t PackReport::*counter) {
    const std::lock_guard lock(mutex_);
    ++(report_.*counter);
    report_.fallbackEntries.push_back(what);
}

Surface Pack::labelledPicture(int width, int height, const std::string& label) {
    Surface s(width, height);
    Canvas cr(s);
    // Read back from the surface, not from the parameters, because the constructor raises sizes
    // below 1.
    const double w = s.width(), h = s.height();
    const double radius = std::min(w, h) * 0.12;
    // Four quarter circles, clockwise from the top right; cairo joins each to the next with a
    // straight edge, and closing the path adds the last one.
    cairo_new_sub_path(cr);
    cairo_arc(cr, w - radius, radius, radius, -M_PI / 2, 0);
    cairo_arc(cr, w - radius, h - radius, radius, 0, M_PI / 2);
    cairo_arc(cr, radius, h - radius, radius, M_PI / 2, M_PI);
    cairo_arc(cr, radius, radius, radius, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
    cairo_set_source_rgba(cr, 0.55, 0.58, 0.62, 0.85);
    // Keeps the path, so the outline below follows the same shape.
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, std::max(1.0, std::min(w, h) * 0.03));
    cairo_set_source_rgba(cr, 0.25, 0.27, 0.30, 1);
    cairo_stroke(cr);
    // The file name, shrunk to fit, so a stand-in on screen says what is missing.
    cairo_select_font_face(cr, "Liberation Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    // Starts at 30% of the height but at most 24, then shrinks by 15% a step until the text fits
    // 90% of the width. The loop also ends at size 4 or below, so it finishes for a name of any
    // length, though a very long one may still run over the edges.
    double size = std::min(h * 0.3, 24.0);
    cairo_text_extents_t ext;
    for (;;) {
        cairo_set_font_size(cr, size);
        cairo_text_extents(cr, label.c_str(), &ext);
        if (ext.width <= w * 0.9 || size <= 4) break;
        size *= 0.85;
    }
    // Cairo places text by its origin on the baseline, so the bearings are subtracted to centre
    // the visible letters themselves.
    cairo_move_to(cr, (w - ext.width) / 2 - ext.x_bearing, (h - ext.height) / 2 - ext.y_bearing);
    cairo_set_source_rgba(cr, 1, 1, 1, 1);
    cairo_show_text(cr, label.c_str());
    return s;
}

void Pack::writeFallbackFile(const std::string& path) {
    if (endsWith(path, ".png")) {
        // A particle's texture need not be listed as a picture; the lookup then finds nothing and
        // the default size is used.
        const PictureEntry* entry = manifest_.picture(path);
        const int w = entry && entry->width > 0 ? entry->width : kDefaultStandInSize;
        const int h = entry && entry->height > 0 ? entry->height : kDefaultStandInSize;
        writePng(path, labelledPicture(w, h, fileNameOf(path)));
    } else {
        // Only pictures can be faked. Anything else ends the run here instead of producing a file
        // with made-up contents.
        throw std::runtime_error("no stand-in for \"" + path + "\": its step did not write it");
    }
    noteFallback(path, &PackReport::fallbackFiles);
}

void Pack::writeFallbackSheet(const SheetEntry& sheet) {
    // Every listed frame, plus one extra that gives a stand-in armature
    // something to show even when the manifest lists no frames for its sheet.
    std::vector<Frame> frames;
    // Because every listed frame is drawn here, addSheet finds none missing, and the whole sheet
    // counts as one fallback file instead of one fallback frame per entry.
    for (const PictureEntry& listed : sheet.frames)
        frames.push_back(
            {listed.path,
             labelledPicture(listed.width > 0 ? listed.width : kDefaultStandInSize,
                             listed.height > 0 ? listed.height : kDefaultStandInSize, listed.path)});
    // "ui/cat.plist" gives the stem "cat" and the extra frame "cat_standin.png".
    const std::string stem = fileNameOf(withExtension(sheet.plist, ""));
    frames.push_back({stem + "_standin.png", labelledPicture(96, 96, stem)});
    noteFallback(sheet.plist, &PackReport::fallbackFiles);
    addSheet(sheet.plist, sheet.png.empty() ? withExtension(sheet.plist, ".png") : sheet.png,
             std::move(frames));
}

void Pack::writeFallbackExport(const ExportEntry& entry) {
    // Take the first frame, in name order, of the first sheet that has any. This relies on the
    // sheets being finished already; with none found, the body bone gets no picture and shows
    // nothing.
    std::string display;
    {
        // The lock ends with this block because noteFallback and writeArmature below take it
        // again.
        const std::lock_guard lock(mutex_);
        for (const std::string& plist : entry.sheets) {
            const auto it = sheetFrames_.find(plist);
            if (it != sheetFrames_.end() && !it->second.empty()) {
                display = *it->second.begin();
                break;
            }
        }
    }
    // data.sheets stays empty, so writeArmature fills in the manifest's sheets. Names, lengths and
    // loop flags are copied from the entry, so it has nothing to correct.
    ArmatureExport data;
    for (const ArmatureEntry& listed : entry.armatures) {
        ArmatureDef def;
        def.name = listed.name;
        BoneDef body;
        body.name = "body";
        if (!display.empty()) body.displays.push_back(display);
        def.bones.push_back(body);
        for (const MovementEntry& m : listed.movements) {
            // A gentle breath, so a stand-in visibly plays.
            MovementDef mv{m.name, m.frames, m.loop, {}};
            KeyframeDef rest, mid;
            // For 30 frames the body is 5% larger at frame 15 and back at rest at frame 30. The
            // floor of 1 keeps the middle key off frame 0 in a one-frame movement, where it meets
            // the end key and writeArmature keeps the later one.
            mid.frame = std::max(1, m.frames / 2);
            mid.scaleX = mid.scaleY = 1.05f;
            // Copied from the first key, so the last pose equals the first and a looping movement
            // repeats without a jump.
            KeyframeDef end = rest;
            end.frame = m.frames;
            mv.tracks["body"] = {rest, mid, end};
            def.movements.push_back(std::move(mv));
        }
        data.armatures.push_back(std::move(def));
    }
    noteFallback(entry.path, &PackReport::fallbackFiles);
    writeArmature(entry.path, data);
}

PackReport Pack::finish() {
    const auto inScope = [this](const std::string& path) { return !inScope_ || inScope_(path); };

    flushSheets();
    // Stand-ins, sheets before exports (a stand-in export shows a frame of
    // its sheet). Each is its own file, so they are drawn in parallel.
    std::vector<const SheetEntry*> sheets;
    for (const SheetEntry& sheet : manifest_.sheets)
        if (inScope(sheet.plist) && !produced(sheet.plist)) sheets.push_back(&sheet);
    parallelFor(sheets.size(), [&](std::size_t i) { writeFallbackSheet(*sheets[i]); });

    std::vector<std::function<void()>> rest;
    for (const ExportEntry& entry : manifest_.exports)
        if (inScope(entry.path) && !produced(entry.path))
            rest.push_back([this, &entry] { writeFallbackExport(entry); });
    // A set, because a particle's texture may also be listed as a picture or shared by several
    // particles, and writing one path twice throws.
    std::set<std::string> pictures;
    for (const PictureEntry& picture : manifest_.pictures)
        if (inScope(picture.path) && !produced(picture.path)) pictures.insert(picture.path);
    for (const ParticleEntry& particle : manifest_.particles)
        if (!particle.texture.empty() && inScope(particle.texture) && !produced(particle.texture))
            pictures.insert(particle.texture);
    for (const std::string& path : pictures) rest.push_back([this, path] { writeFallbackFile(path); });
    parallelFor(rest.size(), [&](std::size_t i) { rest[i](); });

    // The manifest check: every file on disk, every displayed frame in a sheet.
    PackReport report;
    {
        // Problems are added to this copy, so the stored report keeps only the counts and the
        // fallback entries.
        const std::lock_guard lock(mutex_);
        report = report_;
    }
    for (const std::string& path : manifest_.allFiles())
        if (inScope(path) && !std::filesystem::is_regular_file(fullPath(path)))
            report.problems.push_back("missing: " + path);
    const std::lock_guard lock(mutex_);
    for (const ExportEntry& entry : manifest_.exports) {
        const auto displays = exportDisplays_.find(entry.path);
        // An export this Pack did not write has no recorded displays and is skipped; its absence
        // is a matter for the file check above.
        if (displays == exportDisplays_.end()) continue;
        for (const std::string& name : displays->second) {
            const bool found =
                std::any_of(entry.sheets.begin(), entry.sheets.end(), [&](const std::string& plist) {
                    const auto frames = sheetFrames_.find(plist);
                    return frames != sheetFrames_.end() && frames->second.count(name);
                });
            if (!found)
                report.problems.push_back(entry.path + " shows frame " + name +
                                          " that none of its sheets has");
        }
    }
    // Worker threads add entries in whatever order they finish, so sorting makes the report the
    // same from run to run.
    std::sort(report.fallbackEntries.begin(), report.fallbackEntries.end());
    return report;
}

}  // namespace bake
