// The shared armatures: the sleeping default cat, blush, lamp, cursor,
// button flash, thunder, chick, sparkles, kitten, big cat, the draw's
// capsule, bursts, birth glow and plinth, and the achievement popup.
//
// Lengths and loop flags come from the manifest; each movement is laid out
// in fractions of its length so the timing stays right when a length changes.
// A movement the game waits for never loops; it ends in a calm pose.
#include <cmath>
#include <numbers>

#include "art_cat.h"
#include "art_internal.h"

namespace bake::art {
namespace {

// Draws each armature's pictures with cairo, hangs them on named bones and lays out the keyframes
// that move those bones. A builder makes a Rig, adds pictures with frame or draw, and passes the
// returned names to bone as displays. It then asks movement for each MovementDef and fills its
// tracks, keyed by bone name, so a key has to match a bone exactly. Rig::write comes last, because
// it tidies the tracks and moves the pictures into the pack. Key positions are offsets from the
// bone's own place with y upwards, while y in the drawing code runs downwards. registerAnimations
// ties the builders to their export paths.
constexpr double kPi = std::numbers::pi;
// Cairo angles and std::cos take radians, while bone and keyframe rotations are in degrees; this
// bridges the two.
double rad(double d) {
    return d * kPi / 180.0;
}

// Strokes the current path and thereby uses it up, so a shape that also needs a fill has to be
// filled first with cairo_fill_preserve. Width, cap, join and colour stay set on the context
// afterwards.
void inkLine(cairo_t* cr, double lw = 3.5, Rgb c = pal::ink) {
    setColor(cr, c);
    cairo_set_line_width(cr, lw);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

// Moves the origin to the middle of the canvas, so drawings are laid out around 0,0 and a bone
// places the picture by its centre. A 76 x 44 canvas reaches from -38 to 38 and from -22 to 22;
// whatever goes beyond is cut off, outlines and glow included.
Surface centred(int w, int h, const std::function<void(cairo_t*)>& fn) {
    return paint(w, h, [&](cairo_t* cr) {
        cairo_translate(cr, w / 2.0, h / 2.0);
        fn(cr);
    });
}

using Track = std::vector<KeyframeDef>;

// A key holds a whole pose, not one channel. A rot key therefore also puts the offset back to 0,0,
// and mixing these helpers in one track resets whatever the helper does not take.
KeyframeDef rot(int f, float r) {
    return key(f, 0, 0, r);
}
KeyframeDef pos(int f, float x, float y) {
    return key(f, x, y);
}
// Opacity runs from 0 to 255. The bone stays at its own place and scale 1, so a single op(0, 0) is
// enough to hide it for a whole movement.
KeyframeDef op(int f, float o) {
    return key(f, 0, 0, 0, 1, 1, o);
}
// Picks which of the bone's displays is seen, by its index in the list given to Rig::bone. The big
// cat's mouth uses -1 to show none.
KeyframeDef show(int f, int d) {
    return key(f, 0, 0, 0, 1, 1, 255, d);
}
// One scale serves both axes, so squash and stretch need key with its separate x and y scales.
KeyframeDef full(int f, float x, float y, float r, float s, float o) {
    return key(f, x, y, r, s, s, o);
}

// Puts each track in frame order and leaves one key per frame. Fractions of a length can land on
// the same frame: the first heart of tere has two keys on frame 0, scale 0.3 and then 0.5, and the
// 0.5 one stays.
void tidy(MovementDef& m) {
    for (auto& [bone, track] : m.tracks) {
        // The sort has to be stable: keys of the same frame keep the order they were added in,
        // which is what lets the later one win below.
        std::stable_sort(track.begin(), track.end(),
                         [](const KeyframeDef& a, const KeyframeDef& b) { return a.frame < b.frame; });
        Track out;
        // After the sort equal frames are neighbours, so comparing with the last key kept finds
        // every duplicate.
        for (const KeyframeDef& k : track) {
            if (!out.empty() && out.back().frame == k.frame)
                out.back() = k;
            else
                out.push_back(k);
        }
        track = std::move(out);
    }
}

// Builds one armature: its frames (per sheet of the export), bones and movements.
class Rig {
public:
    // Looks up the manifest's entry for this armature by name, for movement to use later. At least
    // one sheet list is made even if the export names no sheet, so frame has somewhere to put a
    // picture; write goes by the export's own sheets and would not pack that list.
    Rig(const ExportEntry& entry, const std::string& name)
        : entry_(entry),
          listed_(armatureEntry(entry, name)),
          sheets_(std::max<std::size_t>(1, entry.sheets.size())) {
        def.name = name;
    }

    // Adds a picture to sheet `sheet` and returns its frame name.
    std::string frame(const std::string& name, Surface image, std::size_t sheet = 0) {
        // A sheet number past the end falls back to the last sheet. The capsule asks for sheet 1;
        // if its export listed a single sheet, those pictures would join sheet 0 instead of being
        // lost.
        sheets_[std::min(sheet, sheets_.size() - 1)].push_back({name, std::move(image)});
        return name;
    }

    // Draws a picture centred on the origin of a w x h canvas and adds it (see frame).
    std::string draw(const std::string& name, int w, int h, const std::function<void(cairo_t*)>& fn,
                     std::size_t sheet = 0) {
        return frame(name, centred(w, h, fn), sheet);
    }

    // Adds a bone whose x and y are relative to its parent; the root has an empty parent name. The
    // builders add a parent before its children. A bone without displays draws nothing and serves
    // as a joint. The returned reference points into def.bones, so use it before adding the next
    // bone, which may move the list.
    BoneDef& bone(const std::string& name, const std::string& parent, double x, double y, int z,
                  std::vector<std::string> displays = {}) {
        BoneDef b;
        b.name = name;
        b.parent = parent;
        b.x = static_cast<float>(x);
        b.y = static_cast<float>(y);
        b.z = z;
        b.displays = std::move(displays);
        def.bones.push_back(std::move(b));
        return def.bones.back();
    }

    // A movement with the manifest's length and loop flag.
    MovementDef& movement(const std::string& name, int fallbackFrames = 60, bool fallbackLoop = false) {
        // The reference returned points into def.movements, and the next call may move that list.
        // Finish all tracks of one movement before asking for another, as the builders here do.
        // Read the length from frames as well: the fallback passed in need not be the length that
        // comes back.
        def.movements.push_back(movementFor(listed_, name, fallbackFrames, fallbackLoop));
        return def.movements.back();
    }

    // Call once, as the last step: the pictures are moved out of sheets_, so a second call would
    // hand over emptied lists.
    void write(Pack& pack) {
        for (MovementDef& m : def.movements) tidy(m);
        // Sheets are matched by position: list i holds what the builder put on the export's i-th
        // sheet.
        for (std::size_t i = 0; i < entry_.sheets.size(); ++i)
            pack.addSheet(entry_.sheets[i], std::move(sheets_[i]));
        ArmatureExport data;
        data.armatures.push_back(def);
        pack.writeArmature(entry_.path, data);
    }

    // Open to the builders, so that one can adjust what a helper made; bigneko turns the root bone
    // this way.
    ArmatureDef def;

private:
    // Held by reference, so the export entry has to outlive the rig.
    const ExportEntry& entry_;
    const ArmatureEntry* listed_;
    // One list of pictures per sheet of the export, in the same order.
    std::vector<std::vector<Frame>> sheets_;
};

// ------------------------------------------------------------------ pictures

void glowDisc(cairo_t* cr, double r, Rgb inner, Rgb outer, double alpha) {
    // The opacity falls from alpha in the middle to 0 at radius r, so the disc has no visible
    // edge. Its canvas must still be wider than 2r.
    circlePath(cr, 0, 0, r);
    radial(cr, 0, 0, r, inner, outer, alpha, 0.0);
    cairo_fill(cr);
}

// Draws count thin triangles around the origin, each with its base at r0 and its tip at r1.
// halfWidth is an angle in radians on either side of the ray, so a larger r0 also makes the base
// wider. With count 14 the rays stand about 25.7 degrees apart, which is the angle a looped turn
// has to cover to come out even.
void rays(cairo_t* cr, int count, double r0, double r1, double halfWidth, Rgb c, double alpha) {
    for (int i = 0; i < count; ++i) {
        const double a = 2 * kPi * i / count;
        cairo_move_to(cr, std::cos(a - halfWidth) * r0, std::sin(a - halfWidth) * r0);
        cairo_line_to(cr, std::cos(a) * r1, std::sin(a) * r1);
        cairo_line_to(cr, std::cos(a + halfWidth) * r0, std::sin(a + halfWidth) * r0);
        cairo_close_path(cr);
    }
    // One gradient serves all the rays: full alpha at the base, nothing at the tip.
    cairo_pattern_t* p = cairo_pattern_create_radial(0, 0, r0, 0, 0, r1);
    cairo_pattern_add_color_stop_rgba(p, 0, c.r, c.g, c.b, alpha);
    cairo_pattern_add_color_stop_rgba(p, 1, c.r, c.g, c.b, 0);
    cairo_set_source(cr, p);
    // cairo_set_source keeps its own reference, so the pattern can be released here, before the
    // fill uses it.
    cairo_pattern_destroy(p);
    cairo_fill(cr);
}

// A soft glow, a coloured star and a smaller white star on top of it. The canvas side is 2.6 r
// because the glow alone is 2.4 r wide: for r 16 that is 41 px around a glow of 38.4.
Surface twinkle(double r, Rgb c) {
    const int s = static_cast<int>(r * 2.6);
    return centred(s, s, [&](cairo_t* cr) {
        glowDisc(cr, r * 1.2, pal::white, c, 0.7);
        twinklePath(cr, 0, 0, r, 0.18);
        setColor(cr, c);
        cairo_fill(cr);
        twinklePath(cr, 0, 0, r * 0.55, 0.18);
        setColor(cr, pal::white);
        cairo_fill(cr);
    });
}

// Canvas and outline follow the bolt's height. At h 44 the canvas is 30 x 48 and the outline 2; at
// h 90 the outline is about 4.1. The lower limit of 2 keeps the outline of a small bolt visible.
Surface boltPicture(double h, Rgb fill = pal::yellow) {
    const int w = static_cast<int>(h * 0.7), hh = static_cast<int>(h * 1.1);
    return centred(w, hh, [&](cairo_t* cr) {
        boltPath(cr, 0, 0, h);
        fillStroke(cr, fill, pal::ink, std::max(2.0, h / 22));
    });
}

// Three letters of size 30, 22 and 16 that shrink as they climb to the right; y runs downwards
// here, so -40 is the highest. One style is reused, and only its size changes between the calls.
Surface zzz() {
    return centred(90, 80, [](cairo_t* cr) {
        TextStyle s;
        s.size = 30;
        s.colour = hex(0x6a7fd8);
        s.outline = 3.5;
        s.outlineColour = pal::white;
        s.proportional = false;
        drawText(cr, "Z", -30, -6, s);
        s.size = 22;
        drawText(cr, "z", -2, -30, s);
        s.size = 16;
        drawText(cr, "z", 18, -40, s);
    });
}

// ------------------------------------------------------------------ the default sleeping cat

cat::Traits sleepyTraits() {
    // Starts from derived traits so that every field has a value, then fixes the pattern, the
    // colours and the collar and clears hat, face, held, back and wear. Fields not set here keep
    // what deriveTraits gave them.
    cat::Traits t = cat::deriveTraits(1000, "ネムねこ", false, 0);
    t.pattern = cat::Pattern::Tabby;
    t.base = hex(0xf7dca6);
    t.mark = hex(0xdca662);
    t.belly = t.paw = hex(0xfff6e6);
    t.iris = t.iris2 = hex(0xf2b33d);
    t.neck = {cat::Neck::Collar, pal::teal, pal::yellow};
    t.hat = {};
    t.face = {};
    t.held = {};
    t.back = {};
    t.wear = {};
    return t;
}

// Places a cat's parts on a rig like the per-cat armatures do, so the big
// cat and the sleeping cat move like every other cat. Returns nothing; bones
// are named as in the per-cat armatures.
void catBones(Rig& rig, std::map<std::string, CatPart>& parts, double scale, double rootX, double rootY) {
    // The picture is cloned because the map keeps its own. A missing role gives an empty name, but
    // only eyes1 and eyes2 can get that far: shadow and neck are checked with count first, and the
    // others pass through offset, which needs them present.
    auto pic = [&](const std::string& role) -> std::string {
        auto it = parts.find(role);
        if (it == parts.end()) return "";
        return rig.frame(it->second.frame, it->second.image.clone());
    };
    // Turns a part's centre into a position relative to its joint, both measured in the same cat
    // space. With the tail joint at 44.8, 36.8 a tail centred at 80, 60 would be placed at 35.2,
    // 23.2. parts.at throws if the role is missing.
    auto offset = [&](const std::string& role, double px, double py, double& x, double& y) {
        const CatPart& p = parts.at(role);
        x = p.cx - px;
        y = p.cy - py;
    };
    // The joints in cat space, multiplied by the scale. The parts must have been drawn at the same
    // scale, or the pictures drift off their joints. At scale 0.8 the neck is 76 above the floor
    // and the tail joint at 44.8, 36.8.
    const double neckY = 95 * scale, tailX = 56 * scale, tailY = 46 * scale;
    const double earLx = -84 * scale, earRx = 86 * scale, earY = 226 * scale;
    const double pawX = 52 * scale, pawY = 92 * scale;
    double x = 0, y = 0;
    rig.bone("root", "", rootX, rootY, 0);
    // The shadow hangs from the root and not from the body, so it stays flat on the floor when the
    // body breathes or squashes.
    if (parts.count("shadow")) {
        offset("shadow", 0, 0, x, y);
        rig.bone("shadow", "root", x, y, -25, {pic("shadow")});
    }
    // Bones without a picture are the ones that get moved; the pictures hang from them. A picture
    // turns about its own centre, so a tail turned directly would spin on the spot instead of
    // swinging from where it joins the body.
    rig.bone("body", "root", 0, 0, 0);
    rig.bone("tailJoint", "body", tailX, tailY, 0);
    offset("tail", tailX, tailY, x, y);
    rig.bone("tail", "tailJoint", x, y, -15, {pic("tail")});
    for (const char* leg : {"legL", "legR"}) {
        offset(leg, 0, 0, x, y);
        rig.bone(leg, "body", x, y, -5, {pic(leg)});
    }
    offset("body", 0, 0, x, y);
    rig.bone("bodyImage", "body", x, y, 0, {pic("body")});
    if (parts.count("neck")) {
        offset("neck", 0, 0, x, y);
        rig.bone("neck", "body", x, y, 2, {pic("neck")});
    }
    // The head turns about the neck, and its children are placed from there. That is why neckY is
    // taken off the height of each ear joint: at scale 0.8 it is 180.8 - 76 = 104.8.
    rig.bone("head", "body", 0, neckY, 0);
    rig.bone("earLJoint", "head", earLx, earY - neckY, 0);
    offset("earL", earLx, earY, x, y);
    rig.bone("earL", "earLJoint", x, y, 9, {pic("earL")});
    rig.bone("earRJoint", "head", earRx, earY - neckY, 0);
    offset("earR", earRx, earY, x, y);
    rig.bone("earR", "earRJoint", x, y, 9, {pic("earR")});
    offset("head", 0, neckY, x, y);
    rig.bone("headImage", "head", x, y, 10, {pic("head")});
    offset("eyes0", 0, neckY, x, y);
    // The order of the list is what show() refers to: index 1 is the one used for sleeping and
    // blinking. All three pictures sit where eyes0 belongs, so they need a common centre or the
    // eyes would jump when the display changes.
    rig.bone("eyes", "head", x, y, 11, {pic("eyes0"), pic("eyes1"), pic("eyes2")});
    offset("blush", 0, neckY, x, y);
    rig.bone("blush", "head", x, y, 12, {pic("blush")});
    // The paws have the highest z of the cat's parts, 17 against 9 to 12 for the ears, head, eyes
    // and blush, so a raised paw passes in front of the face.
    rig.bone("pawLJoint", "body", -pawX, pawY, 0);
    offset("pawL", -pawX, pawY, x, y);
    rig.bone("pawL", "pawLJoint", x, y, 17, {pic("pawL")});
    rig.bone("pawRJoint", "body", pawX, pawY, 0);
    offset("pawR", pawX, pawY, x, y);
    rig.bone("pawR", "pawRJoint", x, y, 17, {pic("pawR")});
}

void hontai(Pack& pack, const ExportEntry& e) {
    Rig rig(e, "Hontai_CHR");
    // The same size as a chosen cat on the main screen (scale 0.8 with its
    // feet at y 397); this armature sits at y 515, so its floor is 118 lower.
    const double scale = 0.8;
    // The scale goes to the drawing and to the bones alike; both calls have to get the same value.
    auto parts = catParts(sleepyTraits(), "hontai", scale);
    catBones(rig, parts, scale, 0, -118);
    const std::string z = rig.frame("hontai_zzz.png", zzz());
    rig.bone("zzz", "head", 110 * scale, 120 * scale, 30, {z});

    // Body, head, tail and Z's begin and end in matching poses or unseen, so the loop shows no
    // jump. The blush gets a key of opacity 0 because its picture would otherwise show.
    MovementDef& stop = rig.movement("Stop", 120, true);
    int n = stop.frames;
    stop.tracks["eyes"] = {show(0, 1)};
    stop.tracks["blush"] = {op(0, 0)};
    stop.tracks["body"] = {key(0), key(at(0.5, n), 0, 0, 0, 1.01f, 1.035f), key(n)};
    stop.tracks["head"] = {rot(0, 6), rot(at(0.5, n), 9), rot(n, 6)};
    stop.tracks["tailJoint"] = {rot(0, 0), rot(at(0.5, n), 8), rot(n, 0)};
    // The Z's drift from y -10 to 44 and then start over at the bottom. The jump back is not seen,
    // since the opacity is 0 at both ends; at 120 frames they are at full strength at frame 18 and
    // begin to fade faster from frame 96.
    stop.tracks["zzz"] = {full(0, -10, -10, 0, 0.6f, 0), full(at(0.15, n), -6, 0, 0, 0.75f, 255),
                          full(at(0.8, n), 6, 36, 0, 1.0f, 200), full(n, 10, 44, 0, 1.05f, 0)};

    // Plays once and ends close to where Stop begins: head at 6, display 1, blush hidden. The last
    // Z key is the pose of Stop's second one, at -6, 0 with scale 0.75 and full opacity.
    MovementDef& touch = rig.movement("Touch", 30, false);
    n = touch.frames;
    touch.tracks["eyes"] = {show(0, 2), show(at(0.85, n), 1)};
    touch.tracks["blush"] = {op(0, 0), op(at(0.2, n), 255), op(at(0.75, n), 255), op(n, 0)};
    touch.tracks["head"] = {rot(0, 6), rot(at(0.3, n), -4), rot(n, 6)};
    touch.tracks["earLJoint"] = {rot(0, 0), rot(at(0.3, n), -14), rot(n, 0)};
    touch.tracks["earRJoint"] = {rot(0, 0), rot(at(0.4, n), 14), rot(n, 0)};
    touch.tracks["body"] = {key(0), key(at(0.3, n), 0, 0, 0, 1.05f, 0.95f), key(n)};
    // The game leaves the sleeping cat in Touch's last pose, so the Z's come back at its end.
    touch.tracks["zzz"] = {full(0, -6, 0, 0, 0.75f, 0), full(at(0.6, n), -6, 0, 0, 0.75f, 0),
                           full(n, -6, 0, 0, 0.75f, 255)};
    rig.write(pack);
}

// ------------------------------------------------------------------ blush

void tere(Pack& pack, const ExportEntry& e) {
    // Two cheeks and three hearts share one movement that starts and ends with everything
    // invisible, so it can be laid over a cat and leaves nothing behind. The right cheek is the
    // left one's picture used again.
    Rig rig(e, "Tere_CHR");
    const std::string cheek = rig.draw("tere_cheek.png", 76, 44, [](cairo_t* cr) {
        ellipsePath(cr, 0, 0, 32, 17);
        radial(cr, 0, 0, 34, hex(0xff6a8e), hex(0xff9ab2), 0.9, 0.0);
        cairo_fill(cr);
        // Three short slanted strokes at x -11, 0 and 11, over the soft ellipse.
        for (int i = -1; i <= 1; ++i) {
            cairo_move_to(cr, i * 11 - 4, 6);
            cairo_line_to(cr, i * 11 + 4, -6);
        }
        inkLine(cr, 3, hex(0xe8506e));
    });
    const std::string heart = rig.draw("tere_heart.png", 44, 44, [](cairo_t* cr) {
        heartPath(cr, 0, 2, 36);
        fillStroke(cr, hex(0xff6a8e), pal::white, 3);
    });
    rig.bone("root", "", 0, 0, 0);
    rig.bone("cheekL", "root", -64, 6, 1, {cheek});
    rig.bone("cheekR", "root", 66, 6, 1, {cheek});
    rig.bone("heart1", "root", -92, 40, 2, {heart});
    rig.bone("heart2", "root", 96, 56, 2, {heart});
    rig.bone("heart3", "root", 10, 110, 2, {heart});
    MovementDef& m = rig.movement("hoho", 45, false);
    const int n = m.frames;
    for (const char* c : {"cheekL", "cheekR"})
        m.tracks[c] = {full(0, 0, 0, 0, 0.6f, 0), full(at(0.15, n), 0, 0, 0, 1.05f, 255),
                       full(at(0.7, n), 0, 0, 0, 1.0f, 255), full(n, 0, 0, 0, 0.9f, 0)};
    const char* hearts[] = {"heart1", "heart2", "heart3"};
    for (int i = 0; i < 3; ++i) {
        // Each heart starts 12 percent of the length after the one before and is gone 60 percent
        // later: at 0.6, 0.72 and 0.84. All of that ends before the last frame, whatever the
        // length, so a fourth heart would still fit but a sixth would not.
        const double s = i * 0.12;
        m.tracks[hearts[i]] = {full(0, 0, 0, 0, 0.3f, 0), full(at(s, n), 0, 0, -10, 0.5f, 0),
                               full(at(s + 0.2, n), 0, 24, 8, 1.0f, 255),
                               full(at(s + 0.6, n), 0, 70, -8, 0.9f, 0), full(n, 0, 70, 0, 0.9f, 0)};
    }
    rig.write(pack);
}

// ------------------------------------------------------------------ achievement popup

void achive(Pack& pack, const ExportEntry& e) {
    Rig rig(e, "Achive_CHR");
    const std::string board = rig.draw("achive_board.png", 624, 124, [](cairo_t* cr) {
        // The outline is a function so that the shadow and the board use exactly the same shape.
        // The board is 600 x 96 on a canvas of 624 x 124; the margin leaves room for the blurred
        // shadow and the rim.
        auto shape = [](cairo_t* c) { roundedRect(c, -300, -48, 600, 96, 48); };
        softShadow(cr, shape, 0, 5, 7, 0.45);
        shape(cr);
        linearV(cr, -48, 48, hex(0x4a4f8f), hex(0x2a2d60));
        cairo_fill_preserve(cr);
        setColor(cr, hex(0xf2c23a));
        cairo_set_line_width(cr, 5);
        cairo_stroke(cr);
        roundedRect(cr, -286, -38, 572, 30, 15);
        setColor(cr, pal::white, 0.12);
        cairo_fill(cr);
    });
    const std::string medal = rig.draw("achive_medal.png", 110, 110, [](cairo_t* cr) {
        // s mirrors the ribbon tail to the other side. Both are drawn before the star, so the
        // medal covers their upper ends.
        for (int s = -1; s <= 1; s += 2) {
            cairo_move_to(cr, s * 8, 16);
            cairo_line_to(cr, s * 24, 48);
            cairo_line_to(cr, s * 4, 40);
            cairo_close_path(cr);
            fillStroke(cr, pal::red, pal::ink, 3);
        }
        starPath(cr, 0, -4, 40, 35, 16);
        linearV(cr, -44, 36, hex(0xfff1a0), hex(0xf2b520));
        cairo_fill_preserve(cr);
        inkLine(cr, 3.5);
        circlePath(cr, 0, -4, 26);
        fillStroke(cr, hex(0xffe27a), pal::ink, 3);
        boltPath(cr, 0, -4, 38);
        fillStroke(cr, pal::white, pal::ink, 2.5);
    });
    const std::string sparkle = rig.frame("achive_sparkle.png", twinkle(16, pal::yellow));
    const std::string shine = rig.draw("achive_shine.png", 60, 100, [](cairo_t* cr) {
        cairo_move_to(cr, -10, -46);
        cairo_line_to(cr, 24, -46);
        cairo_line_to(cr, 10, 46);
        cairo_line_to(cr, -24, 46);
        cairo_close_path(cr);
        setColor(cr, pal::white, 0.35);
        cairo_fill(cr);
    });
    rig.bone("root", "", 0, 0, 0);
    rig.bone("board", "root", 0, 0, 0, {board});
    // A child of the board, so the shine is squashed along with it while the board opens and
    // closes.
    rig.bone("shine", "board", -260, 0, 1, {shine});
    rig.bone("medal", "root", -262, 6, 3, {medal});
    rig.bone("sparkle1", "root", -300, 50, 4, {sparkle});
    rig.bone("sparkle2", "root", 280, -40, 4, {sparkle});
    rig.bone("sparkle3", "root", -210, -44, 4, {sparkle});
    MovementDef& m = rig.movement("Open", 120, false);
    const int n = m.frames;
    // The board unfolds from zero height, overshoots slightly and stands still from 10 to 88
    // percent of the length: frames 12 to about 106 of 120. This is the time the text on it can be
    // read, so the other parts keep their big moves out of the end.
    m.tracks["board"] = {key(0, 0, 0, 0, 0.2f, 0.0f, 0), key(at(0.06, n), 0, 0, 0, 1.06f, 1.1f, 255),
                         key(at(0.1, n), 0, 0, 0, 1, 1, 255), key(at(0.88, n), 0, 0, 0, 1, 1, 255),
                         key(n, 0, -10, 0, 0.96f, 0.9f, 0)};
    // The shine travels 520 px, from -260 to 260 on the board, and stays within its half-width of
    // 300. It is switched off right after arriving, so that it does not rest on the right end.
    m.tracks["shine"] = {pos(0, 0, 0),
                         op(at(0.1, n), 0),
                         full(at(0.14, n), 0, 0, 0, 1, 255),
                         full(at(0.4, n), 520, 0, 0, 1, 255),
                         full(at(0.42, n), 520, 0, 0, 1, 0),
                         full(n, 520, 0, 0, 1, 0)};
    m.tracks["medal"] = {full(0, 0, 0, -30, 0, 0),
                         full(at(0.08, n), 0, 0, 10, 1.35f, 255),
                         full(at(0.14, n), 0, 0, -6, 0.95f, 255),
                         full(at(0.2, n), 0, 0, 0, 1, 255),
                         full(at(0.88, n), 0, 0, 0, 1, 255),
                         full(n, 0, -10, 0, 0.9f, 0)};
    const char* sparkles[] = {"sparkle1", "sparkle2", "sparkle3"};
    for (int i = 0; i < 3; ++i) {
        // The sparkles start at 0.1, 0.22 and 0.34 and each lasts a fifth of the length, so the
        // last is over at 0.54. Each grows from nothing, turns 90 degrees and shrinks to nothing,
        // which hides both its start and its end.
        const double s = 0.1 + i * 0.12;
        m.tracks[sparkles[i]] = {full(0, 0, 0, 0, 0, 0), full(at(s, n), 0, 0, 0, 0, 255),
                                 full(at(s + 0.1, n), 0, 0, 45, 1.2f, 255),
                                 full(at(s + 0.2, n), 0, 0, 90, 0, 0), full(n, 0, 0, 90, 0, 0)};
    }
    rig.write(pack);
}

// ------------------------------------------------------------------ lamp

void light(Pack& pack, const ExportEntry& e) {
    Rig rig(e, "Light_CHR");
    const std::string glow = rig.draw("light_glow.png", 380, 380, [](cairo_t* cr) {
        glowDisc(cr, 188, hex(0xfff8d0), hex(0xffd60a), 0.85);
    });
    // The 14 rays belong with the turn of 360/14 degrees in the Light movement below. Change one
    // without the other and the loop jumps.
    const std::string beams = rig.draw("light_rays.png", 420, 420,
                                       [](cairo_t* cr) { rays(cr, 14, 60, 206, 0.09, hex(0xfff3a0), 0.8); });
    rig.bone("root", "", 0, 0, 0);
    rig.bone("rays", "root", 0, 0, 0, {beams});
    rig.bone("glow", "root", 0, 0, 1, {glow});
    // The lamp switched off: both pictures held at opacity 0. It is a movement of its own, so the
    // armature can stay in place while the lamp is dark.
    MovementDef& off = rig.movement("Del", 60, true);
    off.tracks["rays"] = {op(0, 0)};
    off.tracks["glow"] = {op(0, 0)};
    MovementDef& on = rig.movement("Light", 60, true);
    const int n = on.frames;
    // Rays turn by one ray spacing per lap, so the loop joins seamlessly.
    on.tracks["rays"] = {full(0, 0, 0, 0, 1, 200), full(at(0.5, n), 0, 0, 360.f / 28, 1.04f, 255),
                         full(n, 0, 0, 360.f / 14, 1, 200)};
    on.tracks["glow"] = {full(0, 0, 0, 0, 0.96f, 215), full(at(0.5, n), 0, 0, 0, 1.04f, 255),
                         full(n, 0, 0, 0, 0.96f, 215)};
    rig.write(pack);
}

// ------------------------------------------------------------------ cursor and button flash

void cursor(Pack& pack, const ExportEntry& e) {
    Rig rig(e, "Cursor_CHR");
    const std::string frame = rig.draw("cursor_frame.png", 120, 120, [](cairo_t* cr) {
        // One corner bracket is drawn four times, a quarter turn apart. The save and restore in
        // each round keep the turns from adding up, so q alone gives the angle.
        for (int q = 0; q < 4; ++q) {
            cairo_save(cr);
            cairo_rotate(cr, q * kPi / 2);
            cairo_move_to(cr, -52, -24);
            cairo_line_to(cr, -52, -44);
            cairo_curve_to(cr, -52, -50, -50, -52, -44, -52);
            cairo_line_to(cr, -24, -52);
            setColor(cr, pal::ink);
            cairo_set_line_width(cr, 12);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
            // The path is kept for a second, thinner stroke. Ink of width 12 under yellow of width
            // 7 leaves an ink edge of 2.5 on either side.
            cairo_stroke_preserve(cr);
            setColor(cr, pal::yellow);
            cairo_set_line_width(cr, 7);
            cairo_stroke(cr);
            cairo_restore(cr);
        }
        roundedRect(cr, -48, -48, 96, 96, 16);
        setColor(cr, pal::lemon, 0.25);
        cairo_fill(cr);
    });
    rig.bone("root", "", 0, 0, 0);
    rig.bone("frame", "root", 0, 0, 0, {frame});
    MovementDef& m = rig.movement("Flash", 40, true);
    const int n = m.frames;
    // First and last pose agree, so the pulse loops without a jump. It grows by 8 percent while it
    // pales to 170 and never disappears fully, so the player can always see the choice.
    m.tracks["frame"] = {full(0, 0, 0, 0, 1, 255), full(at(0.5, n), 0, 0, 0, 1.08f, 170),
                         full(n, 0, 0, 0, 1, 255)};
    rig.write(pack);
}

// A single flash over a button: the glow flares and dies, a slanted band sweeps across and two
// stars pop. All four end at opacity 0, so nothing is left on the button when the movement stops.
void topflash(Pack& pack, const ExportEntry& e) {
    Rig rig(e, "Topflash_CHR");
    const std::string flash = rig.draw("topflash_glow.png", 136, 98, [](cairo_t* cr) {
        roundedRect(cr, -64, -45, 128, 90, 16);
        radial(cr, 0, 0, 80, pal::white, hex(0xfff3a0), 0.9, 0.5);
        cairo_fill(cr);
    });
    const std::string band = rig.draw("topflash_band.png", 40, 92, [](cairo_t* cr) {
        cairo_move_to(cr, -4, -44);
        cairo_line_to(cr, 16, -44);
        cairo_line_to(cr, 4, 44);
        cairo_line_to(cr, -16, 44);
        cairo_close_path(cr);
        setColor(cr, pal::white, 0.85);
        cairo_fill(cr);
    });
    const std::string star = rig.frame("topflash_star.png", twinkle(14, pal::yellow));
    rig.bone("root", "", 0, 0, 0);
    rig.bone("glow", "root", 0, 0, 0, {flash});
    // Starts at -44 and is moved 88, to 44. The band is 16 wide on either side, so it reaches 60
    // and stays inside the glow's half-width of 64.
    rig.bone("band", "root", -44, 0, 1, {band});
    rig.bone("star1", "root", 48, 30, 2, {star});
    rig.bone("star2", "root", -46, -28, 2, {star});
    MovementDef& m = rig.movement("flash", 24, false);
    const int n = m.frames;
    m.tracks["glow"] = {op(0, 0), op(at(0.15, n), 230), op(at(0.7, n), 60), op(n, 0)};
    m.tracks["band"] = {full(0, 0, 0, 0, 1, 0), full(at(0.1, n), 0, 0, 0, 1, 255),
                        full(at(0.75, n), 88, 0, 0, 1, 255), full(n, 88, 0, 0, 1, 0)};
    m.tracks["star1"] = {full(0, 0, 0, 0, 0, 0), full(at(0.3, n), 0, 0, 45, 1.2f, 255),
                         full(n, 0, 0, 90, 0, 0)};
    // The extra key holds this star at scale 0 until a fifth of the length has passed, so it peaks
    // at 0.5, after the first star at 0.3.
    m.tracks["star2"] = {full(0, 0, 0, 0, 0, 0), full(at(0.2, n), 0, 0, 0, 0, 255),
                         full(at(0.5, n), 0, 0, 45, 1, 255), full(n, 0, 0, 90, 0, 0)};
    rig.write(pack);
}

// ------------------------------------------------------------------ thunder beside the watts

void thunder(Pack& pack, const ExportEntry& e) {
    Rig rig(e, "Thunder_CHR");
    const std::string bolt = rig.frame("thunder_bolt.png", boltPicture(44));
    const std::string glow = rig.draw("thunder_glow.png", 80, 80,
                                      [](cairo_t* cr) { glowDisc(cr, 38, pal::white, pal::yellow, 0.9); });
    rig.bone("root", "", 0, 0, 0);
    rig.bone("glow", "root", 0, 0, 0, {glow});
    rig.bone("bolt", "root", 0, 0, 1, {bolt});
    MovementDef& m = rig.movement("Animation1", 30, false);
    const int n = m.frames;
    // A jolt that dies down: the turns go -12, 10, -5, 0 and the scale 1.4, 0.9, 1.15, 1. The bolt
    // is back at rest at 65 percent, in the same pose as at frame 0, so the movement can be
    // started again at any time after that without a jump.
    m.tracks["bolt"] = {full(0, 0, 0, 0, 1, 255),
                        full(at(0.12, n), 0, 3, -12, 1.4f, 255),
                        full(at(0.28, n), 0, 0, 10, 0.9f, 255),
                        full(at(0.45, n), 0, 1, -5, 1.15f, 255),
                        full(at(0.65, n), 0, 0, 0, 1, 255),
                        full(n, 0, 0, 0, 1, 255)};
    // The glow keeps growing while it fades, and is gone at 55 percent, before the bolt comes to
    // rest.
    m.tracks["glow"] = {full(0, 0, 0, 0, 0.5f, 0), full(at(0.1, n), 0, 0, 0, 1.3f, 255),
                        full(at(0.55, n), 0, 0, 0, 1.6f, 0), full(n, 0, 0, 0, 1, 0)};
    rig.write(pack);
}

// ------------------------------------------------------------------ chick

void hiyo(Pack& pack, const ExportEntry& e) {
    Rig rig(e, "Hiyo_CHR");
    const Rgb yellow = hex(0xffd23a);
    const std::string body = rig.draw("hiyo_body.png", 110, 104, [&](cairo_t* cr) {
        ellipsePath(cr, 0, 4, 46, 44);
        radial(cr, -14, -10, 60, hex(0xfff3a0), yellow);
        cairo_fill_preserve(cr);
        inkLine(cr, 4);
        for (int s = -1; s <= 1; s += 2) {
            ellipsePath(cr, s * 26, 16, 7, 4);
            setColor(cr, pal::pink, 0.8);
            cairo_fill(cr);
        }
        cairo_move_to(cr, -9, 8);
        cairo_line_to(cr, 9, 8);
        cairo_line_to(cr, 0, 19);
        cairo_close_path(cr);
        fillStroke(cr, hex(0xff8a3a), pal::ink, 2.5);
    });
    // Open and shut eyes are drawn on canvases of the same size around the same centre, so
    // changing the display does not shift them. The flag is captured by value.
    auto eyes = [&](bool open) {
        return centred(60, 30, [open](cairo_t* cr) {
            for (int s = -1; s <= 1; s += 2) {
                if (open) {
                    ellipsePath(cr, s * 14, 0, 5, 6);
                    setColor(cr, pal::ink);
                    cairo_fill(cr);
                    circlePath(cr, s * 14 - 1.5, -2, 2);
                    setColor(cr, pal::white);
                    cairo_fill(cr);
                } else {
                    cairo_move_to(cr, s * 14 - 6, 0);
                    cairo_curve_to(cr, s * 14 - 3, 4, s * 14 + 3, 4, s * 14 + 6, 0);
                    inkLine(cr, 3);
                }
            }
        });
    };
    const std::string eyesOpen = rig.frame("hiyo_eyes0.png", eyes(true));
    const std::string eyesShut = rig.frame("hiyo_eyes1.png", eyes(false));
    const std::string wing = rig.draw("hiyo_wing.png", 40, 40, [&](cairo_t* cr) {
        ellipsePath(cr, 0, 4, 12, 16);
        fillStroke(cr, hex(0xffc21a), pal::ink, 3);
    });
    const std::string foot = rig.draw("hiyo_foot.png", 30, 20, [](cairo_t* cr) {
        for (int i = -1; i <= 1; ++i) {
            cairo_move_to(cr, 0, -6);
            cairo_line_to(cr, i * 8, 6);
        }
        inkLine(cr, 4, hex(0xff8a3a));
    });
    const std::string crest = rig.draw("hiyo_crest.png", 40, 40, [](cairo_t* cr) {
        cairo_move_to(cr, -4, 14);
        cairo_curve_to(cr, -10, -4, 0, -16, 6, -10);
        cairo_move_to(cr, 2, 14);
        cairo_curve_to(cr, 4, 0, 14, -6, 16, 2);
        inkLine(cr, 4);
    });
    rig.bone("root", "", 0, 0, 0);
    // Eyes, wings and crest hang from the body and follow its bounce; the feet hang from the root
    // and stay on the ground. The wings have z 0 and the feet -1, both behind the body at 1.
    rig.bone("body", "root", 0, 0, 1, {body});
    rig.bone("eyes", "body", 0, 8, 2, {eyesOpen, eyesShut});
    rig.bone("wingL", "body", -44, -8, 0, {wing});
    rig.bone("wingR", "body", 44, -8, 0, {wing});
    rig.bone("footL", "root", -14, -48, -1, {foot});
    rig.bone("footR", "root", 14, -48, -1, {foot});
    rig.bone("crest", "body", 0, 50, 3, {crest});

    MovementDef& stand = rig.movement("Stand", 60, false);
    int n = stand.frames;
    // Two small hops: at 60 frames the body is highest at frames 15 and 45, a little narrower and
    // taller each time. The wings swing once over the same time, mirrored by the sign of their
    // turn.
    stand.tracks["body"] = {pos(0, 0, 0), key(at(0.25, n), 0, 4, 0, 0.98f, 1.03f), pos(at(0.5, n), 0, 0),
                            key(at(0.75, n), 0, 4, 0, 0.98f, 1.03f), pos(n, 0, 0)};
    stand.tracks["wingL"] = {rot(0, 0), rot(at(0.5, n), -12), rot(n, 0)};
    stand.tracks["wingR"] = {rot(0, 0), rot(at(0.5, n), 12), rot(n, 0)};
    stand.tracks["eyes"] = {show(0, 0)};

    MovementDef& turn = rig.movement("Turn", 40, false);
    n = turn.frames;
    // There is only a front view, so the turn is suggested by narrowing the body to a fifth of its
    // width twice, at a quarter and at three quarters. The eyes are children of the body and
    // narrow with it; they show display 1 from frame 8 to 32 of 40.
    turn.tracks["body"] = {key(0), key(at(0.25, n), 0, 10, 0, 0.2f, 1.05f), key(at(0.5, n), 0, 14, 0, 1, 1),
                           key(at(0.75, n), 0, 8, 0, 0.2f, 1.05f), key(n)};
    turn.tracks["eyes"] = {show(0, 0), show(at(0.2, n), 1), show(at(0.8, n), 0)};

    MovementDef& ke = rig.movement("Ke", 40, false);
    n = ke.frames;
    // The crest springs up to 1.7 times its size and settles in ever smaller swings: 0.9, 1.25,
    // then 1.
    ke.tracks["crest"] = {key(0), key(at(0.2, n), 0, 6, -10, 1.7f, 1.7f),
                          key(at(0.4, n), 0, 0, 8, 0.9f, 0.9f), key(at(0.6, n), 0, 3, -4, 1.25f, 1.25f),
                          key(n)};
    ke.tracks["eyes"] = {show(0, 0), show(at(0.15, n), 1), show(at(0.5, n), 0)};

    MovementDef& eye = rig.movement("Eye", 40, false);
    n = eye.frames;
    // The eyes widen and then blink twice. The show keys pick display 1, and the key calls between
    // them go back to display 0 because they name no display: of 40 frames, the eyes are shut at
    // 18, open at 22, shut at 26 and open at 30.
    eye.tracks["eyes"] = {key(0),
                          key(at(0.2, n), 0, 0, 0, 1.3f, 1.3f),
                          show(at(0.45, n), 1),
                          key(at(0.55, n), 0, 0, 0, 1.2f, 1.2f),
                          show(at(0.65, n), 1),
                          key(at(0.75, n)),
                          key(n)};
    rig.write(pack);
}

// ------------------------------------------------------------------ sparkles

void kira(Pack& pack, const ExportEntry& e) {
    Rig rig(e, "Kira0_CHR");
    // Colours and names run in step: entry i gives the pictures, their file names, the movement's
    // name and the display it shows. Add to both lists together and raise the 4 in the loops.
    const Rgb colours[] = {pal::white, pal::yellow, hex(0x7cc6fe), hex(0x8ee08a)};
    const char* names[] = {"kira_w", "kira_y", "kira_b", "kira_g"};
    std::vector<std::string> stars, glows;
    for (int i = 0; i < 4; ++i) {
        stars.push_back(rig.draw(std::string("kira0_") + names[i] + ".png", 64, 64, [&](cairo_t* cr) {
            twinklePath(cr, 0, 0, 30, 0.16);
            // The white star gets a cream body, since a small white star is drawn on top and would
            // not stand out from a white one.
            setColor(cr, i == 0 ? hex(0xfff6d0) : colours[i]);
            cairo_fill(cr);
            twinklePath(cr, 0, 0, 15, 0.2);
            setColor(cr, pal::white);
            cairo_fill(cr);
        }));
        glows.push_back(rig.draw(std::string("kira0_") + names[i] + "_glow.png", 70, 70,
                                 [&](cairo_t* cr) { glowDisc(cr, 34, pal::white, colours[i], 0.8); }));
    }
    rig.bone("root", "", 0, 0, 0);
    rig.bone("glow", "root", 0, 0, 0, glows);
    rig.bone("star", "root", 0, 0, 1, stars);
    for (int i = 0; i < 4; ++i) {
        MovementDef& m = rig.movement(names[i], 40, false);
        const int n = m.frames;
        // Every key names display i. A key without it would fall back to display 0, and a coloured
        // sparkle would turn white partway.
        m.tracks["star"] = {key(0, 0, 0, 0, 0, 0, 255, i), key(at(0.35, n), 0, 0, 45, 1.1f, 1.1f, 255, i),
                            key(at(0.6, n), 0, 0, 70, 0.8f, 0.8f, 255, i), key(n, 0, 0, 90, 0, 0, 0, i)};
        m.tracks["glow"] = {key(0, 0, 0, 0, 0.3f, 0.3f, 0, i), key(at(0.35, n), 0, 0, 0, 1.2f, 1.2f, 230, i),
                            key(n, 0, 0, 0, 0.4f, 0.4f, 0, i)};
    }
    rig.write(pack);
}

// ------------------------------------------------------------------ the kitten

void koneko(Pack& pack, const ExportEntry& e) {
    Rig rig(e, "Koneko_CHR");
    // A kitten curled into a ball, so it can roll.
    const std::string ball = rig.draw("koneko_ball.png", 150, 150, [](cairo_t* cr) {
        const Rgb coat = hex(0xf7dca6), mark = hex(0xdca662);
        // The ears come first, so that the ball drawn after them covers where they are attached.
        for (int s = -1; s <= 1; s += 2) {
            cairo_move_to(cr, s * 50, -24);
            cairo_line_to(cr, s * 48, -66);
            cairo_line_to(cr, s * 16, -50);
            cairo_close_path(cr);
            fillStroke(cr, coat, pal::ink, 4);
            cairo_move_to(cr, s * 42, -34);
            cairo_line_to(cr, s * 42, -56);
            cairo_line_to(cr, s * 24, -46);
            cairo_close_path(cr);
            setColor(cr, pal::pink);
            cairo_fill(cr);
        }
        circlePath(cr, 0, 4, 56);
        radial(cr, -16, -14, 70, lighter(coat, 0.3), coat);
        cairo_fill_preserve(cr);
        inkLine(cr, 4);
        // The tail wraps the ball: it shows which way it rolls.
        cairo_arc(cr, 0, 4, 44, rad(20), rad(160));
        inkLine(cr, 14, pal::ink);
        // The arc is built again because the stroke above used up the path. The 8 wide tail over
        // 14 of ink keeps an edge of 3 on either side.
        cairo_arc(cr, 0, 4, 44, rad(20), rad(160));
        inkLine(cr, 8, mark);
        for (int i = -1; i <= 1; ++i) {
            cairo_move_to(cr, i * 14, -50);
            cairo_line_to(cr, i * 12, -34);
            inkLine(cr, 5, mark);
        }
        for (int s = -1; s <= 1; s += 2) {
            cairo_move_to(cr, s * 22 - 8, -8);
            cairo_curve_to(cr, s * 22 - 4, -14, s * 22 + 4, -14, s * 22 + 8, -8);
            inkLine(cr, 3.5);
            ellipsePath(cr, s * 34, 6, 8, 5);
            setColor(cr, pal::pink, 0.8);
            cairo_fill(cr);
        }
        cairo_move_to(cr, -6, 6);
        cairo_curve_to(cr, -3, 11, 0, 11, 0, 6);
        cairo_curve_to(cr, 0, 11, 3, 11, 6, 6);
        inkLine(cr, 2.5);
    });
    const std::string flash = rig.draw("koneko_flash.png", 260, 260, [](cairo_t* cr) {
        glowDisc(cr, 128, pal::white, pal::yellow, 1.0);
        rays(cr, 12, 30, 128, 0.1, pal::white, 0.9);
    });
    const std::string shadow = rig.draw("koneko_shadow.png", 130, 30, [](cairo_t* cr) {
        ellipsePath(cr, 0, 0, 60, 10);
        radial(cr, 0, 0, 60, pal::black, pal::black, 0.3, 0.0);
        cairo_fill(cr);
    });
    rig.bone("root", "", 0, 0, 0);
    // The shadow hangs from the root, so it does not turn with the ball. The price is that each
    // movement in which the ball travels needs a matching shadow track.
    rig.bone("shadow", "root", 0, -62, -1, {shadow});
    rig.bone("ball", "root", 0, 0, 1, {ball});
    rig.bone("flash", "root", 0, 0, 2, {flash});

    // Rolling distance and turn agree (radius about 56): 80 px is 82 degrees.
    MovementDef& rollw = rig.movement("Rollw", 60, true);
    int n = rollw.frames;
    rollw.tracks["ball"] = {full(0, -40, 0, -41, 1, 255), full(at(0.5, n), 40, 0, 41, 1, 255),
                            full(n, -40, 0, -41, 1, 255)};
    // Follows the ball's x key by key and leaves out its turn.
    rollw.tracks["shadow"] = {pos(0, -40, 0), pos(at(0.5, n), 40, 0), pos(n, -40, 0)};
    rollw.tracks["flash"] = {op(0, 0)};

    MovementDef& roll = rig.movement("Roll", 180, false);
    n = roll.frames;
    // The ball rolls in from -420 in the first half, then spins on the spot. 1440 degrees is four
    // full turns, so it ends upright; any other sum that is not a multiple of 360 would leave it
    // tilted. At 180 frames it reaches the middle at frame 90, and the spin stops at about frame
    // 169.
    roll.tracks["ball"] = {full(0, -420, 0, 0, 1, 255), full(at(0.5, n), 0, 0, 540, 1, 255),
                           key(at(0.55, n), 0, 0, 560, 1.08f, 0.92f), full(at(0.94, n), 0, 0, 1440, 1, 255),
                           key(n, 0, 0, 1440, 1, 1)};
    roll.tracks["shadow"] = {pos(0, -420, 0), pos(at(0.5, n), 0, 0), pos(n, 0, 0)};
    roll.tracks["flash"] = {op(0, 0)};

    MovementDef& fl = rig.movement("Flash", 36, false);
    n = fl.frames;
    // The flash grows all the way from 0.4 to 2.6, which makes the 260 px picture 676 px wide, and
    // is at full strength between 22 and 55 percent. The ball pops up beneath it and is back at
    // rest when the light has gone.
    fl.tracks["flash"] = {full(0, 0, 0, 0, 0.4f, 0), full(at(0.22, n), 0, 0, 20, 1.6f, 255),
                          full(at(0.55, n), 0, 0, 40, 2.2f, 255), full(n, 0, 0, 60, 2.6f, 0)};
    fl.tracks["ball"] = {key(0), key(at(0.3, n), 0, 6, 0, 1.2f, 1.2f), key(at(0.6, n), 0, 0, 0, 0.95f, 0.95f),
                         key(n)};

    MovementDef& wait = rig.movement("Wait", 60, true);
    n = wait.frames;
    // Rocks from -8 to 8 degrees with a 10 px hop in the middle and ends where it began, for the
    // loop. The shadow needs no track, as the ball stays over it.
    wait.tracks["ball"] = {full(0, 0, 0, -8, 1, 255), full(at(0.5, n), 0, 10, 8, 1, 255),
                           full(n, 0, 0, -8, 1, 255)};
    wait.tracks["flash"] = {op(0, 0)};
    rig.write(pack);
}

// ------------------------------------------------------------------ the big cat of the title and boards

void bigneko(Pack& pack, const ExportEntry& e) {
    Rig rig(e, "Bigneko_CHR");
    const double scale = 1.6;
    cat::Traits t = cat::deriveTraits(2, "茶トラ", false, 0);
    t.neck = {cat::Neck::Collar, pal::teal, pal::yellow};
    auto parts = catParts(t, "big", scale);
    // The cat stands down and to the left of the armature's origin (the
    // screen's bottom-right corner), leaning into the screen.
    catBones(rig, parts, scale, -150, -140);
    // catBones adds the root first, so front() is the root, and turning it leans the whole cat by
    // 12 degrees. The root tracks below start from this lean; a bone added before catBones would
    // get the turn instead.
    rig.def.bones.front().rotation = -12;
    // The sizes are those of an unscaled cat, and cairo_scale enlarges them together with the
    // outline: 2.5 becomes 4 px. The bone below sits at (180 - 42 - 95) * 1.6 = 68.8 above the
    // neck joint.
    const std::string mouth = rig.draw("big_mouth.png", 70, 60, [scale](cairo_t* cr) {
        cairo_scale(cr, scale, scale);
        ellipsePath(cr, 0, 0, 13, 11);
        fillStroke(cr, hex(0x8a3a3a), pal::ink, 2.5);
        ellipsePath(cr, 0, 5, 8, 5);
        setColor(cr, pal::pink);
        cairo_fill(cr);
    });
    // The open mouth sits under the nose (head space y 40, scaled).
    rig.bone("mouth", "head", 0, (180 - 42) * scale - 95 * scale, 13, {mouth});

    // Closes the mouth with display -1 and hides the blush. A movement that leaves these two bones
    // without a track would show their pictures, so Talk, which does not call this, sets both
    // itself.
    auto calm = [](MovementDef& m) {
        m.tracks["mouth"] = {show(0, -1)};
        m.tracks["blush"] = {op(0, 0)};
    };
    MovementDef& in = rig.movement("move", 60, false);
    int n = in.frames;
    // Comes up from below right, 300 across and 320 down, swings past its place by 14 and then by
    // 4, and ends at exactly 0,0. The following movements leave the root alone and rely on that.
    in.tracks["root"] = {full(0, 300, -320, 10, 1, 255), full(at(0.6, n), -14, 12, -2, 1, 255),
                         full(at(0.8, n), 4, -4, 1, 1, 255), full(n, 0, 0, 0, 1, 255)};
    in.tracks["eyes"] = {show(0, 0), show(at(0.7, n), 2), show(n, 0)};
    calm(in);
    MovementDef& out = rig.movement("move2", 30, false);
    n = out.frames;
    // Starts from the resting place, draws back a little and then leaves the way the cat came in.
    // Its last pose is off the screen's corner, not at rest.
    out.tracks["root"] = {full(0, 0, 0, 0, 1, 255), full(at(0.3, n), -10, 10, -3, 1, 255),
                          full(n, 320, -340, 10, 1, 255)};
    out.tracks["eyes"] = {show(0, 1)};
    calm(out);
    MovementDef& talk = rig.movement("Talk", 90, false);
    n = talk.frames;
    Track mouthTrack = {show(0, -1)};
    // Four openings, each a tenth of the length: from 0.08 to 0.18, then every 0.2 after that. The
    // last closes at 0.78, so the cat ends with its mouth shut.
    for (int i = 0; i < 4; ++i) {
        mouthTrack.push_back(show(at(0.08 + i * 0.2, n), 0));
        mouthTrack.push_back(show(at(0.18 + i * 0.2, n), -1));
    }
    talk.tracks["mouth"] = mouthTrack;
    talk.tracks["head"] = {rot(0, 0), rot(at(0.25, n), -4), rot(at(0.5, n), 3), rot(at(0.75, n), -3),
                           rot(n, 0)};
    talk.tracks["eyes"] = {show(0, 0), show(at(0.6, n), 1), show(at(0.66, n), 0)};
    talk.tracks["pawLJoint"] = {rot(0, 0), rot(at(0.3, n), 20), rot(at(0.6, n), 0), rot(n, 0)};
    talk.tracks["blush"] = {op(0, 0)};
    MovementDef& stop = rig.movement("Stop", 90, false);
    n = stop.frames;
    // Plays once, but all its tracks end as they start, so it can be repeated or followed by Talk
    // without a jump. The blink lasts from 40 to 46 percent.
    stop.tracks["body"] = {key(0), key(at(0.5, n), 0, 0, 0, 1.01f, 1.03f), key(n)};
    stop.tracks["eyes"] = {show(0, 0), show(at(0.4, n), 1), show(at(0.46, n), 0)};
    stop.tracks["tailJoint"] = {rot(0, 0), rot(at(0.5, n), 10), rot(n, 0)};
    calm(stop);
    rig.write(pack);
}

// ------------------------------------------------------------------ the capsule of a draw

void capsuleArmature(Pack& pack, const ExportEntry& e) {
    Rig rig(e, "Anime");
    const double r = 110;
    const Rgb top = hex(0xff8fb8);
    const std::string lid = rig.draw("anime_lid.png", 250, 140, [&](cairo_t* cr) {
        // The drawing is moved so that the centre of the sphere lies 50 below the middle of the
        // picture; the dome of radius 110 then reaches up to -60 on a canvas that ends at -70. The
        // lid bone makes up for the 50. With y downwards, the arc from pi to 2 pi is the upper
        // half.
        cairo_translate(cr, 0, 50);
        cairo_arc(cr, 0, 0, r, kPi, 2 * kPi);
        cairo_close_path(cr);
        linearV(cr, -r, 0, lighter(top, 0.35), top);
        cairo_fill_preserve(cr);
        inkLine(cr, 6);
        ellipsePath(cr, -40, -64, 30, 14);
        setColor(cr, pal::white, 0.55);
        cairo_fill(cr);
        circlePath(cr, 0, -52, 26);
        fillStroke(cr, pal::yellow, pal::ink, 4);
        boltPath(cr, 0, -52, 34);
        setColor(cr, pal::ink);
        cairo_fill(cr);
    });
    const std::string base = rig.draw("anime_base.png", 250, 140, [&](cairo_t* cr) {
        // The mirror of the lid: here the centre of the sphere lies 50 above the middle of the
        // picture, and the base bone is set 50 lower to match.
        cairo_translate(cr, 0, -50);
        cairo_arc(cr, 0, 0, r, 0, kPi);
        cairo_close_path(cr);
        linearV(cr, 0, r, pal::white, hex(0xdfe6f0));
        cairo_fill_preserve(cr);
        inkLine(cr, 6);
        // The yellow band lies over the straight upper edge of the bowl and hides the seam with
        // the lid.
        roundedRect(cr, -r, -6, 2 * r, 16, 8);
        fillStroke(cr, pal::yellow, pal::ink, 4);
        cairo_move_to(cr, -14, 56);
        cairo_curve_to(cr, -8, 66, 8, 66, 14, 56);
        inkLine(cr, 4);
        for (int s = -1; s <= 1; s += 2) {
            ellipsePath(cr, s * 60, 50, 12, 7);
            setColor(cr, pal::pink, 0.8);
            cairo_fill(cr);
        }
    });
    auto eyes = [&](bool open) {
        return centred(130, 50, [open](cairo_t* cr) {
            for (int s = -1; s <= 1; s += 2) {
                if (open) {
                    ellipsePath(cr, s * 36, 0, 11, 14);
                    setColor(cr, pal::ink);
                    cairo_fill(cr);
                    circlePath(cr, s * 36 - 4, -5, 4.5);
                    setColor(cr, pal::white);
                    cairo_fill(cr);
                } else {
                    cairo_move_to(cr, s * 36 - 12, 0);
                    cairo_curve_to(cr, s * 36 - 6, 7, s * 36 + 6, 7, s * 36 + 12, 0);
                    inkLine(cr, 5);
                }
            }
        });
    };
    const std::string eyesOpen = rig.frame("anime_eyes0.png", eyes(true));
    const std::string eyesShut = rig.frame("anime_eyes1.png", eyes(false));
    // Sheet 1: the light from inside, sparkles and the floor shadow.
    const std::string inside = rig.draw(
        "anime_light.png", 420, 420,
        [](cairo_t* cr) {
            rays(cr, 16, 40, 208, 0.08, pal::lemon, 0.9);
            glowDisc(cr, 120, pal::white, pal::yellow, 0.9);
        },
        1);
    // The last argument puts the picture on the export's second sheet, along with the light and
    // the shadow.
    const std::string sparkle = rig.frame("anime_sparkle.png", twinkle(20, pal::yellow), 1);
    const std::string shadow = rig.draw(
        "anime_shadow.png", 240, 40,
        [](cairo_t* cr) {
            ellipsePath(cr, 0, 0, 110, 16);
            radial(cr, 0, 0, 110, pal::black, pal::black, 0.3, 0.0);
            cairo_fill(cr);
        },
        1);
    rig.bone("root", "", 0, 0, 0);
    rig.bone("shadow", "root", 0, -120, -2, {shadow});
    rig.bone("light", "root", 0, 20, -1, {inside});
    rig.bone("capsule", "root", 0, -110, 0);  // pivot on the floor, for squash
    rig.bone("base", "capsule", 0, 60, 1, {base});
    rig.bone("eyes", "base", 0, 6, 3, {eyesOpen, eyesShut});
    // Lid and base have to meet: hinge 110 plus lid 50, less the 50 in the picture, puts the
    // sphere's centre 110 above the floor. The base gives the same with 60 + 50. The x of -100
    // brings the closed lid back over the middle, while a turn of the joint swings it about the
    // right rim.
    rig.bone("lidJoint", "capsule", 100, 110, 0);  // the hinge on the right rim
    rig.bone("lid", "lidJoint", -100, 50, 2, {lid});
    rig.bone("sparkle1", "root", -150, 120, 4, {sparkle});
    rig.bone("sparkle2", "root", 150, 60, 4, {sparkle});

    // The open position that Reg ends in and that Mimi and Small2 begin with. All of them have to
    // agree on 70, or the lid jumps between movements.
    const std::vector<KeyframeDef> lidOpen = {rot(0, 70)};
    // Gives both sparkle bones a track in either case, hidden or playing, since they would be seen
    // without one. When on, the second peaks at 0.7, after the first has vanished at 0.6.
    auto sparkles = [&](MovementDef& m, bool on) {
        const int n = m.frames;
        if (!on) {
            m.tracks["sparkle1"] = {op(0, 0)};
            m.tracks["sparkle2"] = {op(0, 0)};
            return;
        }
        m.tracks["sparkle1"] = {full(0, 0, 0, 0, 0, 0), full(at(0.3, n), 0, 0, 45, 1.1f, 255),
                                full(at(0.6, n), 0, 0, 90, 0, 0), full(n, 0, 0, 90, 0, 0)};
        m.tracks["sparkle2"] = {full(0, 0, 0, 0, 0, 0), full(at(0.4, n), 0, 0, 0, 0, 0),
                                full(at(0.7, n), 0, 0, 45, 1.1f, 255), full(n, 0, 0, 90, 0, 0)};
    };

    // It drops in, bounces, blinks twice (0.4 s and 0.75 s) and starts to rock.
    MovementDef& start = rig.movement("Start", 100, false);
    int n = start.frames;
    // It falls 640 px, lands at 20 percent, flattens, bounces 40 px and stands still from 50 to 88
    // percent. The squash goes down to the floor and not to the middle, because the bone's origin
    // is on the floor.
    start.tracks["capsule"] = {key(0, 0, 640, 0, 0.9f, 1.1f),
                               key(at(0.2, n), 0, 0, 0, 1, 1),
                               key(at(0.26, n), 0, 0, 0, 1.15f, 0.82f),
                               key(at(0.34, n), 0, 40, 0, 0.95f, 1.06f),
                               key(at(0.42, n), 0, 0, 0, 1.06f, 0.94f),
                               key(at(0.5, n)),
                               key(at(0.88, n)),
                               key(at(0.94, n), 0, 0, -8, 1, 1),
                               key(n, 0, 0, 6, 1, 1)};
    // Small and pale while the capsule is high, full size at 20 percent, the moment it lands. Both
    // tracks have to keep that same fraction.
    start.tracks["shadow"] = {key(0, 0, 0, 0, 0.3f, 0.3f, 60), key(at(0.2, n), 0, 0, 0, 1, 1, 255), key(n)};
    // These are fixed frame numbers, unlike the fractions elsewhere: the blinks stay at frames 24
    // and 45 if the manifest changes the length. They need a movement of more than 49 frames, and
    // they fall in and just after the bounce.
    start.tracks["eyes"] = {show(0, 0), show(24, 1), show(28, 0), show(45, 1), show(49, 0)};
    start.tracks["light"] = {op(0, 0)};
    start.tracks["lidJoint"] = {rot(0, 0)};
    sparkles(start, false);

    // It shakes, then the lid pops open: the paws come out next.
    MovementDef& reg = rig.movement("Reg", 40, false);
    n = reg.frames;
    Track shake = {rot(0, 0)};
    // Six swings at 10 to 60 percent, odd ones to 12 and even ones to -12 degrees. At 40 frames
    // that is every 4th frame up to 24. The key at 70 percent straightens the capsule before it
    // crouches for the pop.
    for (int i = 1; i <= 6; ++i) shake.push_back(rot(at(i * 0.1, n), i % 2 ? 12.f : -12.f));
    shake.push_back(rot(at(0.7, n), 0));
    shake.push_back(key(at(0.8, n), 0, 0, 0, 1.12f, 0.86f));
    shake.push_back(key(n));
    reg.tracks["capsule"] = shake;
    reg.tracks["eyes"] = {show(0, 1), show(at(0.8, n), 0)};
    // The lid stays shut to 78 percent. That key is needed: without it the lid would creep open
    // during the shaking. It then flies to 85 and falls back to 70.
    reg.tracks["lidJoint"] = {rot(0, 0), rot(at(0.78, n), 0), rot(at(0.92, n), 85), rot(n, 70)};
    reg.tracks["light"] = {full(0, 0, 0, 0, 0.3f, 0), full(at(0.8, n), 0, 0, 0, 0.3f, 0),
                           full(n, 0, 0, 0, 1, 255)};
    sparkles(reg, false);

    // Open and still.
    MovementDef& stop1 = rig.movement("Stop1", 30, false);
    n = stop1.frames;
    // One key is enough to hold a pose. Without this track the lid would be shut again, as each
    // movement sets its own poses.
    stop1.tracks["lidJoint"] = lidOpen;
    stop1.tracks["capsule"] = {key(0, 0, 0, 0, 1.03f, 0.97f), key(n)};
    stop1.tracks["light"] = {full(0, 0, 0, 0, 1, 255), full(n, 0, 0, 8, 1, 255)};
    stop1.tracks["eyes"] = {show(0, 0)};
    sparkles(stop1, true);

    // A happy hop while the ears pop out.
    MovementDef& mimi = rig.movement("Mimi", 60, false);
    n = mimi.frames;
    mimi.tracks["lidJoint"] = {rot(0, 70), rot(at(0.3, n), 95), rot(at(0.6, n), 70), rot(n, 70)};
    // Crouch, a hop of 60 px at 35 percent, a squashed landing at 55 and rest from 70 percent on.
    // The lid swings wider at about the same time, at 30 percent, as if thrown open by the jump.
    mimi.tracks["capsule"] = {key(0),
                              key(at(0.15, n), 0, 0, 0, 1.1f, 0.88f),
                              key(at(0.35, n), 0, 60, 0, 0.95f, 1.06f),
                              key(at(0.55, n), 0, 0, 0, 1.1f, 0.9f),
                              key(at(0.7, n)),
                              key(n)};
    mimi.tracks["eyes"] = {show(0, 1), show(at(0.6, n), 0)};
    mimi.tracks["light"] = {full(0, 0, 0, 0, 1, 255), full(at(0.5, n), 0, 0, 10, 1.2f, 255),
                            full(n, 0, 0, 20, 1, 255)};
    sparkles(mimi, true);

    // The capsule shrinks away over three seconds while the cat takes shape.
    MovementDef& small = rig.movement("Small2", 180, false);
    n = small.frames;
    small.tracks["lidJoint"] = {rot(0, 70), rot(n, 110)};
    // Most of the shrinking is done by 70 percent, frame 126 of 180; the rest of the time goes
    // into fading. The final scale is 0.05 and not 0, and the opacity of 0 hides what is left.
    small.tracks["capsule"] = {key(0), key(at(0.7, n), 0, -10, 20, 0.35f, 0.35f, 200),
                               key(n, 0, -20, 40, 0.05f, 0.05f, 0)};
    small.tracks["shadow"] = {key(0), key(n, 0, 0, 0, 0.1f, 0.1f, 0)};
    small.tracks["light"] = {full(0, 0, 0, 0, 1, 255), full(at(0.6, n), 0, 0, 40, 1.5f, 200),
                             full(n, 0, 0, 60, 2.0f, 0)};
    small.tracks["eyes"] = {show(0, 1)};
    // The capsule bone has no picture of its own, so the base and the lid carry fading keys too,
    // on the same times: 200 at 70 percent, 0 at the end.
    small.tracks["base"] = {op(0, 255), op(at(0.7, n), 200), op(n, 0)};
    small.tracks["lid"] = {op(0, 255), op(at(0.7, n), 200), op(n, 0)};
    sparkles(small, true);
    rig.write(pack);
}

// ------------------------------------------------------------------ bursts

void haretsu(Pack& pack, const ExportEntry& e) {
    Rig rig(e, "Haretsu_CHR");
    const std::string ring = rig.draw("haretsu_ring.png", 260, 260, [](cairo_t* cr) {
        circlePath(cr, 0, 0, 112);
        setColor(cr, pal::white, 0.9);
        cairo_set_line_width(cr, 16);
        // Keeps the circle for the second stroke: yellow 6 wide on white 16 wide leaves 5 px of
        // white on either side.
        cairo_stroke_preserve(cr);
        setColor(cr, pal::yellow, 0.9);
        cairo_set_line_width(cr, 6);
        cairo_stroke(cr);
    });
    const std::string burst = rig.draw("haretsu_burst.png", 300, 300, [](cairo_t* cr) {
        rays(cr, 12, 20, 148, 0.12, pal::yellow, 1.0);
        glowDisc(cr, 70, pal::white, pal::lemon, 0.9);
    });
    const std::string bolt = rig.frame("haretsu_bolt.png", boltPicture(90));
    const std::string star = rig.draw("haretsu_star.png", 48, 48, [](cairo_t* cr) {
        starPath(cr, 0, 0, 22, 10, 5);
        fillStroke(cr, pal::lemon, pal::white, 3);
    });
    const std::string flash = rig.draw("haretsu_flash.png", 400, 400,
                                       [](cairo_t* cr) { glowDisc(cr, 198, pal::white, pal::white, 1.0); });
    const std::string halo = rig.draw("haretsu_halo.png", 360, 360, [](cairo_t* cr) {
        circlePath(cr, 0, 0, 150);
        // Clear up to radius 100, strongest halfway at 138, clear again at 176: a soft ring that
        // leaves the middle open.
        cairo_pattern_t* p = cairo_pattern_create_radial(0, 0, 100, 0, 0, 176);
        cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 0.8, 0);
        cairo_pattern_add_color_stop_rgba(p, 0.5, 1, 0.95, 0.6, 0.9);
        cairo_pattern_add_color_stop_rgba(p, 1, 1, 0.9, 0.4, 0);
        cairo_set_source(cr, p);
        cairo_pattern_destroy(p);
        cairo_arc(cr, 0, 0, 178, 0, 2 * kPi);
        cairo_fill(cr);
    });
    rig.bone("root", "", 0, 0, 0);
    rig.bone("flash", "root", 0, 0, 0, {flash});
    rig.bone("halo", "root", 0, 0, 1, {halo});
    rig.bone("burst", "root", 0, 0, 2, {burst});
    rig.bone("ring", "root", 0, 0, 3, {ring});
    const int kBolts = 6, kStars = 8;
    for (int i = 0; i < kBolts; ++i) {
        // Bolts stand every 60 degrees, clockwise from the top; 90 - a turns that into the usual
        // angle from the x axis. Bolt 1 is at 103.9, 60 and is itself turned by 60, so each bolt
        // keeps the same side facing outwards.
        const double a = 360.0 / kBolts * i;
        BoneDef& b = rig.bone("bolt" + std::to_string(i), "root", std::cos(rad(90 - a)) * 120,
                              std::sin(rad(90 - a)) * 120, 4, {bolt});
        b.rotation = static_cast<float>(a);
    }
    // All stars start on the same spot in the middle; starsFly sends them apart.
    for (int i = 0; i < kStars; ++i) rig.bone("star" + std::to_string(i), "root", 0, 0, 5, {star});

    // Gives every bone except the root an opacity of 0. Call it first in a movement: the tracks
    // set afterwards replace these, and what a movement does not mention stays hidden. Called
    // last, it would wipe the movement out.
    auto hideAll = [&](MovementDef& m) {
        for (const char* b : {"flash", "halo", "burst", "ring"}) m.tracks[b] = {op(0, 0)};
        for (int i = 0; i < kBolts; ++i) m.tracks["bolt" + std::to_string(i)] = {op(0, 0)};
        for (int i = 0; i < kStars; ++i) m.tracks["star" + std::to_string(i)] = {op(0, 0)};
    };
    // Sends the eight stars out 45 degrees apart, from 22 degrees on, fading as they go. from and
    // to are fractions of the length. At distance 112 the first ends at about 104, 42. The final
    // key repeats the outer pose, so nothing moves back.
    auto starsFly = [&](MovementDef& m, double from, double to, double distance) {
        const int n = m.frames;
        for (int i = 0; i < kStars; ++i) {
            const double a = rad(360.0 / kStars * i + 22);
            const float x = static_cast<float>(std::cos(a) * distance),
                        y = static_cast<float>(std::sin(a) * distance);
            m.tracks["star" + std::to_string(i)] = {
                full(0, 0, 0, 0, 0.3f, 0), full(at(from, n), 0, 0, 0, 0.5f, 255),
                full(at(to, n), x, y, 180, 1.0f, 0), full(n, x, y, 180, 1, 0)};
        }
    };
    // Ring, burst and stars going off together; size scales how far they grow and fly. Size 0.8
    // gives a ring of up to 1.12 and stars out to 112. All are invisible by 80 percent, so the
    // final keys may set any scale.
    auto burstOut = [&](MovementDef& m, float size) {
        const int n = m.frames;
        m.tracks["ring"] = {full(0, 0, 0, 0, 0.2f, 255), full(at(0.7, n), 0, 0, 0, 1.4f * size, 0),
                            full(n, 0, 0, 0, 1, 0)};
        m.tracks["burst"] = {full(0, 0, 0, 0, 0.3f, 255), full(at(0.3, n), 0, 0, 15, 1.0f * size, 255),
                             full(at(0.8, n), 0, 0, 30, 1.2f * size, 0), full(n, 0, 0, 30, 1, 0)};
        starsFly(m, 0.05, 0.8, 140 * size);
    };

    // Two frames with nothing to see: playing it clears whatever an earlier burst left.
    MovementDef& reset = rig.movement("Reset", 2, false);
    hideAll(reset);
    MovementDef& a1 = rig.movement("Animation1", 30, false);
    hideAll(a1);
    burstOut(a1, 0.8f);
    // The long thunder burst of an evolution: bolts flicker around a pulsing core.
    MovementDef& a4 = rig.movement("Animation4", 180, false);
    hideAll(a4);
    int n = a4.frames;
    a4.tracks["burst"] = {full(0, 0, 0, 0, 0.2f, 0), full(at(0.08, n), 0, 0, 10, 1.0f, 255),
                          full(at(0.5, n), 0, 0, 60, 1.3f, 255), full(at(0.85, n), 0, 0, 110, 1.6f, 255),
                          full(n, 0, 0, 130, 2.0f, 0)};
    a4.tracks["halo"] = {full(0, 0, 0, 0, 0.5f, 0), full(at(0.2, n), 0, 0, 0, 1.0f, 220),
                         full(at(0.6, n), 0, 0, 0, 1.3f, 255), full(n, 0, 0, 0, 1.8f, 0)};
    a4.tracks["ring"] = {full(0, 0, 0, 0, 0.4f, 0)};
    // Three rings, one after another: 0.02 to 0.28, 0.32 to 0.58 and 0.62 to 0.88 of the length.
    // Each ends at opacity 0 before the next starts small again. There is no key on the last
    // frame; the track ends with the ring hidden.
    for (int k = 0; k < 3; ++k) {
        const double s = k * 0.3;
        a4.tracks["ring"].push_back(full(at(s + 0.02, n), 0, 0, 0, 0.3f, 255));
        a4.tracks["ring"].push_back(full(at(s + 0.28, n), 0, 0, 0, 1.8f, 0));
    }
    for (int i = 0; i < kBolts; ++i) {
        Track t = {op(0, 0)};
        for (int k = 0; k < 8; ++k) {
            // Every bolt flashes eight times, 0.11 apart, for 0.06 each, so its flashes never
            // overlap. i % 3 shifts the bolts into three groups, and bolts 0 and 3, which face
            // each other, light up together. The latest flash ends at 0.94, just inside the
            // movement.
            const double s = 0.05 + k * 0.11 + (i % 3) * 0.03;
            t.push_back(full(at(s, n), 0, 0, 0, 1, 0));
            t.push_back(full(at(s + 0.02, n), 0, 0, 0, 1.1f, 255));
            t.push_back(full(at(s + 0.06, n), 0, 0, 0, 1, 0));
        }
        t.push_back(op(n, 0));
        a4.tracks["bolt" + std::to_string(i)] = t;
    }
    // With to at 1.0 the outer key and the final key fall on the same frame. They hold the same
    // pose, and tidy leaves one of them.
    starsFly(a4, 0.85, 1.0, 220);
    // White fills the end: nothing until 90 percent, full at 96, gone on the last frame.
    a4.tracks["flash"] = {op(0, 0), op(at(0.9, n), 0), op(at(0.96, n), 255), op(n, 0)};

    MovementDef& tanjyo = rig.movement("Tanjyo", 45, false);
    hideAll(tanjyo);
    n = tanjyo.frames;
    tanjyo.tracks["flash"] = {full(0, 0, 0, 0, 0.3f, 255), full(at(0.3, n), 0, 0, 0, 1.6f, 230),
                              full(n, 0, 0, 0, 2.2f, 0)};
    burstOut(tanjyo, 1.4f);

    MovementDef& birth = rig.movement("Birth", 60, false);
    hideAll(birth);
    n = birth.frames;
    // Only the halo is used here; the rest stays as hideAll left it.
    birth.tracks["halo"] = {full(0, 0, 0, 0, 0.4f, 0), full(at(0.3, n), 0, 0, 0, 1.0f, 255),
                            full(n, 0, 0, 0, 1.7f, 0)};

    MovementDef& skip = rig.movement("Skip", 30, false);
    hideAll(skip);
    n = skip.frames;
    skip.tracks["flash"] = {full(0, 0, 0, 0, 0.5f, 200), full(n, 0, 0, 0, 1.8f, 0)};
    burstOut(skip, 1.2f);
    rig.write(pack);
}

// ------------------------------------------------------------------ birth glow

void birthGlow(Pack& pack, const ExportEntry& e) {
    Rig rig(e, "birth");
    // The glow is drawn in front of the new cat, so its middle stays clear.
    auto ringOfRays = [](Rgb c, bool rainbow, bool bolts) {
        return centred(600, 600, [=](cairo_t* cr) {
            const int count = 18;
            const Rgb palette[] = {hex(0xff8a8a), hex(0xffd25a), hex(0x8ae08a), hex(0x7cc6fe), hex(0xc89aff)};
            for (int i = 0; i < count; ++i) {
                const double a = 2 * kPi * i / count;
                cairo_move_to(cr, std::cos(a - 0.05) * 150, std::sin(a - 0.05) * 150);
                cairo_line_to(cr, std::cos(a) * 296, std::sin(a) * 296);
                cairo_line_to(cr, std::cos(a + 0.05) * 150, std::sin(a + 0.05) * 150);
                cairo_close_path(cr);
                const Rgb col = rainbow ? palette[i % 5] : c;
                // Each ray is clear at its inner end, strongest a fifth of the way out, at about
                // radius 179, and clear again at 296. That keeps a hard ring from showing around
                // the empty middle.
                cairo_pattern_t* p = cairo_pattern_create_radial(0, 0, 150, 0, 0, 296);
                cairo_pattern_add_color_stop_rgba(p, 0, col.r, col.g, col.b, 0.0);
                cairo_pattern_add_color_stop_rgba(p, 0.2, col.r, col.g, col.b, 0.75);
                cairo_pattern_add_color_stop_rgba(p, 1, col.r, col.g, col.b, 0);
                cairo_set_source(cr, p);
                cairo_pattern_destroy(p);
                cairo_fill(cr);
            }
            if (bolts)
                for (int i = 0; i < 6; ++i) {
                    const double a = 2 * kPi * i / 6 + 0.2;
                    cairo_save(cr);
                    cairo_translate(cr, std::cos(a) * 220, std::sin(a) * 220);
                    // After the move to radius 220 the bolt is turned by its angle plus a quarter
                    // turn, which points its top away from the centre. save and restore keep one
                    // bolt's move from shifting the next.
                    cairo_rotate(cr, a + kPi / 2);
                    boltPath(cr, 0, 0, 60);
                    fillStroke(cr, pal::yellow, pal::ink, 3);
                    cairo_restore(cr);
                }
        });
    };
    const std::string normal = rig.frame("birth_normal.png", ringOfRays(hex(0xfff3b0), false, false));
    const std::string rare = rig.frame("birth_rea.png", ringOfRays(pal::white, true, false));
    const std::string evolved = rig.frame("birth_sinka.png", ringOfRays(pal::yellow, false, true));
    const std::string sparkle = rig.frame("birth_sparkle.png", twinkle(18, pal::white));
    rig.bone("root", "", 0, 0, 0);
    // The order is the k of the loop below: Normal shows display 0, Rea 1 and Sinka 2. Names and
    // displays have to change together.
    rig.bone("rays", "root", 0, 0, 0, {normal, rare, evolved});
    for (int i = 0; i < 4; ++i) {
        const double a = rad(45 + i * 90);
        rig.bone("sparkle" + std::to_string(i), "root", std::cos(a) * 230, std::sin(a) * 230, 1, {sparkle});
    }
    const char* names[] = {"Normal", "Rea", "Sinka"};
    for (int k = 0; k < 3; ++k) {
        MovementDef& m = rig.movement(names[k], 120, true);
        const int n = m.frames;
        // The rays turn by one ray spacing (20 degrees) per lap, so the loop joins seamlessly.
        m.tracks["rays"] = {key(0, 0, 0, 0, 1, 1, 230, k), key(at(0.5, n), 0, 0, 10, 1.05f, 1.05f, 255, k),
                            key(n, 0, 0, 20, 1, 1, 230, k)};
        for (int i = 0; i < 4; ++i) {
            const std::string b = "sparkle" + std::to_string(i);
            // The plain glow has no sparkles, but each still needs its hiding track, or it would
            // be seen at full size.
            if (k == 0) {
                m.tracks[b] = {op(0, 0)};
                continue;
            }
            // The sparkles take turns, a quarter of the lap each; the last is gone at 0.99, in
            // time for the loop. For i = 0 two keys fall on frame 0, and tidy keeps the second,
            // with opacity 255 but still at scale 0.
            const double s = i * 0.25;
            m.tracks[b] = {full(0, 0, 0, 0, 0, 0), full(at(s, n), 0, 0, 0, 0, 255),
                           full(at(s + 0.12, n), 0, 0, 45, 1.1f, 255), full(at(s + 0.24, n), 0, 0, 90, 0, 0),
                           full(n, 0, 0, 90, 0, 0)};
        }
    }
    rig.write(pack);
}

// ------------------------------------------------------------------ plinth

void stump(Pack& pack, const ExportEntry& e) {
    Rig rig(e, "Stump_CHR");
    const std::string plinth = rig.draw("stump_plinth.png", 320, 130, [](cairo_t* cr) {
        // Drawn from back to front: lower ellipse, side wall, its two edges, then the top. The
        // wall is filled without an outline, so no line crosses the foot, and the top ellipse
        // covers the wall's upper edge.
        ellipsePath(cr, 0, 22, 150, 34);
        fillStroke(cr, hex(0xb87a44), pal::ink, 4);
        cairo_rectangle(cr, -150, -8, 300, 30);
        linearH(cr, -150, 150, hex(0xd89a5a), hex(0xa86a34));
        cairo_fill(cr);
        cairo_move_to(cr, -150, -8);
        cairo_line_to(cr, -150, 22);
        cairo_move_to(cr, 150, -8);
        cairo_line_to(cr, 150, 22);
        inkLine(cr, 4);
        ellipsePath(cr, 0, -8, 150, 34);
        linearV(cr, -42, 26, hex(0xfff3c4), hex(0xf5c25a));
        cairo_fill_preserve(cr);
        inkLine(cr, 4);
        for (int i = 0; i < 5; ++i) {
            // The stars follow the curve of the front: y is 34, 37, 40, 37, 34 from left to right,
            // lowest in the middle.
            starPath(cr, -100 + i * 50, 40 - std::abs(i - 2) * 3, 8, 3.5, 5);
            setColor(cr, pal::yellow);
            cairo_fill(cr);
        }
    });
    const std::string beam = rig.draw("stump_beam.png", 300, 300, [](cairo_t* cr) {
        cairo_move_to(cr, -130, 140);
        cairo_line_to(cr, -90, -140);
        cairo_line_to(cr, 90, -140);
        cairo_line_to(cr, 130, 140);
        cairo_close_path(cr);
        linearV(cr, -140, 140, pal::white, pal::lemon);
        // Clear at the narrow top and 0.6 opaque at the foot, so the beam seems to rise from the
        // plinth and fade out.
        cairo_pattern_t* p = cairo_pattern_create_linear(0, -140, 0, 140);
        cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 0.8, 0);
        cairo_pattern_add_color_stop_rgba(p, 1, 1, 0.95, 0.5, 0.6);
        cairo_set_source(cr, p);
        cairo_pattern_destroy(p);
        cairo_fill(cr);
    });
    const std::string sparkle = rig.frame("stump_sparkle.png", twinkle(14, pal::yellow));
    rig.bone("root", "", 0, 0, 0);
    // Half the beam's height of 300 is 150, which puts the picture's lower edge at the plinth's
    // middle. z -1 keeps the foot of the beam behind the plinth.
    rig.bone("beam", "root", 0, 150, -1, {beam});
    rig.bone("plinth", "root", 0, 0, 0, {plinth});
    rig.bone("sparkle1", "root", -110, 60, 1, {sparkle});
    rig.bone("sparkle2", "root", 120, 110, 1, {sparkle});
    MovementDef& m = rig.movement("Animation1", 60, true);
    const int n = m.frames;
    m.tracks["beam"] = {full(0, 0, 0, 0, 1, 160), full(at(0.5, n), 0, 4, 0, 1.04f, 255),
                        full(n, 0, 0, 0, 1, 160)};
    // This sparkle uses the first half of the loop and the other one the second half. Each rises
    // 40 px, and the jump back down is hidden by scale 0 at both ends.
    m.tracks["sparkle1"] = {full(0, 0, 0, 0, 0, 0), full(at(0.25, n), 0, 20, 45, 1, 255),
                            full(at(0.5, n), 0, 40, 90, 0, 0), full(n, 0, 40, 90, 0, 0)};
    m.tracks["sparkle2"] = {full(0, 0, 0, 0, 0, 0), full(at(0.5, n), 0, 0, 0, 0, 0),
                            full(at(0.75, n), 0, 20, 45, 1, 255), full(n, 0, 40, 90, 0, 0)};
    rig.write(pack);
}

}  // namespace

// Gives the registry one builder per export path. The file name without its ending is also the
// name the builder gives its Rig, by which the lengths and loop flags are looked up, so a renamed
// export needs a change in both places. A new armature needs its builder above and a line here.
void registerAnimations(Registry& r) {
    r.exportBuilder("Anime/Hontai_CHR/Hontai_CHR.ExportJson", hontai);
    r.exportBuilder("Anime/Tere_CHR/Tere_CHR.ExportJson", tere);
    r.exportBuilder("Anime/Achive_CHR/Achive_CHR.ExportJson", achive);
    r.exportBuilder("Anime/Light_CHR/Light_CHR.ExportJson", light);
    r.exportBuilder("Anime/Cursor_CHR/Cursor_CHR.ExportJson", cursor);
    r.exportBuilder("Anime/Topflash_CHR/Topflash_CHR.ExportJson", topflash);
    r.exportBuilder("Anime/Thunder_CHR/Thunder_CHR.ExportJson", thunder);
    r.exportBuilder("Anime/Hiyo_CHR/Hiyo_CHR.ExportJson", hiyo);
    r.exportBuilder("Anime/Kira0_CHR/Kira0_CHR.ExportJson", kira);
    r.exportBuilder("Anime/Koneko_CHR/Koneko_CHR.ExportJson", koneko);
    r.exportBuilder("Anime/Bigneko_CHR/Bigneko_CHR.ExportJson", bigneko);
    r.exportBuilder("Anime/Anime/Anime.ExportJson", capsuleArmature);
    r.exportBuilder("Anime/Haretsu_CHR/Haretsu_CHR.ExportJson", haretsu);
    r.exportBuilder("Anime/birth/birth.ExportJson", birthGlow);
    r.exportBuilder("Anime/Stump_CHR/Stump_CHR.ExportJson", stump);
}

}  // namespace bake::art
