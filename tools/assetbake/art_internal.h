// How the art files fit together. bakeArt (art_main.cpp) walks the manifest
// and asks a registry of drawers for every picture and sheet frame by name;
// armature exports have builders that draw their sheet and write the export.
// Each art_*.cpp adds its drawers to the registry.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "art_common.h"
#include "manifest.h"
#include "pack.h"

namespace bake::art {

// Draws one picture at the size the manifest asks for (0 = the drawer's own size).
using PictureDrawer = std::function<Surface(int width, int height)>;

// Writes one armature export: draws its frames, packs its sheet(s) and
// writes the export through the pack.
using ExportBuilder = std::function<void(Pack& pack, const ExportEntry& entry)>;

struct Registry {
    // The manifest being baked (drawers that show cats use its catalogue).
    const Manifest* manifest = nullptr;

    // Keyed by the name the game asks for: a frame name ("btn_gacha_on.png")
    // or a pack path ("bg/bg03.png"). A picture file is looked up by its path
    // first, then by its file name, so one drawer serves both forms.
    std::map<std::string, PictureDrawer> pictures;
    std::map<std::string, ExportBuilder> exports;  // by export path

    void picture(const std::string& name, PictureDrawer drawer) { pictures[name] = std::move(drawer); }
    void exportBuilder(const std::string& path, ExportBuilder builder) { exports[path] = std::move(builder); }
};

void registerUi(Registry& registry);           // art_ui.cpp: buttons, windows, marks, frames
void registerIcons(Registry& registry);        // art_icons.cpp: facility, item and achievement icons
void registerBackgrounds(Registry& registry);  // art_backgrounds.cpp
void registerBoards(Registry& registry);       // art_boards.cpp: tutorial, help and info boards
void registerAnimations(Registry& registry);   // art_anims.cpp: the shared armatures
void registerBrand(Registry& registry);        // art_brand.cpp: logo, digit strip, draw headers

// The cats (art_cats.cpp): every cat's sheet and export, in parallel, and
// their collection pictures (frame name -> picture) for the collection sheet.
std::map<std::string, Surface> bakeCats(Pack& pack, const Manifest& manifest);

// One picture of a cat's parts: its frame name and its centre in cat space
// (y up, origin on the floor under the cat), at the scale it was drawn.
struct CatPart {
    std::string frame;
    Surface image;
    double cx = 0, cy = 0;
};
}  // namespace bake::art
namespace bake::art::cat {
struct Traits;
}
namespace bake::art {
// Every part picture of a cat with the given traits, drawn `scale` times its
// in-game size, by role ("head", "earL", "eyes0", "body", "tail", ...); frame
// names start with "n" + prefix + "_".
std::map<std::string, CatPart> catParts(const cat::Traits& traits, const std::string& prefix, double scale);

// A finished cat in its resting pose, for boards and the logo: `index` is the
// cat's catalogue index, the picture fits width x height (bottom-centred).
Surface catPortrait(const Manifest& manifest, int index, int width, int height);

// ---- shared glyphs (art_icons.cpp), drawn centred on the origin in a box
// about `size` wide ----
// The ten facilities, 0 = petting ... 9 = the electric planet.
void drawFacilityGlyph(cairo_t* cr, int facility, double size);
// A chick (the bonus chick of the main screen).
void drawChick(cairo_t* cr, double size);
// A capsule of the draw machine, top colour `top`.
void drawCapsule(cairo_t* cr, double size, Rgb top);
// A cat face (the collection's mark).
void drawCatFace(cairo_t* cr, double size, Rgb coat);
// A clock face.
void drawClock(cairo_t* cr, double size);
// A paw print.
void drawPawPrint(cairo_t* cr, double size, Rgb colour);

// The opaque top of a sub-screen, cut from its background (art_ui.cpp):
// `h` tall, drawn centred on screen y `centreY`, opaque down to picture row `edge`.
Surface drawSubCover(const Surface& background, int w, int h, double centreY, double edge);

// ---- armature building helpers (art_armature.cpp) ----

// A picture placed in armature space: `frame` is its sheet name, (x, y) the
// centre in the engine's y-up bone space.
struct Part {
    std::string frame;
    Surface image;
};

// Crops transparent margins. Returns the crop and where the crop's centre
// lies relative to the original picture's (ox, oy) point, in y-up units.
Surface cropToContent(const Surface& source, double ox, double oy, double& centreX, double& centreY,
                      int padding = 2);

// Keyframe helpers.
KeyframeDef key(int frame, float x = 0, float y = 0, float rotation = 0, float scaleX = 1, float scaleY = 1,
                float opacity = 255, int display = 0);
// A frame index scaled from a design length to the manifest's length.
int at(double fraction, int frames);

// The movement entries of one armature of an export, for its lengths and loops.
const ArmatureEntry* armatureEntry(const ExportEntry& entry, const std::string& name);
MovementDef movementFor(const ArmatureEntry* armature, const std::string& name, int defaultFrames = 60,
                        bool defaultLoop = false);

}  // namespace bake::art
