// The cats' look: traits derived from a cat's name (coat, ears, eyes and the
// gear of themed cats), and the drawers of the gear.
//
// Spaces (cairo, y down, pixels at scale 1):
//  - cat space: origin at the middle of the floor line, the cat stands on y = 0
//    and rises into negative y;
//  - head space: origin at the centre of the head (cat space (0, -180)); the
//    head is about 244 wide and 192 tall; the eyes sit at (+-46, 2), the nose
//    at (0, 25), the ears' centres at (-96, -70) and (97, -71);
//  - body space = cat space (body centre (0, -72), chin line at y = -86).
#pragma once

#include <string>

#include "art_common.h"

namespace bake::art::cat {

// Geometry shared by the drawers and the armature.
inline constexpr double kHeadY = -180;  // head centre in cat space
inline constexpr double kHeadRx = 122, kHeadRy = 96;
inline constexpr double kBodyY = -72, kBodyRx = 88, kBodyRy = 66;
inline constexpr double kEyeX = 46, kEyeY = 2;                                  // head space
inline constexpr double kEarLx = -96, kEarLy = -70, kEarRx = 97, kEarRy = -71;  // head space
inline constexpr double kPawX = 66, kPawY = -65;  // cat space (the left paw is at -kPawX)
inline constexpr double kLine = 4;                // outline width

enum class Pattern {
    Solid,
    Tabby,
    Tiger,
    Calico,
    Siamese,
    Hachiware,
    Van,
    Patches,
    Panda,
    Spots,
    Leopard,
    Cow,
    Tortie
};
enum class Ears { Pointy, Droopy, Round, Wolf };
enum class Eyes { Round, Sleepy, Sparkle, Hollow, Fierce, Narrow };

enum class Hat {
    None,
    Party,
    Santa,
    Witch,
    GradCap,
    TopHat,
    Bearskin,
    Leprechaun,
    Cap,
    PoliceCap,
    PostCap,
    SchoolCap,
    KinderHat,
    Beret,
    Crown,
    Tiara,
    Horns,
    DevilHorns,
    Halo,
    Bow,
    AliceBand,
    Flower,
    FlowerCrown,
    Hachimaki,
    HardHat,
    FireHelmet,
    KnightHelmet,
    HeroHelmet,
    Knit,
    Nightcap,
    Chef,
    Hood,
    NinjaHood,
    Babushka,
    Hoodie,
    DarumaHood,
    Veil,
    Turban,
    Nemes,
    Laurel,
    Pumpkin,
    Mushroom,
    KappaPlate,
    Topknot,
    Mochi,
    Towel,
    Antenna,
    BunnyEars,
    Comb,
    Kabuto,
    DateHelmet,
    Jiangshi,
    GhostBand,
    Kadomatsu,
    IceCream,
    StrawHat,
    Kasa,
    SaturnRing,
    Bandana,
    Eboshi,
    Kanzashi,
    Musketeer,
    ClownHat,
    Jester,
    Cupcake,
    SpaceHelmet,
    HeadMirror,
    Headphones,
    SakuraMochi,
    Leaf,
    Sprout,
    Susuki,
    Circlet,
    BuddhaCurls,
    Bonnet,
    IceBag,
    Mizura,
    LongHair,
    HairBun,
    TrainHat,
    Bucket,
    DaikokuHat,
    BoneHair,
    ClothCap,
    Foam,
    Ponytail,
    SwanCrown
};
enum class Face {
    None,
    Glasses,
    RoundGlasses,
    HalfGlasses,
    Sunglasses,
    Eyepatch,
    GuardPatch,
    ThiefMask,
    SurgicalMask,
    ClownNose,
    Mustache,
    LongBeard,
    Bandaid,
    StarMark,
    Stitches,
    Talisman,
    Lashes,
    SkullPaint,
    Eyeliner,
    Beak,
    RedLips,
    SnotBubble,
    Fangs,
    Wraps,
    Monocle
};
enum class Neck {
    None,
    Collar,
    BellCollar,
    BowTie,
    Necktie,
    Scarf,
    Lei,
    Tsuna,
    Sash,
    Ruff,
    Frill,
    Neckerchief,
    Towel,
    Stethoscope,
    Magatama,
    Usekh,
    Cowbell,
    Medal,
    FurCollar,
    Pearls
};
enum class Wear {
    None,
    Kimono,
    Yukata,
    Happi,
    Apron,
    Fundoshi,
    Robe,
    Jersey,
    Hoodie,
    Toga,
    SpaceSuit,
    FireCoat,
    Police,
    Overalls,
    Tutu,
    Dress,
    Haori,
    FurTunic,
    Hanten,
    Uniform,
    Vest,
    Cheer,
    Bandages,
    Belly
};
enum class Back {
    None,
    AngelWings,
    FairyWings,
    BatWings,
    FeatherWings,
    Cape,
    RoyalCape,
    DrumRing,
    WindBag,
    Shell,
    Umbrella,
    Balloons,
    Moon,
    FullMoon,
    HaloDisc,
    SunDisc,
    Bubbles,
    Fireworks,
    GhostFlames,
    Hagoromo,
    TreasureBag,
    SakuraPetals,
    Bamboo,
    Mane,
    Stars,
    Germs
};
enum class Held {
    None,
    Fish,
    Heart,
    ChocoBox,
    HeartBox,
    StarWand,
    Club,
    Palette,
    SoccerBall,
    Book,
    Shaku,
    Fan,
    Sword,
    Diploma,
    Marshmallow,
    Microphone,
    EasterEgg,
    Basket,
    Shuriken,
    Koban,
    Staff,
    Carnation,
    Tub,
    Katana,
    JamJar,
    Bouquet,
    Ladle,
    Bindle,
    Uchiwa,
    BugNet,
    Sparkler,
    Scepter,
    Cane,
    Guitar,
    TsukimiDango,
    Baton,
    Baseball,
    MagicLamp,
    Hose,
    Cookie,
    Broom,
    Carrot,
    Wand,
    Shield,
    Halberd,
    CandyBag,
    Present,
    Bone,
    Drumsticks,
    Soba,
    Mallet,
    Dango,
    Whistle,
    Teacup,
    Lantern,
    Letter,
    Branch,
    Cracker,
    Omamori,
    RayGun,
    Hammer,
    Chestnut,
    SakeBottle,
    Box,
    Cardboard,
    Wrench,
    Sunflower,
    Tanzaku,
    Kendama,
    Pillow
};

// A piece of gear and its two colours.
template <typename Kind>
struct Gear {
    Kind kind{};
    Rgb a = pal::red;
    Rgb b = pal::white;
};

struct Traits {
    // Coat.
    Pattern pattern = Pattern::Solid;
    Rgb base = pal::orange;
    Rgb mark = pal::deepOrange;  // stripes, patches, points
    Rgb third = pal::black;      // second patch colour (calico, tortie)
    Rgb belly = pal::cream;
    Rgb earInner = pal::pink;
    Rgb nose = hex(0xf48aa0);
    Rgb paw = pal::cream;  // paw colour; `gloves` paints them instead
    bool gloves = false;
    double patternSeed = 0;  // places patches and spots
    // Face.
    Eyes eyes = Eyes::Round;
    Rgb iris = hex(0xf2b33d);
    Rgb iris2 = hex(0xf2b33d);  // the other eye (odd eyes when it differs)
    Ears ears = Ears::Pointy;
    bool whiskers = true;
    bool blush = false;  // cheeks always rosy
    bool hollowMouth = false;
    // Gear.
    Gear<Hat> hat;
    Gear<Face> face;
    Gear<Neck> neck{Neck::Collar, pal::red, pal::yellow};
    Gear<Wear> wear;
    Gear<Back> back;
    Gear<Held> held;
    // Tail.
    bool bushyTail = false, tuftTail = false, arrowTail = false, shortTail = false;
    // Form.
    bool evolved = false;  // the "+" form: glow, sparks and a crown or a medal
    int seasonMonth = 0;   // limited cats: the month their season starts (1..12), else 0
    double ghost = 0;      // 0..1: how see-through (the ghost cat)
};

// Traits of a cat from its catalogue index and display name. An evolved form
// passes its base form's name and index with `evolved` set.
Traits deriveTraits(int index, const std::string& name, bool evolved, int seasonMonth);

// ---- gear drawers (art_cat_gear.cpp); each draws in its own space ----
// Behind the head (head space): manes, hair, the back half of rings, hoods' backs.
void drawHatBack(cairo_t* cr, const Traits& t);
// Over the head (head space).
void drawHat(cairo_t* cr, const Traits& t);
// On the face (head space).
void drawFaceGear(cairo_t* cr, const Traits& t);
// Around the neck, over the body (cat space).
void drawNeck(cairo_t* cr, const Traits& t);
// Clothes over the body (cat space); called inside the body's clip.
void drawWear(cairo_t* cr, const Traits& t);
// Behind the whole cat (cat space).
void drawBack(cairo_t* cr, const Traits& t);
// In front of the body, between the paws (cat space).
void drawHeld(cairo_t* cr, const Traits& t);
// The season emblem of a limited cat, centred on (cx, cy), about `size` wide.
void drawSeasonEmblem(cairo_t* cr, int month, double cx, double cy, double size);
// Whether the hat hides the ears (hoods, helmets).
bool hatCoversEars(Hat hat);
// A small crown centred on (cx, cy), about `w` wide (the evolved forms' mark).
void drawCrown(cairo_t* cr, double cx, double cy, double w, Rgb gem);

}  // namespace bake::art::cat
