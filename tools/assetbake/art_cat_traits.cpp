// Traits of the cats, derived from their names: a keyword table turns words
// of a name into a coat, ears, eyes and gear; whatever the name leaves open
// comes from a generator seeded with the cat's index.
#include <functional>
#include <vector>

#include "art_cat.h"

namespace bake::art::cat {
namespace {

// Eye colours that suit cats.
constexpr Rgb kAmber = hex(0xf2b33d), kGold = hex(0xf5cf3a), kGreen = hex(0x7cc45c), kBlue = hex(0x5ab0f0),
              kCopper = hex(0xe0883a), kHazel = hex(0xb8b048), kAqua = hex(0x4fd1c5);

// Writes the six coat fields in one go. Each call overwrites all of them, so nothing of an earlier
// coat shows through, and when several coat calls reach one cat the last one decides. Eyes, ears,
// tail and gear are left alone: a rule that wants a certain iris with its coat has to set it in a
// statement of its own, and a rule that calls coat without one, such as マシュ, keeps the eye colour
// drawn in defaultCoat.
void coat(Traits& t, Pattern p, Rgb base, Rgb mark, Rgb belly = pal::cream, Rgb third = pal::black) {
    t.pattern = p;
    t.base = base;
    t.mark = mark;
    // An argument left out still writes a value. 茶トラ passes only base and mark, so its belly
    // becomes cream even if the default coat had just set another one. A rule that wants to keep
    // the earlier belly therefore cannot use coat and has to set single fields instead.
    t.belly = belly;
    // The same goes for the third colour. If a name matches ミケ and then リボン, the dark third colour
    // of ミケ goes back to black, because the リボン call passes no third colour.
    t.third = third;
    // Provisional value. Once the rules have run, deriveTraits works the paw out again from the
    // belly, or from the mark for a Siamese. On other patterns with gloves it leaves the paw as it
    // finds it, so a rule that gives gloves sets its own paw colour, and would have to do that
    // after any coat call of its own, or this line would replace it.
    t.paw = belly;
}

// The everyday coats, for cats whose names do not say theirs.
void defaultCoat(Traits& t, Rng& rng) {
    // One draw picks one of sixteen coats. If the draws are even, Tabby and Solid come up five
    // times in sixteen each, Hachiware twice, and Calico, Siamese, Tortie and Van once each. A new
    // coat needs a new case and a higher argument here, and that can hand existing cats a
    // different coat. Each case needs its break: coat overwrites everything, so falling through
    // would leave the cat with a later coat than the one drawn.
    switch (rng.below(16)) {
        case 0:
            // Only base and mark are given, so the belly is cream and the third colour black.
            // Cases 1, 6 and 13 rely on the same two defaults, so changing the defaults of coat
            // changes these four coats as well as the table rules that omit them.
            coat(t, Pattern::Tabby, hex(0xf5a354), hex(0xd0702e));
            break;
        case 1:
            // A Solid coat still has to name a mark, since coat has no default for it. In this
            // switch the mark of each Solid is a darker shade of its base, here 0xe0c08e under
            // 0xf6e3c0, and a new Solid should keep that relation to match the others.
            coat(t, Pattern::Solid, hex(0xf6e3c0), hex(0xe0c08e));
            break;
        case 2:
            coat(t, Pattern::Tabby, hex(0xb6b0a6), hex(0x6e665c), hex(0xf3efe8));
            break;
        case 3:
            // Base and mark are the same colour, so the mark cannot stand out from the base and
            // the contrast has to come from the near-white belly. Case 8 does the same in orange.
            // When changing one of the two colours, change the other with it, or a second tone
            // appears in the coat. The base is also dark enough to lead to the second eye draw
            // after the switch.
            coat(t, Pattern::Hachiware, hex(0x3b3537), hex(0x3b3537), hex(0xfbfaf6));
            break;
        case 4:
            // The base is slightly off white so that the pure white belly still differs from it:
            // 0xfbfaf6 lies 4, 5 and 9 steps below 0xffffff in red, green and blue. With a pure
            // white base the two would be the same colour.
            coat(t, Pattern::Solid, hex(0xfbfaf6), hex(0xe6e2da), hex(0xffffff));
            break;
        case 5:
            // All four colours are passed because this pattern is told apart by its third one.
            // Within this switch only Calico and Tortie do so; without the last argument the dark
            // brown here would turn into plain black.
            coat(t, Pattern::Calico, hex(0xfbf7ef), hex(0xf0974a), hex(0xfffdf8), hex(0x45393a));
            break;
        case 6:
            coat(t, Pattern::Tabby, hex(0xb88a5e), hex(0x6b4a30));
            break;
        case 7:
            coat(t, Pattern::Solid, hex(0x9fa8b8), hex(0x7d8698), hex(0xdfe3ea));
            break;
        case 8:
            coat(t, Pattern::Hachiware, hex(0xf0a04e), hex(0xf0a04e), hex(0xfffaf2));
            break;
        case 9:
            // As with the other tabbies in this switch, the mark is darker than the base in red,
            // green and blue alike, here 0x7d8590 against 0xd7dbe0. A mark lighter than the base
            // would turn the contrast of the pattern round.
            coat(t, Pattern::Tabby, hex(0xd7dbe0), hex(0x7d8590), hex(0xf7f8fa));
            break;
        case 10:
            // The mark does double duty for this pattern. If no rule replaces the pattern,
            // deriveTraits takes the paws from this brown and not from the pale belly, so a change
            // to 0x6a4a34 recolours the paws too.
            coat(t, Pattern::Siamese, hex(0xf6ead6), hex(0x6a4a34), hex(0xfff8ee));
            break;
        case 11:
            // Here the belly is lighter than the base and the mark darker, so the three tones stay
            // apart although all of them are dark. The low red of the base makes the test after
            // the switch drop the first eye colour and choose gold or green.
            coat(t, Pattern::Solid, hex(0x3a3436), hex(0x2a2526), hex(0x57504f));
            break;
        case 12:
            // The belly is passed as a mid brown, since the cream default would put a pale belly
            // on this dark coat. The third colour is the darkest of the four and the mark the
            // brightest.
            coat(t, Pattern::Tortie, hex(0x5a4036), hex(0xd9843e), hex(0x8a6a55), hex(0x2f2524));
            break;
        case 13:
            coat(t, Pattern::Tabby, hex(0xf7dca6), hex(0xdca662));
            break;
        case 14:
            coat(t, Pattern::Solid, hex(0xcdbfd4), hex(0xa998b5), hex(0xf1ebf4));
            break;
        default:
            // This takes whatever number has no case of its own, which is 15 as long as the draw
            // stays below 16. It also means that no path leaves the switch without a coat, so the
            // test on the base colour below can count on a base that has been set.
            coat(t, Pattern::Van, hex(0xfdfbf6), hex(0xc9844c), hex(0xffffff));
            break;
    }
    // The bound of the draw below must equal the number of entries here, or the index could run
    // past the end or leave colours out. Amber is listed twice on purpose of weight: with even
    // draws it comes up two times in eight and each other colour once in eight.
    const Rgb eyes[] = {kAmber, kGold, kGreen, kBlue, kCopper, kHazel, kAqua, kAmber};
    // A single draw is written to both eyes, so they match. Two separate draws would give many
    // cats odd eyes, which here is left to rules such as 白トビー and ゾンビ that set iris and iris2 to
    // different colours.
    t.iris = t.iris2 = eyes[rng.below(8)];
    // A dark coat swaps the drawn colour for gold or green. Only the red channel is read: taken as
    // a fraction of 255, 0x3a is 58 and gives about 0.23, under the limit, while 0x9f is 159 and
    // gives about 0.62. The extra draw happens for dark coats alone, so their later draws come one
    // step further on. The test sees the default coat only; a rule that brings a dark coat later
    // has to choose its own iris.
    if (t.base.r < 0.3) t.iris = t.iris2 = rng.chance(0.5) ? kGold : kGreen;
    // Seven entries for a draw below seven; the two have to be changed together. The choice is
    // made even for cats whose rule takes the collar off again, which keeps the number of draws
    // independent of the name.
    const Rgb collars[] = {pal::red, pal::blue, pal::teal, pal::purple, pal::pink, pal::green, hex(0xff7a45)};
    // Each cat starts out with a collar, its second colour fixed to yellow. A rule that does not
    // touch the neck, such as わんぱく, leaves this collar on, and that is why so many rules set
    // neck.kind to None: without it the default collar would show together with a kimono or a bare
    // neck. Setting the kind alone keeps the two colours in the field, where they stay until a
    // rule assigns the neck as a whole.
    t.neck = {Neck::Collar, collars[rng.below(7)], pal::yellow};
}

// Shortens the table rows by building one piece of gear. The compiler deduces Kind from the first
// argument, so g(Hat::Bow) yields a Gear<Hat> and g(Neck::Scarf) a Gear<Neck>, with no type
// written out. The colours may be left out: g(Face::Fangs) comes out red and white. Assigning the
// result replaces kind and both colours together, so no colour of an earlier rule is left behind.
template <typename Kind>
Gear<Kind> g(Kind kind, Rgb a = pal::red, Rgb b = pal::white) {
    // The braces fill Gear by position: kind, then a, then b. Both colours have the same type, so
    // swapping them here or in a table row still compiles and shows up only as exchanged colours
    // on the cat.
    return {kind, a, b};
}

// One row of the table: a word to look for and the change it makes to a cat. A rule holds no
// condition beyond its word and does not know which other rules have matched, so any interplay
// between rules comes from their order alone.
struct Rule {
    // Points at a string literal, which lives as long as the program, so nothing is owned or
    // freed. The word must be neither null nor empty: std::string::find needs a real string, and
    // it finds an empty one in every name, which would apply the rule to every cat.
    const char* word;
    // Works on the cat in place, so it sees what the default coat and earlier rules have set and
    // can change one field of it. The lambdas in the table capture nothing and so keep no memory
    // of earlier cats, which lets one table serve them all. Each row must supply a function,
    // because calling an empty std::function throws std::bad_function_call.
    std::function<void(Traits&)> apply;
};

// The keyword table. Rules apply in this order, so coats come first and
// gear can still adjust a coat (a ghost is pale whatever its pattern).
const std::vector<Rule>& rules() {
    // Built once, on the first call, and then kept, so the function objects are not created again
    // for each cat. A rule sets only the fields it names; the others keep what the default coat or
    // an earlier rule gave them. Where two matching rules set the same field, the lower row wins,
    // so moving a row can change cats. A name with メガねこ in it also contains メガ: the earlier row
    // gives it glasses and a necktie, and the last row adds the book.
    static const std::vector<Rule> table = {
        // ---- coats ----
        {"さばとら", [](Traits& t) { coat(t, Pattern::Tabby, hex(0xa9a59b), hex(0x57514a), hex(0xf2eee6)); t.iris = t.iris2 = kGreen; }},
        {"茶トラ", [](Traits& t) { coat(t, Pattern::Tabby, hex(0xf4a24f), hex(0xc8672a)); t.iris = t.iris2 = kAmber; }},
        {"黄トラ", [](Traits& t) { coat(t, Pattern::Tabby, hex(0xf8d36e), hex(0xd69a34)); t.iris = t.iris2 = kCopper; }},
        {"トラねこ", [](Traits& t) { coat(t, Pattern::Tiger, hex(0xf59a3a), hex(0x2e2522), hex(0xfff6e8)); t.iris = t.iris2 = kGold; t.eyes = Eyes::Fierce; }},
        {"ミケ", [](Traits& t) { coat(t, Pattern::Calico, hex(0xfcf8f0), hex(0xef9444), hex(0xfffdf8), hex(0x43373a)); t.iris = t.iris2 = kAmber; }},
        {"白トビー", [](Traits& t) { coat(t, Pattern::Van, hex(0xfdfcf8), hex(0x9a8d80), hex(0xffffff)); t.iris = kBlue; t.iris2 = kAmber; }},
        {"茶シャム", [](Traits& t) { coat(t, Pattern::Siamese, hex(0xf8ead2), hex(0x9c6436), hex(0xfff8ec)); t.iris = t.iris2 = kBlue; }},
        {"シャムトラ", [](Traits& t) { coat(t, Pattern::Siamese, hex(0xf1e6d8), hex(0x6f5a4c), hex(0xfffaf2)); t.iris = t.iris2 = kAqua; t.tuftTail = false; }},
        {"灰ブチ", [](Traits& t) { coat(t, Pattern::Patches, hex(0xfcfbf8), hex(0x8b9099), hex(0xffffff)); t.iris = t.iris2 = kGreen; }},
        {"黄ねこ", [](Traits& t) { coat(t, Pattern::Solid, hex(0xf9d65c), hex(0xe8b53a), hex(0xfff4c8)); t.iris = t.iris2 = kCopper; }},
        {"灰ねこ", [](Traits& t) { coat(t, Pattern::Solid, hex(0x9ea6b2), hex(0x7e8796), hex(0xdde1e8)); t.iris = t.iris2 = kGold; }},
        {"黒ねこ", [](Traits& t) { coat(t, Pattern::Solid, hex(0x34302f), hex(0x242021), hex(0x4b4544)); t.iris = t.iris2 = kGold; }},
        {"ぱんだ", [](Traits& t) { coat(t, Pattern::Panda, hex(0xfbfaf6), hex(0x2f2a2a), hex(0xffffff)); t.ears = Ears::Round; t.iris = t.iris2 = hex(0x5a4a3c); }},
        {"ヤママヤー", [](Traits& t) { coat(t, Pattern::Spots, hex(0xb9a07a), hex(0x4f3f2e), hex(0xefe3cc)); t.iris = t.iris2 = kHazel; t.eyes = Eyes::Fierce; }},
        {"ひょう", [](Traits& t) { coat(t, Pattern::Leopard, hex(0xf0c46a), hex(0x3b2c22), hex(0xfff3d9)); t.iris = t.iris2 = kGreen; t.eyes = Eyes::Fierce; }},
        {"牧場", [](Traits& t) { coat(t, Pattern::Cow, hex(0xfdfcf9), hex(0x2e2a2a), hex(0xffffff)); t.neck = g(Neck::Cowbell, hex(0xc23b3b), hex(0xe8b93a)); t.hat = g(Hat::StrawHat, hex(0xe9c77a), hex(0xd9534f)); t.nose = hex(0xf7a8b8); }},
        {"らいおん", [](Traits& t) { coat(t, Pattern::Solid, hex(0xeab65a), hex(0xc7893a), hex(0xfbe7bf)); t.back = g(Back::Mane, hex(0xb8652c), hex(0x8f4a1e)); t.tuftTail = true; t.iris = t.iris2 = kAmber; t.neck.kind = Neck::None; }},
        {"オオカミ", [](Traits& t) { coat(t, Pattern::Hachiware, hex(0x8d939c), hex(0x8d939c), hex(0xf2f3f5)); t.ears = Ears::Wolf; t.bushyTail = true; t.iris = t.iris2 = kGold; t.eyes = Eyes::Fierce; t.neck = g(Neck::Scarf, hex(0x4b6cb7), hex(0x9ab6ef)); }},
        {"タレ耳", [](Traits& t) { coat(t, Pattern::Solid, hex(0xf3ddb8), hex(0xd9b27c), hex(0xfff6e6)); t.ears = Ears::Droopy; t.iris = t.iris2 = kCopper; }},
        // ---- themed cats ----
        {"はつひ", [](Traits& t) { t.back = g(Back::SunDisc, hex(0xe8403a), hex(0xffc94a)); t.neck = g(Neck::Scarf, hex(0xe8403a), pal::white); }},
        {"ミイラ", [](Traits& t) { coat(t, Pattern::Solid, hex(0xe9dfc6), hex(0xcfc09c), hex(0xf4ecd8)); t.face = g(Face::Wraps, hex(0xf5efde), hex(0xc9bb98)); t.wear = g(Wear::Bandages, hex(0xf5efde), hex(0xc9bb98)); t.neck.kind = Neck::None; t.iris = t.iris2 = hex(0xe05050); }},
        {"かどまつ", [](Traits& t) { t.hat = g(Hat::Kadomatsu, hex(0x6fbf5a), hex(0xc9a35a)); t.neck = g(Neck::Scarf, hex(0xd8333a), hex(0xf6d04d)); }},
        {"おもち", [](Traits& t) { coat(t, Pattern::Solid, hex(0xfdfbf4), hex(0xefe8da), hex(0xffffff)); t.hat = g(Hat::Mochi, hex(0xfffdf5), hex(0xf59a28)); t.blush = true; t.iris = t.iris2 = kAmber; }},
        {"はつもうで", [](Traits& t) { t.wear = g(Wear::Kimono, hex(0xd8465a), hex(0xf5cf4e)); t.held = g(Held::Omamori, hex(0xd8333a), hex(0xf5cf4e)); t.hat = g(Hat::Flower, hex(0xff9fc0), hex(0xfff07a)); t.neck.kind = Neck::None; }},
        {"どろぼー", [](Traits& t) { t.hat = g(Hat::Bandana, hex(0x3f9a54), pal::white); t.face = g(Face::ThiefMask, hex(0x2b2320)); t.held = g(Held::Fish, hex(0x8fb8d8), hex(0x5e84a8)); t.neck.kind = Neck::None; }},
        {"わんぱく", [](Traits& t) { t.face = g(Face::Bandaid, hex(0xf3c79a), hex(0xe8a97a)); t.hat = g(Hat::Leaf, hex(0x6fbf5a), hex(0x3f8a3a)); t.held = g(Held::Kendama, hex(0xd8333a), hex(0xe0b070)); }},
        {"はれぎ", [](Traits& t) { t.wear = g(Wear::Kimono, hex(0xe0557a), hex(0xf7d35a)); t.hat = g(Hat::Kanzashi, hex(0xf26a8d), hex(0xf7d35a)); t.neck.kind = Neck::None; }},
        {"ゾンビ", [](Traits& t) { coat(t, Pattern::Patches, hex(0xa7c48c), hex(0x7e9c68), hex(0xc9dcb4)); t.face = g(Face::Stitches, hex(0x4a3b34)); t.wear = g(Wear::Bandages, hex(0xf0ead8), hex(0xc9bb98)); t.iris = hex(0xd6453d); t.iris2 = hex(0xf2e25a); t.neck.kind = Neck::None; t.eyes = Eyes::Narrow; }},
        {"星ねこ", [](Traits& t) { coat(t, Pattern::Solid, hex(0x5f67b5), hex(0x464d94), hex(0x9aa3e2)); t.face = g(Face::StarMark, pal::yellow); t.back = g(Back::Stars, pal::yellow, pal::lemon); t.held = g(Held::StarWand, pal::yellow, hex(0xff8fb1)); t.iris = t.iris2 = kGold; t.eyes = Eyes::Sparkle; }},
        {"オニ", [](Traits& t) { coat(t, Pattern::Solid, hex(0xe8665e), hex(0xc94a44), hex(0xffd2c4)); t.hat = g(Hat::Horns, hex(0xf5d04a), hex(0xd9a52a)); t.wear = g(Wear::FurTunic, hex(0xf5c242), hex(0x2f2624)); t.held = g(Held::Club, hex(0xb87a44), hex(0x8a5a30)); t.eyes = Eyes::Fierce; t.neck.kind = Neck::None; }},
        {"雪だるま", [](Traits& t) { coat(t, Pattern::Solid, hex(0xfdfdff), hex(0xe3e9f2), hex(0xffffff)); t.hat = g(Hat::Bucket, hex(0xd9443b), hex(0xa8302a)); t.neck = g(Neck::Scarf, hex(0x3f9a54), hex(0xd9443b)); t.iris = t.iris2 = hex(0x3a3a44); t.held = g(Held::Branch, hex(0x8a5a30)); }},
        {"ハート", [](Traits& t) { coat(t, Pattern::Solid, hex(0xffc7d6), hex(0xf59ab3), hex(0xffeef3)); t.held = g(Held::Heart, hex(0xf0506e), hex(0xffc2d0)); t.face = g(Face::Lashes, hex(0x3a2a2a)); t.blush = true; t.neck = g(Neck::Collar, hex(0xf0506e), hex(0xffd60a)); }},
        {"義理", [](Traits& t) { t.held = g(Held::ChocoBox, hex(0x7a4a2e), hex(0xe8c35a)); t.neck = g(Neck::BowTie, hex(0x7a4a2e), hex(0xe8c35a)); }},
        {"白鳥", [](Traits& t) { coat(t, Pattern::Solid, hex(0xfdfdfb), hex(0xe6ebf0), hex(0xffffff)); t.back = g(Back::FeatherWings, pal::white, hex(0xdfe7f0)); t.hat = g(Hat::SwanCrown, hex(0xf3d35c), pal::white); t.wear = g(Wear::Tutu, hex(0xf6f9ff), hex(0xd8e4f4)); t.iris = t.iris2 = kBlue; t.neck.kind = Neck::None; }},
        {"メガ", [](Traits& t) { t.face = g(Face::Glasses, hex(0x3a3a48)); t.neck = g(Neck::Necktie, hex(0x3d6fd8), hex(0x2a4fa8)); }},
        {"鈴", [](Traits& t) { t.neck = g(Neck::BellCollar, hex(0xd8333a), hex(0xf2c23a)); }},
        {"本命", [](Traits& t) { t.held = g(Held::HeartBox, hex(0xd8334a), hex(0xfde3ea)); t.hat = g(Hat::Bow, hex(0xf06a8a), hex(0xffc2d0)); t.blush = true; }},
        {"天使", [](Traits& t) { coat(t, Pattern::Solid, hex(0xfefdfb), hex(0xf0ece4), hex(0xffffff)); t.hat = g(Hat::Halo, hex(0xffdd55), hex(0xfff2a8)); t.back = g(Back::AngelWings, pal::white, hex(0xe4ecf6)); t.iris = t.iris2 = kBlue; t.eyes = Eyes::Sparkle; t.neck.kind = Neck::None; }},
        {"グラサン", [](Traits& t) { t.face = g(Face::Sunglasses, hex(0x222228), hex(0x5a6a8a)); t.neck = g(Neck::Pearls, hex(0xf2c23a), hex(0xe0a020)); }},
        {"傘", [](Traits& t) { t.back = g(Back::Umbrella, hex(0x4d8df6), hex(0xfff07a)); t.held = g(Held::Cane, hex(0x8a5a30)); t.neck = g(Neck::Scarf, hex(0xf7d35a), hex(0x4d8df6)); }},
        {"レプラ", [](Traits& t) { t.hat = g(Hat::Leprechaun, hex(0x2f9a50), hex(0xe8c23a)); t.neck = g(Neck::BowTie, hex(0x2f9a50), hex(0x1f6a36)); t.held = g(Held::Koban, hex(0xf2c23a), hex(0xc99520)); t.iris = t.iris2 = kGreen; }},
        {"デビ", [](Traits& t) { coat(t, Pattern::Solid, hex(0x4a3a5e), hex(0x33284a), hex(0x6a5a82)); t.hat = g(Hat::DevilHorns, hex(0xd83a4a), hex(0x9a2030)); t.back = g(Back::BatWings, hex(0x3a2a4a), hex(0x8a3a6a)); t.arrowTail = true; t.iris = t.iris2 = hex(0xf05a7a); t.eyes = Eyes::Fierce; t.face = g(Face::Fangs); t.neck = g(Neck::Collar, hex(0x2a2030), hex(0xd83a4a)); }},
        {"画家", [](Traits& t) { t.hat = g(Hat::Beret, hex(0xd8333a), hex(0x9a2020)); t.held = g(Held::Palette, hex(0xe8c38a)); t.neck = g(Neck::Neckerchief, hex(0x3d6fd8), pal::white); t.wear = g(Wear::Apron, hex(0xf3efe6), hex(0x7aa0d8)); }},
        {"イギリス", [](Traits& t) { coat(t, Pattern::Solid, hex(0x8f9bb0), hex(0x75819a), hex(0xd2d8e4)); t.hat = g(Hat::Bearskin, hex(0x2a2426), hex(0xd8333a)); t.wear = g(Wear::Uniform, hex(0xd8333a), hex(0xf2c23a)); t.iris = t.iris2 = kCopper; t.neck.kind = Neck::None; }},
        {"だいり", [](Traits& t) { t.hat = g(Hat::Eboshi, hex(0x2a2426), hex(0x4a4042)); t.wear = g(Wear::Kimono, hex(0x3b3f7a), hex(0xd9b44a)); t.held = g(Held::Shaku, hex(0xe3c48a)); t.neck.kind = Neck::None; }},
        {"三銃士", [](Traits& t) { t.hat = g(Hat::Musketeer, hex(0x3a4a8a), hex(0xf5f5f5)); t.neck = g(Neck::Ruff, hex(0xfdfbf6)); t.held = g(Held::Sword, hex(0xd6dbe4), hex(0xe0b040)); t.wear = g(Wear::Uniform, hex(0x3a5ab8), hex(0xf2c23a)); }},
        {"サッカー", [](Traits& t) { t.held = g(Held::SoccerBall, pal::white, hex(0x2a2a2e)); t.wear = g(Wear::Jersey, hex(0x2f6fd8), pal::white); t.hat = g(Hat::Hachimaki, hex(0x2f6fd8), pal::white); t.neck.kind = Neck::None; }},
        {"ベレー", [](Traits& t) { t.hat = g(Hat::Beret, hex(0x2d3a6b), hex(0x1d264a)); t.neck = g(Neck::Scarf, hex(0xf0a040), hex(0xd8333a)); t.held = g(Held::Book, hex(0x5a8a4a), hex(0xf3efe6)); }},
        {"ねぼすけ", [](Traits& t) { t.hat = g(Hat::Nightcap, hex(0x6a7fd8), hex(0xfff07a)); t.eyes = Eyes::Sleepy; t.face = g(Face::SnotBubble, hex(0xbfe4ff)); t.held = g(Held::Pillow, hex(0xb8d8f8), pal::white); t.neck.kind = Neck::None; }},
        {"ひなねこ", [](Traits& t) { t.hat = g(Hat::Tiara, hex(0xf2c23a), hex(0xd8333a)); t.wear = g(Wear::Kimono, hex(0xd8333a), hex(0x7ac06a)); t.held = g(Held::Fan, hex(0xf7a8c0), hex(0xf2c23a)); t.neck.kind = Neck::None; t.blush = true; }},
        {"ばんから", [](Traits& t) { t.hat = g(Hat::SchoolCap, hex(0x2a2a30), hex(0xe8c23a)); t.back = g(Back::Cape, hex(0x2a2a30), hex(0x4a4a58)); t.eyes = Eyes::Fierce; t.neck = g(Neck::Towel, pal::white); }},
        {"風邪", [](Traits& t) { t.face = g(Face::SurgicalMask, pal::white, hex(0xd8e2ec)); t.hat = g(Hat::IceBag, hex(0x7cc6fe), hex(0x3d8fd8)); t.blush = true; t.eyes = Eyes::Sleepy; t.neck = g(Neck::Scarf, hex(0xf08aa8), hex(0xfbd2de)); }},
        {"リボン", [](Traits& t) { coat(t, Pattern::Solid, hex(0xfdfbf6), hex(0xebe5da), hex(0xffffff)); t.hat = g(Hat::Bow, hex(0xe8505b), hex(0xffc2d0)); t.neck = g(Neck::Collar, hex(0xe8505b), pal::yellow); t.iris = t.iris2 = kBlue; t.face = g(Face::Lashes); }},
        {"海賊", [](Traits& t) { t.hat = g(Hat::Musketeer, hex(0x2a2426), pal::white); t.face = g(Face::Eyepatch, hex(0x2a2426)); t.neck = g(Neck::Neckerchief, hex(0xd8333a), pal::white); t.held = g(Held::Sword, hex(0xd6dbe4), hex(0x8a5a30)); t.hat.b = hex(0xf5f5f5); }},
        {"マシュ", [](Traits& t) { coat(t, Pattern::Solid, hex(0xfff4ea), hex(0xf3dccb), hex(0xffffff)); t.held = g(Held::Marshmallow, hex(0xfdf4f8), hex(0xbfe4ff)); t.hat = g(Hat::Bow, hex(0x7cc6fe), pal::white); t.blush = true; }},
        {"キョンシー", [](Traits& t) { coat(t, Pattern::Solid, hex(0xc4d0dc), hex(0xa8b6c6), hex(0xe4eaf0)); t.hat = g(Hat::Jiangshi, hex(0x2a2a38), hex(0xd8333a)); t.face = g(Face::Talisman, hex(0xf7dc5a), hex(0xc8302a)); t.wear = g(Wear::Uniform, hex(0x3a4a8a), hex(0xe8c23a)); t.neck.kind = Neck::None; }},
        {"卒業", [](Traits& t) { t.hat = g(Hat::GradCap, hex(0x2a2a30), hex(0xf2c23a)); t.held = g(Held::Diploma, hex(0xfbf6e8), hex(0xd8333a)); t.neck = g(Neck::BowTie, hex(0xd8333a), pal::white); }},
        {"フール", [](Traits& t) { t.hat = g(Hat::Jester, hex(0x9b72cf), hex(0xf2c23a)); t.neck = g(Neck::Ruff, hex(0xfdfbf6)); t.face = g(Face::ClownNose, hex(0xe8404a)); t.held = g(Held::Present, hex(0x9b72cf), hex(0xf2c23a)); }},
        {"アイス", [](Traits& t) { coat(t, Pattern::Solid, hex(0xc9ecdf), hex(0xa3d8c6), hex(0xf0fbf6)); t.hat = g(Hat::IceCream, hex(0xffc2d4), hex(0xdcb07a)); t.neck = g(Neck::Collar, hex(0x8ad4f0), hex(0xff8fb1)); }},
        {"ねこぼとけ", [](Traits& t) { coat(t, Pattern::Solid, hex(0xf2d48a), hex(0xdab45e), hex(0xfbeabb)); t.hat = g(Hat::BuddhaCurls, hex(0x4a5aa8), hex(0xd8333a)); t.back = g(Back::HaloDisc, hex(0xffdd55), hex(0xfff2a8)); t.eyes = Eyes::Sleepy; t.wear = g(Wear::Toga, hex(0xe89a3a), hex(0xc97a24)); t.neck.kind = Neck::None; }},
        {"はいから", [](Traits& t) { t.hat = g(Hat::Bow, hex(0xd8333a), hex(0xf6a8b8)); t.wear = g(Wear::Kimono, hex(0xa374c8), hex(0x7a3a5a)); t.held = g(Held::Book, hex(0x7a3a5a), hex(0xf3efe6)); t.neck.kind = Neck::None; }},
        {"ギャル", [](Traits& t) { coat(t, Pattern::Solid, hex(0xd9a06b), hex(0xb77f4e), hex(0xf6d7b4)); t.face = g(Face::Lashes, hex(0x2a2020)); t.hat = g(Hat::Flower, hex(0xff6fa8), hex(0xfff07a)); t.neck = g(Neck::Pearls, hex(0xff8fb1), hex(0xf2c23a)); t.blush = true; t.eyes = Eyes::Sparkle; }},
        {"パーカ", [](Traits& t) { t.hat = g(Hat::Hoodie, hex(0x9aa6b8), hex(0xe8ecf2)); t.wear = g(Wear::Hoodie, hex(0x9aa6b8), hex(0xe8ecf2)); t.neck.kind = Neck::None; }},
        {"アイドル", [](Traits& t) { t.hat = g(Hat::Bow, hex(0xff6fa8), hex(0xfff07a)); t.held = g(Held::Microphone, hex(0x4a4a58), hex(0xff6fa8)); t.neck = g(Neck::Frill, hex(0xffd2e2)); t.wear = g(Wear::Dress, hex(0xff8fb8), pal::white); t.eyes = Eyes::Sparkle; t.blush = true; }},
        {"読書", [](Traits& t) { t.face = g(Face::RoundGlasses, hex(0x8a5a30)); t.held = g(Held::Book, hex(0x3d6fd8), hex(0xf8f4ea)); t.neck = g(Neck::Scarf, hex(0xe8904a), hex(0xf7d35a)); }},
        {"ピエロ", [](Traits& t) { t.hat = g(Hat::ClownHat, hex(0x2ec4b6), hex(0xf2c23a)); t.face = g(Face::ClownNose, hex(0xe8404a)); t.neck = g(Neck::Ruff, hex(0xfdfbf6)); t.back = g(Back::Balloons, hex(0xe8505b), hex(0x4d8df6)); }},
        {"ユニット", [](Traits& t) { t.hat = g(Hat::Headphones, hex(0x3a3a48), hex(0x2ec4b6)); t.neck = g(Neck::Medal, hex(0x2ec4b6), hex(0xf2c23a)); t.wear = g(Wear::Jersey, hex(0x2ec4b6), pal::white); t.held = g(Held::Microphone, hex(0x4a4a58), hex(0x2ec4b6)); }},
        {"和菓子", [](Traits& t) { t.hat = g(Hat::SakuraMochi, hex(0xf7b8c8), hex(0x6faa5a)); t.held = g(Held::Dango, hex(0xf7b8c8), hex(0x8ac870)); t.neck = g(Neck::Collar, hex(0x6faa5a), hex(0xf7b8c8)); }},
        {"イースター", [](Traits& t) { t.hat = g(Hat::BunnyEars, hex(0xfdfbf6), hex(0xffb8c8)); t.held = g(Held::EasterEgg, hex(0x8ad4f0), hex(0xffd95a)); t.neck = g(Neck::BowTie, hex(0xa98be0), pal::white); }},
        {"まげ", [](Traits& t) { t.hat = g(Hat::Topknot, hex(0x2a2426), hex(0x4a4042)); t.wear = g(Wear::Kimono, hex(0x6a7a8a), hex(0x3a4a5a)); t.held = g(Held::Fan, hex(0xfbf6e8), hex(0xd8333a)); t.neck.kind = Neck::None; }},
        {"どせい", [](Traits& t) { coat(t, Pattern::Solid, hex(0xf3d99a), hex(0xe0b862), hex(0xfbefcf)); t.hat = g(Hat::SaturnRing, hex(0xd8a46a), hex(0xf7e0b0)); t.back = g(Back::Stars, pal::white, pal::lemon); t.iris = t.iris2 = kAqua; }},
        {"カップ", [](Traits& t) { t.held = g(Held::Teacup, hex(0xf6f3ec), hex(0x6aa8e0)); t.hat = g(Hat::Bow, hex(0x6aa8e0), pal::white); t.neck.kind = Neck::None; }},
        {"園児", [](Traits& t) { t.hat = g(Hat::KinderHat, hex(0xf7d23a), hex(0xd8333a)); t.wear = g(Wear::Uniform, hex(0x7cc6fe), hex(0xfdfbf6)); t.neck = g(Neck::Medal, hex(0xf7a8c0), hex(0xff6f8a)); t.blush = true; }},
        {"バカンス", [](Traits& t) { t.hat = g(Hat::StrawHat, hex(0xf0d48a), hex(0x2ec4b6)); t.face = g(Face::Sunglasses, hex(0xe8505b), hex(0xffa0a8)); t.neck = g(Neck::Lei, hex(0xff7aa2), hex(0xfff07a)); }},
        {"横綱", [](Traits& t) { t.hat = g(Hat::Topknot, hex(0x2a2426), hex(0x4a4042)); t.neck = g(Neck::Tsuna, hex(0xfdfbf6), pal::white); t.wear = g(Wear::Fundoshi, hex(0x6a3a8a), hex(0x4a2a6a)); t.eyes = Eyes::Fierce; }},
        {"つかまり", [](Traits& t) { t.held = g(Held::Branch, hex(0x8a5a30), hex(0x6fbf5a)); t.eyes = Eyes::Sparkle; t.neck = g(Neck::Scarf, hex(0x6fbf5a), pal::white); }},
        {"パーティ", [](Traits& t) { t.hat = g(Hat::Party, hex(0x4d8df6), hex(0xffd60a)); t.held = g(Held::Cracker, hex(0xf06a8a), hex(0xffd60a)); t.neck = g(Neck::BowTie, hex(0xffd60a), hex(0xd8a800)); }},
        {"あわ", [](Traits& t) { t.hat = g(Hat::Foam, pal::white, hex(0xbfe4ff)); t.back = g(Back::Bubbles, hex(0xbfe4ff), hex(0xf6c8f0)); t.held = g(Held::Tub, hex(0xc99a5a), hex(0x8a6a3a)); t.neck.kind = Neck::None; }},
        {"ピク", [](Traits& t) { t.held = g(Held::Basket, hex(0xd9a860), hex(0xe8505b)); t.hat = g(Hat::StrawHat, hex(0xf0d48a), hex(0xe8505b)); t.neck = g(Neck::Neckerchief, hex(0xe8505b), pal::white); }},
        {"しのび", [](Traits& t) { t.hat = g(Hat::NinjaHood, hex(0x34344a), hex(0x22222e)); t.held = g(Held::Shuriken, hex(0xb8c0cc), hex(0x7a8290)); t.wear = g(Wear::Uniform, hex(0x34344a), hex(0xd8333a)); t.eyes = Eyes::Fierce; t.neck.kind = Neck::None; }},
        {"ドクター", [](Traits& t) { t.hat = g(Hat::HeadMirror, hex(0xdfe6ee), hex(0x9aa6b8)); t.neck = g(Neck::Stethoscope, hex(0x4a5a6a), hex(0xc0c8d0)); t.wear = g(Wear::Uniform, hex(0xfdfdff), hex(0x9ad8e8)); t.face = g(Face::RoundGlasses, hex(0x3a3a48)); }},
        {"フラ", [](Traits& t) { t.hat = g(Hat::Flower, hex(0xff5a6e), hex(0xfff07a)); t.neck = g(Neck::Lei, hex(0xffd25a), hex(0xff7aa2)); t.wear = g(Wear::Apron, hex(0x8ad46a), hex(0x5aa848)); }},
        {"ゆうれい", [](Traits& t) { coat(t, Pattern::Solid, hex(0xe8f2ff), hex(0xcfe0f8), hex(0xffffff)); t.hat = g(Hat::GhostBand, pal::white, hex(0xc0cce0)); t.back = g(Back::GhostFlames, hex(0x8ad0ff), hex(0xd0f0ff)); t.ghost = 0.25; t.iris = t.iris2 = hex(0x6aa8e0); t.eyes = Eyes::Sleepy; t.neck.kind = Neck::None; }},
        {"こどもの日", [](Traits& t) { t.hat = g(Hat::Kabuto, hex(0x3a4a8a), hex(0xf2c23a)); t.held = g(Held::Sword, hex(0xd6dbe4), hex(0x3a4a8a)); t.neck = g(Neck::Scarf, hex(0x4d8df6), hex(0xe8505b)); }},
        {"まねき", [](Traits& t) { coat(t, Pattern::Calico, hex(0xfdfbf6), hex(0xf0974a), hex(0xffffff), hex(0x3a3234)); t.neck = g(Neck::BellCollar, hex(0xd8333a), hex(0xf2c23a)); t.held = g(Held::Koban, hex(0xf2c23a), hex(0xc99520)); t.eyes = Eyes::Sleepy; }},
        {"西遊記", [](Traits& t) { coat(t, Pattern::Solid, hex(0xc79a66), hex(0xa87a48), hex(0xf4dcb8)); t.hat = g(Hat::Circlet, hex(0xf2c23a), hex(0xd8333a)); t.held = g(Held::Staff, hex(0xd8333a), hex(0xf2c23a)); t.wear = g(Wear::Vest, hex(0xd8333a), hex(0xf2c23a)); t.neck.kind = Neck::None; t.eyes = Eyes::Fierce; }},
        {"ママねこ", [](Traits& t) { t.held = g(Held::Carnation, hex(0xe8405a), hex(0x6faa5a)); t.wear = g(Wear::Apron, hex(0xffc2d4), pal::white); t.hat = g(Hat::AliceBand, hex(0xff8fb1), hex(0xffc2d4)); t.neck.kind = Neck::None; }},
        {"はにわ", [](Traits& t) { coat(t, Pattern::Solid, hex(0xd29a68), hex(0xb97e4e), hex(0xe6b88a)); t.eyes = Eyes::Hollow; t.hollowMouth = true; t.whiskers = false; t.neck = g(Neck::Magatama, hex(0x4fb08a), hex(0x8a5a30)); t.nose = hex(0xb97e4e); t.earInner = hex(0xb97e4e); }},
        {"リング", [](Traits& t) { t.gloves = true; t.paw = hex(0xe8404a); t.hat = g(Hat::Hachimaki, hex(0xe8404a), pal::white); t.wear = g(Wear::Fundoshi, hex(0x3a5ab8), pal::white); t.eyes = Eyes::Fierce; t.face = g(Face::Bandaid, hex(0xf3c79a), hex(0xe8a97a)); t.neck.kind = Neck::None; }},
        {"カッパ", [](Traits& t) { coat(t, Pattern::Solid, hex(0x86c77a), hex(0x5ea85a), hex(0xe8f2b8)); t.hat = g(Hat::KappaPlate, hex(0xf4f8f2), hex(0x3a7a44)); t.back = g(Back::Shell, hex(0x5a8a44), hex(0x3a6a2e)); t.face = g(Face::Beak, hex(0xf2c23a), hex(0xd89a20)); t.neck.kind = Neck::None; }},
        {"温泉", [](Traits& t) { t.hat = g(Hat::Towel, pal::white, hex(0x8ac8f0)); t.held = g(Held::Tub, hex(0xd9b070), hex(0x9a7040)); t.blush = true; t.eyes = Eyes::Sleepy; t.neck.kind = Neck::None; t.back = g(Back::Bubbles, pal::white, hex(0xe0f0ff)); }},
        {"パパ", [](Traits& t) { t.face = g(Face::Mustache, hex(0x5a3a26)); t.neck = g(Neck::Necktie, hex(0x3d6fd8), hex(0xf2c23a)); t.wear = g(Wear::Uniform, hex(0x5a6a7a), hex(0xfdfdff)); t.held = g(Held::Present, hex(0x4d8df6), hex(0xffd60a)); }},
        {"新撰組", [](Traits& t) { t.hat = g(Hat::Hachimaki, pal::white, hex(0xb8c0cc)); t.wear = g(Wear::Haori, hex(0x7ac4f0), pal::white); t.held = g(Held::Katana, hex(0x2a2426), hex(0xd8a840)); t.eyes = Eyes::Fierce; t.neck.kind = Neck::None; }},
        {"ジャム", [](Traits& t) { t.hat = g(Hat::ClothCap, hex(0xe8505b), pal::white); t.held = g(Held::JamJar, hex(0xd8334a), hex(0xf6f0e0)); t.neck = g(Neck::Neckerchief, hex(0xe8505b), pal::white); }},
        {"フンドシ", [](Traits& t) { t.wear = g(Wear::Fundoshi, pal::white, hex(0xe0e0e0)); t.hat = g(Hat::Hachimaki, hex(0xd8333a), pal::white); t.held = g(Held::Fan, hex(0xfbf6e8), hex(0xd8333a)); t.neck.kind = Neck::None; }},
        {"風船ねこ", [](Traits& t) { t.back = g(Back::Balloons, hex(0xf06a8a), hex(0x7cc6fe)); t.neck = g(Neck::BowTie, hex(0xf2c23a), hex(0xd8a800)); t.eyes = Eyes::Sparkle; }},
        {"はなよめ", [](Traits& t) { coat(t, Pattern::Solid, hex(0xfdfcf9), hex(0xeeeae2), hex(0xffffff)); t.hat = g(Hat::Veil, pal::white, hex(0xffb8d0)); t.held = g(Held::Bouquet, hex(0xffb8d0), hex(0x6faa5a)); t.wear = g(Wear::Dress, pal::white, hex(0xf0f4fa)); t.neck = g(Neck::Pearls, pal::white, hex(0xe8e8f0)); t.iris = t.iris2 = kBlue; t.blush = true; }},
        {"選挙", [](Traits& t) { t.neck = g(Neck::Sash, pal::white, hex(0xd8333a)); t.hat = g(Hat::Hachimaki, pal::white, hex(0xd8333a)); t.held = g(Held::Microphone, hex(0x4a4a58), hex(0x9aa6b8)); t.wear = g(Wear::Uniform, hex(0x3a4a6a), pal::white); }},
        {"シェフ", [](Traits& t) { t.hat = g(Hat::Chef, pal::white, hex(0xe4e8ee)); t.neck = g(Neck::Neckerchief, hex(0xd8333a), pal::white); t.held = g(Held::Ladle, hex(0xc0c8d0), hex(0x8a5a30)); t.wear = g(Wear::Uniform, pal::white, hex(0xd8dde4)); }},
        {"はなむこ", [](Traits& t) { t.hat = g(Hat::TopHat, hex(0x2a2426), pal::white); t.neck = g(Neck::BowTie, hex(0x2a2426), hex(0x4a4a4a)); t.wear = g(Wear::Uniform, hex(0x2f2f36), pal::white); t.held = g(Held::Carnation, pal::white, hex(0x6faa5a)); }},
        {"彦星", [](Traits& t) { t.hat = g(Hat::HairBun, hex(0x2a2426), hex(0x4d8df6)); t.wear = g(Wear::Kimono, hex(0x4d6fd8), hex(0xf2c23a)); t.back = g(Back::Bamboo, hex(0x6fbf5a), hex(0xf7d35a)); t.held = g(Held::Tanzaku, hex(0xf7d35a), hex(0x4d8df6)); t.neck.kind = Neck::None; }},
        {"シガラキ", [](Traits& t) { coat(t, Pattern::Solid, hex(0x9a7450), hex(0x7a5a3a), hex(0xe0c49a)); t.hat = g(Hat::Kasa, hex(0xe0c27a), hex(0xb89a52)); t.held = g(Held::SakeBottle, hex(0xf2e6c8), hex(0x7a5a3a)); t.wear = g(Wear::Belly, hex(0xf0dcb4)); t.bushyTail = true; t.neck.kind = Neck::None; }},
        {"織姫", [](Traits& t) { t.hat = g(Hat::Kanzashi, hex(0xf26a8d), hex(0xf7d35a)); t.wear = g(Wear::Kimono, hex(0xf6a8c4), hex(0xa374c8)); t.back = g(Back::Hagoromo, hex(0xffc2d4), hex(0xc8b8f0)); t.neck.kind = Neck::None; t.blush = true; }},
        {"独眼竜", [](Traits& t) { t.hat = g(Hat::DateHelmet, hex(0x2a2426), hex(0xf2c23a)); t.face = g(Face::GuardPatch, hex(0x2a2426), hex(0x8a6a3a)); t.held = g(Held::Katana, hex(0x2a2426), hex(0xd8a840)); t.eyes = Eyes::Fierce; t.neck.kind = Neck::None; }},
        {"勇者", [](Traits& t) { t.hat = g(Hat::HeroHelmet, hex(0xc8d0dc), hex(0x4d8df6)); t.back = g(Back::Cape, hex(0xd8333a), hex(0xf2c23a)); t.held = g(Held::Sword, hex(0xdfe6ee), hex(0xf2c23a)); t.neck.kind = Neck::None; t.eyes = Eyes::Sparkle; }},
        {"ガテン", [](Traits& t) { t.hat = g(Hat::HardHat, hex(0xf7d23a), hex(0x2ec4b6)); t.neck = g(Neck::Towel, pal::white); t.held = g(Held::Hammer, hex(0x8a94a2), hex(0xb87a44)); t.wear = g(Wear::Overalls, hex(0x5a7ab8), hex(0xf7d23a)); }},
        {"マトリョ", [](Traits& t) { t.hat = g(Hat::Babushka, hex(0xd8333a), hex(0xf7d35a)); t.wear = g(Wear::Apron, hex(0xd8333a), hex(0xf7d35a)); t.blush = true; t.neck.kind = Neck::None; }},
        {"まいこ", [](Traits& t) { coat(t, Pattern::Solid, hex(0xfdfcf8), hex(0xeeeae2), hex(0xffffff)); t.hat = g(Hat::Kanzashi, hex(0xff6f9a), hex(0xf7d35a)); t.face = g(Face::RedLips, hex(0xd8233a)); t.wear = g(Wear::Kimono, hex(0x7a3ab8), hex(0xf2c23a)); t.neck.kind = Neck::None; t.eyes = Eyes::Narrow; }},
        {"キノコ", [](Traits& t) { t.hat = g(Hat::Mushroom, hex(0xe8404a), pal::white); t.neck = g(Neck::Collar, hex(0x6faa5a), hex(0xe8404a)); }},
        {"どくろ", [](Traits& t) { coat(t, Pattern::Solid, hex(0x3a3436), hex(0x2a2426), hex(0x4a4446)); t.face = g(Face::SkullPaint, hex(0xf6f3ec)); t.neck = g(Neck::Collar, hex(0x2a2426), hex(0xb8c0cc)); t.iris = t.iris2 = hex(0x9ad85a); t.eyes = Eyes::Fierce; }},
        {"ねこリアン", [](Traits& t) { coat(t, Pattern::Solid, hex(0xa6e3a0), hex(0x7cc87a), hex(0xdaf5d6)); t.hat = g(Hat::Antenna, hex(0x5ac85a), hex(0xff6fa8)); t.held = g(Held::RayGun, hex(0xb8c0cc), hex(0xff6fa8)); t.iris = t.iris2 = hex(0x2a2a2a); t.eyes = Eyes::Sparkle; t.neck.kind = Neck::None; t.wear = g(Wear::SpaceSuit, hex(0xd8dde8), hex(0xff6fa8)); }},
        {"アリス", [](Traits& t) { t.hat = g(Hat::AliceBand, hex(0x2a2a38), hex(0x4a4a5a)); t.wear = g(Wear::Apron, hex(0x7cb8f0), pal::white); t.iris = t.iris2 = kBlue; t.neck.kind = Neck::None; t.face = g(Face::Lashes); }},
        {"お盆", [](Traits& t) { t.held = g(Held::Lantern, hex(0xf4f0e2), hex(0xd8333a)); t.wear = g(Wear::Yukata, hex(0x3a4a8a), hex(0xf7d35a)); t.neck.kind = Neck::None; t.eyes = Eyes::Sleepy; }},
        {"ダルマ", [](Traits& t) { coat(t, Pattern::Solid, hex(0xfdfbf4), hex(0xefe8da), hex(0xffffff)); t.hat = g(Hat::DarumaHood, hex(0xd8333a), hex(0xf2c23a)); t.wear = g(Wear::Robe, hex(0xd8333a), hex(0xf2c23a)); t.eyes = Eyes::Fierce; t.neck.kind = Neck::None; t.face = g(Face::Mustache, hex(0x2a2426)); }},
        {"ゆうびん", [](Traits& t) { t.hat = g(Hat::PostCap, hex(0x2d3a6b), hex(0xd8333a)); t.held = g(Held::Letter, hex(0xfbf6e8), hex(0xd8333a)); t.wear = g(Wear::Uniform, hex(0x2d3a6b), hex(0xf2c23a)); t.neck.kind = Neck::None; }},
        {"カプケ", [](Traits& t) { t.hat = g(Hat::Cupcake, hex(0xffc2d4), hex(0xe8404a)); t.held = g(Held::Cookie, hex(0xd9a060), hex(0x7a4a2e)); t.neck = g(Neck::Frill, hex(0xffe0ea)); }},
        {"家出", [](Traits& t) { t.held = g(Held::Bindle, hex(0x3f9a54), pal::white); t.eyes = Eyes::Narrow; t.neck = g(Neck::Scarf, hex(0x9a7a5a), hex(0xc8a878)); }},
        {"屋台", [](Traits& t) { t.hat = g(Hat::Hachimaki, hex(0xd8333a), pal::white); t.wear = g(Wear::Happi, hex(0x3a6ad8), pal::white); t.held = g(Held::Uchiwa, hex(0xd8333a), pal::white); t.neck.kind = Neck::None; }},
        {"北欧", [](Traits& t) { t.hat = g(Hat::Knit, hex(0xd8333a), pal::white); t.neck = g(Neck::Scarf, hex(0xd8333a), pal::white); t.bushyTail = true; t.held = g(Held::Cookie, hex(0xd9a060), hex(0x7a4a2e)); }},
        {"バイ菌", [](Traits& t) { coat(t, Pattern::Spots, hex(0xa88ad8), hex(0x7a5ab8), hex(0xd4c4f0)); t.hat = g(Hat::Antenna, hex(0x7a5ab8), hex(0xf06aa8)); t.back = g(Back::Germs, hex(0x9ad85a), hex(0xc88af0)); t.face = g(Face::Fangs); t.arrowTail = true; t.eyes = Eyes::Fierce; t.iris = t.iris2 = hex(0xf05a7a); t.neck.kind = Neck::None; }},
        {"段ボ", [](Traits& t) { t.held = g(Held::Cardboard, hex(0xd0a56a), hex(0xa87e48)); t.neck.kind = Neck::None; t.eyes = Eyes::Sparkle; }},
        {"盆踊り", [](Traits& t) { t.wear = g(Wear::Yukata, hex(0xf6f3ec), hex(0x3a6ad8)); t.hat = g(Hat::Hachimaki, hex(0xd8333a), pal::white); t.held = g(Held::Uchiwa, hex(0x3a6ad8), pal::white); t.neck.kind = Neck::None; }},
        {"まほろば", [](Traits& t) { t.hat = g(Hat::Mizura, hex(0x2a2426), hex(0xd8333a)); t.neck = g(Neck::Magatama, hex(0x4fb08a), hex(0xf2c23a)); t.wear = g(Wear::Toga, hex(0xf6f0e0), hex(0xd8333a)); }},
        {"虫キン", [](Traits& t) { t.hat = g(Hat::StrawHat, hex(0xf0d48a), hex(0x3d6fd8)); t.held = g(Held::BugNet, hex(0xb87a44), pal::white); t.wear = g(Wear::Jersey, pal::white, hex(0x3d6fd8)); t.neck.kind = Neck::None; }},
        {"赤ずきん", [](Traits& t) { t.hat = g(Hat::Hood, hex(0xd8333a), hex(0xa82028)); t.held = g(Held::Basket, hex(0xd9a860), hex(0xe8505b)); t.wear = g(Wear::Apron, pal::white, hex(0xd8333a)); t.neck.kind = Neck::None; }},
        {"花火", [](Traits& t) { t.back = g(Back::Fireworks, hex(0xff6fa8), hex(0xffd60a)); t.wear = g(Wear::Yukata, hex(0x2d3a6b), hex(0xff8fb1)); t.held = g(Held::Sparkler, hex(0x8a94a2), hex(0xffd60a)); t.neck.kind = Neck::None; t.hat = g(Hat::Flower, hex(0xff8fb1), hex(0xfff07a)); }},
        {"宮殿", [](Traits& t) { t.hat = g(Hat::Crown, hex(0xf2c23a), hex(0xd8334a)); t.back = g(Back::RoyalCape, hex(0xc82a3a), pal::white); t.held = g(Held::Scepter, hex(0xf2c23a), hex(0x4d8df6)); t.neck.kind = Neck::None; t.eyes = Eyes::Narrow; }},
        {"スペース", [](Traits& t) { t.hat = g(Hat::SpaceHelmet, hex(0xdfe8f4), hex(0x4d8df6)); t.wear = g(Wear::SpaceSuit, hex(0xf4f6fa), hex(0x4d8df6)); t.back = g(Back::Stars, pal::yellow, pal::white); t.neck.kind = Neck::None; }},
        {"敬老", [](Traits& t) { t.face = g(Face::HalfGlasses, hex(0x8a6a3a)); t.held = g(Held::Cane, hex(0x8a5a30)); t.wear = g(Wear::Vest, hex(0xd8333a), hex(0xf2c23a)); t.eyes = Eyes::Sleepy; t.neck.kind = Neck::None; t.hat = g(Hat::Knit, hex(0x8a9ad8), hex(0xf2f2f2)); }},
        {"ギター", [](Traits& t) { t.held = g(Held::Guitar, hex(0xe8603a), hex(0x3a2a22)); t.face = g(Face::Sunglasses, hex(0x2a2a30), hex(0x6a5aa8)); t.neck = g(Neck::Scarf, hex(0x2a2a30), hex(0xe8603a)); }},
        {"かぐや", [](Traits& t) { t.hat = g(Hat::LongHair, hex(0x2a2426), hex(0xf2c23a)); t.wear = g(Wear::Kimono, hex(0xf6c8dc), hex(0xa374c8)); t.back = g(Back::Moon, hex(0xfff07a), hex(0xffd60a)); t.neck.kind = Neck::None; t.face = g(Face::Lashes); }},
        {"お月見", [](Traits& t) { t.held = g(Held::TsukimiDango, hex(0xfdfbf6), hex(0xc99a5a)); t.back = g(Back::FullMoon, hex(0xfff0a0), hex(0xffd65a)); t.hat = g(Hat::Susuki, hex(0xd8c08a), hex(0xb09a60)); t.neck.kind = Neck::None; }},
        {"ファラオ", [](Traits& t) { t.hat = g(Hat::Nemes, hex(0x3a5ab8), hex(0xf2c23a)); t.neck = g(Neck::Usekh, hex(0xf2c23a), hex(0x3a8ab8)); t.face = g(Face::Eyeliner, hex(0x2a2426)); t.held = g(Held::Staff, hex(0xf2c23a), hex(0x3a5ab8)); t.iris = t.iris2 = kGold; }},
        {"運動会", [](Traits& t) { t.hat = g(Hat::Hachimaki, hex(0xd8333a), pal::white); t.wear = g(Wear::Jersey, pal::white, hex(0xd8333a)); t.held = g(Held::Baton, hex(0xd8333a), pal::white); t.neck.kind = Neck::None; }},
        {"超特急", [](Traits& t) { t.hat = g(Hat::TrainHat, hex(0xf6f8fb), hex(0x2f6fd8)); t.wear = g(Wear::Uniform, hex(0x2d3a6b), hex(0xf2c23a)); t.held = g(Held::Whistle, hex(0xc0c8d0), hex(0x2f6fd8)); t.neck.kind = Neck::None; }},
        {"ギリシャ", [](Traits& t) { t.hat = g(Hat::Laurel, hex(0x7ab85a), hex(0xf2c23a)); t.wear = g(Wear::Toga, hex(0xfbf8f0), hex(0x3a8ab8)); t.held = g(Held::Book, hex(0xe8d8b0), hex(0xfbf6e8)); t.neck.kind = Neck::None; }},
        {"野球", [](Traits& t) { t.hat = g(Hat::Cap, hex(0x2f4a9a), pal::white); t.held = g(Held::Baseball, pal::white, hex(0xd8333a)); t.wear = g(Wear::Jersey, pal::white, hex(0x2f4a9a)); t.neck.kind = Neck::None; }},
        {"十三夜", [](Traits& t) { t.back = g(Back::Moon, hex(0xfff07a), hex(0xffd60a)); t.held = g(Held::Chestnut, hex(0x8a5a30), hex(0xc89a6a)); t.hat = g(Hat::Susuki, hex(0xd8c08a), hex(0xb09a60)); t.neck = g(Neck::Scarf, hex(0x6a5aa8), hex(0xc8b8f0)); }},
        {"甘ロリ", [](Traits& t) { t.hat = g(Hat::Bonnet, hex(0xffc2d8), pal::white); t.neck = g(Neck::Frill, hex(0xffe0ec)); t.wear = g(Wear::Dress, hex(0xffc2d8), pal::white); t.face = g(Face::Lashes); t.blush = true; t.eyes = Eyes::Sparkle; }},
        {"チア", [](Traits& t) { t.hat = g(Hat::Ponytail, hex(0xf2c23a), hex(0xd8333a)); t.wear = g(Wear::Cheer, hex(0xd8333a), pal::white); t.gloves = true; t.paw = hex(0xf2c23a); t.neck.kind = Neck::None; t.eyes = Eyes::Sparkle; }},
        {"ニワトリ", [](Traits& t) { coat(t, Pattern::Solid, hex(0xfdfcf8), hex(0xefebe2), hex(0xffffff)); t.hat = g(Hat::Comb, hex(0xe8303a), hex(0xb82028)); t.face = g(Face::Beak, hex(0xf2b43a), hex(0xe8303a)); t.neck.kind = Neck::None; }},
        {"千一夜", [](Traits& t) { t.hat = g(Hat::Turban, hex(0x7a3ab8), hex(0xf2c23a)); t.held = g(Held::MagicLamp, hex(0xf2c23a), hex(0xc99520)); t.wear = g(Wear::Vest, hex(0x7a3ab8), hex(0xf2c23a)); t.neck.kind = Neck::None; }},
        {"かぼちゃ", [](Traits& t) { t.hat = g(Hat::Pumpkin, hex(0xf58a2a), hex(0x5a8a3a)); t.back = g(Back::Cape, hex(0x3a2a4a), hex(0xf58a2a)); t.neck.kind = Neck::None; }},
        {"消防", [](Traits& t) { t.hat = g(Hat::FireHelmet, hex(0xd8333a), hex(0xf2c23a)); t.wear = g(Wear::FireCoat, hex(0xe8c070), hex(0xd8d8d8)); t.held = g(Held::Hose, hex(0xd8333a), hex(0xc0c8d0)); t.neck.kind = Neck::None; }},
        {"クッキー", [](Traits& t) { coat(t, Pattern::Solid, hex(0xd9a060), hex(0xb87d42), hex(0xf3d6a4)); t.held = g(Held::Cookie, hex(0xe0aa6a), hex(0x6a3a22)); t.neck = g(Neck::Frill, hex(0xffe0ec)); t.hat = g(Hat::Bow, hex(0xf58a2a), hex(0x3a2a4a)); }},
        {"うぃっち", [](Traits& t) { t.hat = g(Hat::Witch, hex(0x4a3a6e), hex(0xf58a2a)); t.held = g(Held::Broom, hex(0xb87a44), hex(0xe8c070)); t.back = g(Back::Cape, hex(0x2a2438), hex(0x7a3ab8)); t.neck.kind = Neck::None; }},
        {"ペジ", [](Traits& t) { t.hat = g(Hat::Sprout, hex(0x5ab84a), hex(0x3a8a3a)); t.held = g(Held::Carrot, hex(0xf58a2a), hex(0x5ab84a)); t.wear = g(Wear::Overalls, hex(0x6a9ad8), hex(0xf2c23a)); t.neck.kind = Neck::None; }},
        {"妖精", [](Traits& t) { t.back = g(Back::FairyWings, hex(0xc8f0ff), hex(0xf0c8ff)); t.hat = g(Hat::FlowerCrown, hex(0xffb8d0), hex(0xfff07a)); t.held = g(Held::Wand, hex(0xffd60a), hex(0xff8fb1)); t.eyes = Eyes::Sparkle; t.neck.kind = Neck::None; }},
        {"防衛", [](Traits& t) { t.hat = g(Hat::KnightHelmet, hex(0xb8c2d0), hex(0xd8333a)); t.held = g(Held::Shield, hex(0x3a5ab8), hex(0xf2c23a)); t.back = g(Back::Cape, hex(0x3a5ab8), hex(0xd8d8e8)); t.neck.kind = Neck::None; t.eyes = Eyes::Fierce; }},
        {"三国志", [](Traits& t) { t.face = g(Face::LongBeard, hex(0x2a2426)); t.hat = g(Hat::Kabuto, hex(0x3a7a4a), hex(0xf2c23a)); t.held = g(Held::Halberd, hex(0xc0c8d0), hex(0x8a5a30)); t.wear = g(Wear::Robe, hex(0x3a7a4a), hex(0xf2c23a)); t.eyes = Eyes::Fierce; t.neck.kind = Neck::None; }},
        {"七五三", [](Traits& t) { t.held = g(Held::CandyBag, hex(0xfdfbf6), hex(0xd8333a)); t.wear = g(Wear::Kimono, hex(0xf06a8a), hex(0xf2c23a)); t.hat = g(Hat::Kanzashi, hex(0xd8333a), hex(0xf2c23a)); t.neck.kind = Neck::None; t.blush = true; }},
        {"サンタ", [](Traits& t) { t.hat = g(Hat::Santa, hex(0xd8333a), pal::white); t.neck = g(Neck::FurCollar, pal::white, hex(0xd8333a)); t.back = g(Back::TreasureBag, hex(0xd8333a), hex(0xf2c23a)); t.held = g(Held::Present, hex(0x3f9a54), hex(0xd8333a)); }},
        {"原始", [](Traits& t) { t.wear = g(Wear::FurTunic, hex(0xf0b85a), hex(0x5a3a26)); t.held = g(Held::Bone, hex(0xfbf6e8), hex(0xd8cdb8)); t.hat = g(Hat::BoneHair, hex(0x8a5a30), hex(0xfbf6e8)); t.neck.kind = Neck::None; }},
        {"雷神ねこ", [](Traits& t) { coat(t, Pattern::Tiger, hex(0xf7d23a), hex(0x3a2a22), hex(0xfff3c0)); t.hat = g(Hat::Horns, hex(0xfdf8e8), hex(0xd8c8a0)); t.back = g(Back::DrumRing, hex(0xd8333a), hex(0xf2c23a)); t.held = g(Held::Drumsticks, hex(0xb87a44), hex(0xf2c23a)); t.wear = g(Wear::FurTunic, hex(0xf7d23a), hex(0x2a2426)); t.eyes = Eyes::Fierce; t.neck.kind = Neck::None; }},
        {"年越し", [](Traits& t) { t.held = g(Held::Soba, hex(0x3a2a2a), hex(0xc89a5a)); t.wear = g(Wear::Hanten, hex(0x3a5ab8), hex(0xd8333a)); t.hat = g(Hat::Hachimaki, hex(0xf2f2f2), hex(0x3a5ab8)); t.eyes = Eyes::Sleepy; t.neck.kind = Neck::None; }},
        {"七福神", [](Traits& t) { t.hat = g(Hat::DaikokuHat, hex(0x2a2a38), hex(0xd8333a)); t.held = g(Held::Mallet, hex(0xf2c23a), hex(0xd8333a)); t.back = g(Back::TreasureBag, hex(0xfbf6e8), hex(0xd8333a)); t.wear = g(Wear::Robe, hex(0x3a5ab8), hex(0xf2c23a)); t.neck.kind = Neck::None; t.eyes = Eyes::Sleepy; }},
        {"お花見", [](Traits& t) { t.hat = g(Hat::Flower, hex(0xffc2d4), hex(0xff8fb1)); t.back = g(Back::SakuraPetals, hex(0xffc2d4), hex(0xff8fb1)); t.held = g(Held::Dango, hex(0xffb8c8), hex(0x8ac870)); t.neck.kind = Neck::None; t.wear = g(Wear::Kimono, hex(0x8ac870), hex(0xffc2d4)); }},
        {"警官", [](Traits& t) { t.hat = g(Hat::PoliceCap, hex(0x2d3a6b), hex(0xf2c23a)); t.wear = g(Wear::Police, hex(0x2d3a6b), hex(0xf2c23a)); t.held = g(Held::Whistle, hex(0xc0c8d0), hex(0xd8333a)); t.neck.kind = Neck::None; t.eyes = Eyes::Fierce; }},
        {"メガねこ", [](Traits& t) { t.held = g(Held::Book, hex(0x3a3a48), hex(0xf8f4ea)); }},
    };
    // Hands out a reference to the static table, not a copy, which would duplicate each function
    // object. The reference stays valid until static objects are destroyed at program exit, and it
    // is const, so callers can read and apply the rules but not reorder or extend them.
    return table;
}

}  // namespace

// Settles a cat in layers, each allowed to overwrite the one before: the default coat drawn from
// the index, then each rule whose word is in the name, then the paws, which depend on the outcome
// of both. The generator is local and seeded afresh, so no cat depends on those handled before it
// and they can be derived in any order. A name that matches no rule, the empty one included, is
// not an error; it keeps the drawn coat, eyes and collar.
Traits deriveTraits(int index, const std::string& name, bool evolved, int seasonMonth) {
    // Fields that defaultCoat does not write, such as ears, hat, held and blush, stay as Traits
    // itself initialises them until a rule sets them. A new field therefore needs a sensible
    // initial value in Traits, as most names will not set it.
    Traits t;
    // The cast comes first so that the product is worked out in 64 bits; an int times 7919u would
    // wrap at 32 bits for large indexes. Index 0 gives seed 17, index 1 gives 7936 and index 2
    // gives 15855. A negative index is still well defined, since unsigned arithmetic wraps: -1
    // gives 2 to the power of 64 minus 7902. Changing either constant redraws the default look of
    // the cats.
    Rng rng(static_cast<std::uint64_t>(index) * 7919u + 17u);
    // Runs for every cat, even when a rule is going to replace the coat. It has to come before the
    // rules, as it would otherwise wipe out their coat, iris and neck. Running it regardless of
    // the name also keeps the draws that follow in step.
    defaultCoat(t, rng);
    // Drawn after the default coat and before the rules, so it depends on the index and not on the
    // name: renaming a cat can change its coat but not this number. It is the fourth draw, or the
    // fifth for a dark default coat. A new draw placed ahead of it, here or in defaultCoat, would
    // change the seed of existing cats.
    t.patternSeed = rng.range(0, 1000);
    // The loop does not stop at the first hit, so a name can collect several rules. The word may
    // stand anywhere in the name and is compared byte by byte, so names must use the same encoding
    // as the literals in the table, and hiragana and katakana count as different: 雪だるま does not
    // set off the ダルマ rule. Very short words match easily inside longer ones, so a new word is
    // best checked against the full list of names.
    for (const Rule& rule : rules())
        if (name.find(rule.word) != std::string::npos) rule.apply(t);
    // The paws follow the final pattern, so this has to wait until the rules are done. A cat that
    // drew the Siamese coat but matches 黒ねこ is Solid by now and gets its paws from the belly on
    // the next line. For a cat that is still Siamese the mark is used, with a darkening amount of
    // 0.0, in place of the belly that coat had put there.
    if (t.pattern == Pattern::Siamese) t.paw = darker(t.mark, 0.0);
    // Uses the belly as the rules left it, so a ゾンビ cat gets paws from its green belly and not
    // from the default one. A paw colour set by a rule without gloves would be lost here. On a cat
    // with gloves and another pattern than Siamese neither of the two lines applies, and the glove
    // colour from リング or チア stays.
    if (!t.gloves && t.pattern != Pattern::Siamese) t.paw = lighter(t.belly, 0.2);
    // This and the month are carried along for whoever uses the traits. Neither has any influence
    // on the coat, gear or draws above, so an evolved cat gets the same ones as its plain form if
    // index and name are equal.
    t.evolved = evolved;
    // Stored without a range check, so a value outside 1 to 12 is passed on too. No rule reads it:
    // a cat with a seasonal theme gets that theme from its name alone.
    t.seasonMonth = seasonMonth;
    return t;
}

}  // namespace bake::art::cat
