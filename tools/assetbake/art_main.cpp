// The art step: walks the manifest and draws every picture, sheet frame and
// armature it lists, through the drawers the art files register.
#include <cstdio>
#include <set>

#include "art.h"
#include "art_internal.h"

namespace bake {
namespace {

std::string fileNameOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

const art::PictureDrawer* findDrawer(const art::Registry& registry, const std::string& name) {
    auto it = registry.pictures.find(name);
    if (it == registry.pictures.end()) it = registry.pictures.find(fileNameOf(name));
    return it == registry.pictures.end() ? nullptr : &it->second;
}

// Sheets that belong to an armature export are drawn by its builder.
std::set<std::string> armatureSheets(const Manifest& manifest) {
    std::set<std::string> sheets;
    for (const ExportEntry& e : manifest.exports) sheets.insert(e.sheets.begin(), e.sheets.end());
    return sheets;
}

}  // namespace

void bakeArt(Pack& pack, const Manifest& manifest) {
    art::Registry registry;
    registry.manifest = &manifest;
    art::registerUi(registry);
    art::registerIcons(registry);
    art::registerBackgrounds(registry);
    art::registerBoards(registry);
    art::registerAnimations(registry);
    art::registerBrand(registry);

    std::map<std::string, Surface> collection = art::bakeCats(pack, manifest);

    // Plain sheets: every frame from its drawer (the collection sheet also
    // takes the cats' pictures). Frames nobody draws become stand-ins.
    const std::set<std::string> ofArmatures = armatureSheets(manifest);
    std::vector<const SheetEntry*> plainSheets;
    for (const SheetEntry& sheet : manifest.sheets)
        if (!ofArmatures.count(sheet.plist)) plainSheets.push_back(&sheet);
    parallelFor(plainSheets.size(), [&](std::size_t i) {
        const SheetEntry& sheet = *plainSheets[i];
        std::vector<Frame> frames;
        for (const PictureEntry& f : sheet.frames) {
            if (const art::PictureDrawer* draw = findDrawer(registry, f.path)) {
                frames.push_back({f.path, (*draw)(f.width, f.height)});
            } else if (sheet.plist == manifest.collectionSheet) {
                auto it = collection.find(f.path);
                if (it != collection.end()) frames.push_back({f.path, it->second.clone()});
            }
        }
        // Frames of plain sheets are drawn by sprites only, which honour a
        // trimmed frame's offset; armature sheets keep whole frames.
        pack.addSheet(sheet.plist, sheet.png, std::move(frames), Pack::FrameTrim::Trimmed);
    });

    // The shared armatures (the per-cat ones were written with their cats).
    std::vector<const ExportEntry*> exports;
    for (const ExportEntry& e : manifest.exports)
        if (e.cat < 0 && registry.exports.count(e.path)) exports.push_back(&e);
    parallelFor(exports.size(),
                [&](std::size_t i) { registry.exports.at(exports[i]->path)(pack, *exports[i]); });

    // Stand-alone pictures.
    std::vector<const PictureEntry*> pictures;
    for (const PictureEntry& p : manifest.pictures)
        if (findDrawer(registry, p.path)) pictures.push_back(&p);
    parallelFor(pictures.size(), [&](std::size_t i) {
        const PictureEntry& p = *pictures[i];
        pack.writePng(p.path, (*findDrawer(registry, p.path))(p.width, p.height));
    });

    std::size_t missing = 0;
    for (const PictureEntry& p : manifest.pictures) missing += findDrawer(registry, p.path) ? 0 : 1;
    for (const ExportEntry& e : manifest.exports)
        missing += (e.cat >= 0 || registry.exports.count(e.path)) ? 0 : 1;
    std::printf("assetbake: art drew %zu pictures and %zu shared armatures; %zu left to stand-ins\n",
                pictures.size(), exports.size(), missing);
}

}  // namespace bake
