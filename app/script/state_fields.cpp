// The field registry: one line per field of the game state record, in
// declaration order, converted to and from JSON by the field's type.
#include "app/script/state_fields.h"

#include <array>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <type_traits>

#include "game/data/game_layer.h"

namespace purrlux::sim {

namespace {

using json = nlohmann::ordered_json;

// ---- type traits --------------------------------------------------------

template <class T>
struct IsHandle : std::false_type {};
// These traits pick branches at compile time. A handle is recognised for any pointee type, which
// lets visitHandle tell a single handle from an array of them.
template <class T>
struct IsHandle<px::Handle<T>> : std::true_type {};

template <class T>
struct IsStdArray : std::false_type {};
template <class T, std::size_t N>
struct IsStdArray<std::array<T, N>> : std::true_type {};

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};

// Gives the outermost length, so int[3][4] yields 3. It covers built-in arrays and std::array; a
// vector has no compile-time size and is handled separately in fromJson.
template <class T>
constexpr std::size_t fixedSize() {
    if constexpr (std::is_array_v<T>) {
        return std::extent_v<T>;
    } else {
        return std::tuple_size_v<T>;
    }
}

// Looks one dimension deep: char[16] is text, while char[4][16] has elements of type char[16] and
// is therefore treated as an array of four texts.
template <class T>
constexpr bool kIsCharArray = std::is_array_v<T>&& std::is_same_v<std::remove_extent_t<T>, char>;

// ---- to JSON ----------------------------------------------------------------

template <class T>
json toJson(const T& value);

json recordJson(const Shisetsu& s) {
    return {{"level", s.level}, {"cost", s.cost}, {"baseCost", s.baseCost}, {"output", s.output}};
}
json recordJson(const Item& item) {
    return {{"onSale", item.onSale}, {"bought", item.bought}};
}
// Shows whether the action is running and nothing else. With no recordFromJson overload for this
// type, fields made of it can be read but not set.
json recordJson(const ReusedAction& a) {
    return {{"running", a.running()}};
}
json recordJson(const Achieve& a) {
    return {{"cleared", a.cleared}};
}
// The name and the lines go through toJson, forward-declared above for this use, so they get the
// same treatment as top-level fields. This record has no recordFromJson overload either, so it is
// read-only.
json recordJson(const Neko& n) {
    return {{"name", toJson(n.name)},     {"kind", n.kind},          {"evolveTo", n.evolveTo},
            {"startMonth", n.startMonth}, {"startDay", n.startDay},  {"endMonth", n.endMonth},
            {"endDay", n.endDay},         {"lines", toJson(n.lines)}};
}

// Satisfied when one of the recordJson overloads accepts the type. Declare a new overload above
// this point, where ordinary name lookup finds it; otherwise toJson may fall through to its
// static_assert.
template <class T>
concept HasRecordJson = requires(const T& v) {
    recordJson(v);
};

template <class T>
json toJson(const T& value) {
    // The branches look alike but convert different types.
    // NOLINTNEXTLINE(bugprone-branch-clone)
    if constexpr (std::is_same_v<T, bool>) {
        return value;
    } else if constexpr (std::is_arithmetic_v<T>) {
        if constexpr (std::is_floating_point_v<T>) {
            // JSON has no NaN or infinity; show them as text rather than null.
            if (!std::isfinite(value)) return std::isnan(value) ? "nan" : (value > 0 ? "inf" : "-inf");
        }
        return value;
    } else if constexpr (std::is_same_v<T, std::string>) {
        return value;
    } else if constexpr (std::is_same_v<T, const char*> || std::is_same_v<T, char*>) {
        // A null text pointer becomes JSON null; building a JSON string from it would read through
        // the null pointer.
        return value ? json(value) : json(nullptr);
    } else if constexpr (kIsCharArray<T>) {
        // strnlen stops at the end of the array, so a buffer filled to its last byte without a
        // terminator is still read within bounds.
        return std::string(value, strnlen(value, std::extent_v<T>));
    } else if constexpr (std::is_array_v<T> || IsStdArray<T>::value || IsVector<T>::value) {
        json out = json::array();
        // Recursion handles nesting: a two-dimensional array gives an array of arrays, and an
        // array of records gives an array of objects.
        for (const auto& element : value) out.push_back(toJson(element));
        return out;
    } else if constexpr (std::is_same_v<T, px::Size>) {
        return {{"width", value.width}, {"height", value.height}};
    } else if constexpr (std::is_same_v<T, px::Vec2>) {
        return {{"x", value.x}, {"y", value.y}};
    } else if constexpr (HasRecordJson<T>) {
        return recordJson(value);
    } else {
        // The condition depends on T, so it fires when an unsupported type is actually used and
        // not whenever the template is parsed. A field without a JSON form thus stops the build.
        static_assert(sizeof(T) == 0, "no JSON form for this field type");
    }
}

// ---- from JSON -------------------------------------------------------------

template <class T>
bool fromJson(const json& in, T& out, std::string& error);

// Integers and floating-point fields share this path, with the JSON value read as a double first.
// Booleans count as 1 and 0, and text is refused even when it looks like a number.
template <class T>
bool numberFromJson(const json& in, T& out, std::string& error) {
    double v = 0;
    if (in.is_boolean()) {
        v = in.get<bool>() ? 1 : 0;
    } else if (in.is_number()) {
        v = in.get<double>();
    } else {
        error = "needs a number";
        return false;
    }
    if constexpr (std::is_integral_v<T>) {
        // For a 32-bit int 3.0 passes, 3.5 differs from its floor and fails, and 3000000000 is
        // over the maximum. NaN fails too, as it is unequal to itself. The test precedes the cast
        // because casting a double that does not fit an integer type is undefined.
        if (v != std::floor(v) || v < static_cast<double>(std::numeric_limits<T>::min()) ||
            v > static_cast<double>(std::numeric_limits<T>::max())) {
            error = "needs a whole number from " + std::to_string(std::numeric_limits<T>::min()) + " to " +
                    std::to_string(std::numeric_limits<T>::max());
            return false;
        }
    }
    out = static_cast<T>(v);
    return true;
}

// Tests for the key before in[key], because indexing a const JSON object with a missing key is
// undefined. Errors gain a prefix at each level on the way out: a bad level in the third record of
// an array reads "[2] level: needs a number".
template <class T>
bool fieldFromJson(const json& in, const char* key, T& out, std::string& error) {
    if (!in.is_object() || !in.contains(key)) {
        error = std::string("needs \"") + key + "\"";
        return false;
    }
    if (!fromJson(in[key], out, error)) {
        error = std::string(key) + ": " + error;
        return false;
    }
    return true;
}

// All four keys are required, and extra keys are ignored. The && chain stops at the first failure
// with earlier members already written, so callers should hand in a working copy, as
// assignFromJson does.
bool recordFromJson(const json& in, Shisetsu& s, std::string& error) {
    return fieldFromJson(in, "level", s.level, error) && fieldFromJson(in, "cost", s.cost, error) &&
           fieldFromJson(in, "baseCost", s.baseCost, error) && fieldFromJson(in, "output", s.output, error);
}
// Writes two members and leaves the rest of the item alone, which makes the starting contents of
// `item` matter.
bool recordFromJson(const json& in, Item& item, std::string& error) {
    return fieldFromJson(in, "onSale", item.onSale, error) && fieldFromJson(in, "bought", item.bought, error);
}
bool recordFromJson(const json& in, Achieve& a, std::string& error) {
    return fieldFromJson(in, "cleared", a.cleared, error);
}

template <class T>
concept HasRecordFromJson = requires(const json& in, T& v, std::string& e) {
    recordFromJson(in, v, e);
};

// Whether `set` can write a field of this type.
template <class T>
constexpr bool writable() {
    // Has to agree with the branches of fromJson: a type accepted here but not handled there would
    // get a setter that always answers "is read-only". Arrays and vectors are as writable as their
    // elements, so an array of const char* is not.
    if constexpr (std::is_arithmetic_v<T> || std::is_same_v<T, std::string> || HasRecordFromJson<T> ||
                  std::is_same_v<T, px::Size> || std::is_same_v<T, px::Vec2>) {
        return true;
    } else if constexpr (std::is_array_v<T> && !kIsCharArray<T>) {
        return writable<std::remove_extent_t<T>>();
    } else if constexpr (IsStdArray<T>::value || IsVector<T>::value) {
        return writable<typename T::value_type>();
    } else {
        return false;
    }
}

template <class T>
bool fromJson(const json& in, T& out, std::string& error) {
    // Stands before the arithmetic branch because bool is an arithmetic type as well; in the other
    // order a wrong value would be reported as needing a whole number from 0 to 1. The numbers 0
    // and 1 are accepted, 2 is not.
    if constexpr (std::is_same_v<T, bool>) {
        if (in.is_boolean()) {
            out = in.get<bool>();
            return true;
        }
        if (in.is_number() && (in.get<double>() == 0 || in.get<double>() == 1)) {
            out = in.get<double>() != 0;
            return true;
        }
        error = "needs true or false";
        return false;
    } else if constexpr (std::is_arithmetic_v<T>) {
        return numberFromJson(in, out, error);
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!in.is_string()) {
            error = "needs a string";
            return false;
        }
        out = in.get<std::string>();
        return true;
    } else if constexpr (std::is_same_v<T, px::Size>) {
        return fieldFromJson(in, "width", out.width, error) && fieldFromJson(in, "height", out.height, error);
    } else if constexpr (std::is_same_v<T, px::Vec2>) {
        return fieldFromJson(in, "x", out.x, error) && fieldFromJson(in, "y", out.y, error);
    } else if constexpr (HasRecordFromJson<T>) {
        return recordFromJson(in, out, error);
    } else if constexpr (std::is_array_v<T> || IsStdArray<T>::value) {
        constexpr std::size_t kSize = fixedSize<T>();
        // The length must match exactly, since a fixed array cannot grow or shrink: three values
        // for an array of four are refused, not padded. To change one element, the whole array has
        // to be given.
        if (!in.is_array() || in.size() != kSize) {
            error = "needs an array of " + std::to_string(kSize);
            return false;
        }
        // Elements are written in place one after another, so a failure at index 2 leaves 0 and 1
        // changed in `out`. The working copy in assignFromJson keeps that from reaching the game.
        for (std::size_t i = 0; i < kSize; ++i) {
            if (!fromJson(in[i], out[i], error)) {
                error = "[" + std::to_string(i) + "] " + error;
                return false;
            }
        }
        return true;
    } else if constexpr (IsVector<T>::value) {
        if (!in.is_array()) {
            error = "needs an array";
            return false;
        }
        // Unlike a fixed array, a vector takes the length of the JSON array, zero included. The
        // new elements start from their default value, and `out` is replaced once all of them have
        // parsed.
        T values(in.size());
        for (std::size_t i = 0; i < in.size(); ++i) {
            if (!fromJson(in[i], values[i], error)) {
                error = "[" + std::to_string(i) + "] " + error;
                return false;
            }
        }
        out = std::move(values);
        return true;
    } else {
        error = "is read-only";
        return false;
    }
}

// ---- the registry -------------------------------------------------------------

// Plain assignment, element by element for built-in arrays.
template <class T>
void copyValue(T& dst, const T& src) {
    // Built-in arrays cannot be assigned in C++, so they are copied by element, recursing through
    // further dimensions. Other types, std::array and vectors among them, use their own
    // assignment.
    if constexpr (std::is_array_v<T>) {
        for (std::size_t i = 0; i < std::extent_v<T>; ++i) copyValue(dst[i], src[i]);
    } else {
        dst = src;
    }
}

// Parses into a copy of the current value first, so a value that does not
// fit leaves the field as it was, and parts of a record that `set` cannot
// write (an item's name and price) keep their values.
template <class T>
bool assignFromJson(T& field, const json& value, std::string& error) {
    // The wrapper lets make_unique hold a T that is itself an array such as int[8], which
    // make_unique does not accept directly. It also keeps large tables off the stack.
    struct Box {
        T value;
    };
    auto box = std::make_unique<Box>();
    // This copy has to come before the parse: members that recordFromJson does not write would
    // otherwise hold default values and overwrite the real ones when the box is copied back.
    copyValue(box->value, field);
    if (!fromJson(value, box->value, error)) return false;
    copyValue(field, box->value);
    return true;
}

// Captures a pointer to member, not an address, so one StateField works with whichever GameLayer
// is passed and outlives any single layer. For types that writable() refuses, `set` is left
// unassigned.
template <class T>
StateField memberField(const char* name, T GameLayer::*member) {
    StateField field;
    field.name = name;
    field.get = [member](const GameLayer& layer) { return toJson(layer.*member); };
    if constexpr (writable<T>()) {
        field.set = [member](GameLayer& layer, const json& value, std::string& error) {
            return assignFromJson(layer.*member, value, error);
        };
    }
    return field;
}

// The variable belongs to the class, so its address is captured and the layer argument is ignored.
// isStatic marks values that outlive a GameLayer and go back to their start through resetStatics.
template <class T>
StateField staticField(const char* name, T* variable) {
    StateField field;
    field.name = name;
    field.isStatic = true;
    field.get = [variable](const GameLayer&) { return toJson(*variable); };
    if constexpr (writable<T>()) {
        field.set = [variable](GameLayer&, const json& value, std::string& error) {
            return assignFromJson(*variable, value, error);
        };
    }
    return field;
}

// Node handles are not state: they appear in `nodes` under the node they point at.
#define PX_FIELD(name) fields.push_back(memberField(#name, &GameLayer::name))
// The # operator turns the member's name into the script's name for it, so PX_STATIC(_watnow)
// becomes staticField("_watnow", &GameLayer::_watnow). For a static member that address is an
// ordinary pointer, which memberField would not accept; the two macros are not interchangeable.
#define PX_STATIC(name) fields.push_back(staticField(#name, &GameLayer::name))

// The order here is the order of stateFields(). T is deduced from the member, so changing a
// member's type also changes how it converts and whether it can be set, without an edit here.
// Renaming a member renames it for scripts.
std::vector<StateField> buildFields() {
    std::vector<StateField> fields;
    PX_FIELD(visibleSize);
    PX_FIELD(visibleOrigin);
    PX_FIELD(todayMonth);
    PX_FIELD(todayDay);
    PX_FIELD(shareTarget);
    PX_FIELD(clockBackPending);
    PX_FIELD(loadStep);
    PX_FIELD(loadPiece);
    PX_FIELD(noSaveData);
    PX_FIELD(earningPaused);
    PX_FIELD(saveStep);
    PX_FIELD(saveDatIndex);
    PX_FIELD(videoBoardOpen);
    PX_FIELD(shisetsuSoundId);
    PX_FIELD(hiyoSoundId);
    PX_FIELD(shareReturnState);
    PX_FIELD(playClock);
    PX_FIELD(playClockPrev);
    PX_FIELD(numberText);
    PX_FIELD(topAffordable);
    PX_FIELD(topFlashIndex);
    PX_FIELD(miniState);
    PX_FIELD(miniIndex);
    PX_FIELD(trailDotNext);
    PX_FIELD(strokeDir);
    PX_FIELD(strokeLastX);
    PX_FIELD(moveReady);
    PX_FIELD(misecState);
    PX_FIELD(misecWave);
    PX_FIELD(misecShown);
    PX_FIELD(misecTarget);
    PX_FIELD(misecStep);
    PX_FIELD(nadeLabelIndex);
    PX_FIELD(bobPhase);
    PX_FIELD(hiyoOut);
    PX_FIELD(hiyoLabelIndex);
    PX_FIELD(hiyoTimer);
    PX_FIELD(listTouchMode);
    PX_FIELD(listTouchY);
    PX_FIELD(listPrevY);
    PX_FIELD(listReleaseY);
    PX_FIELD(listTouchedIndex);
    PX_FIELD(listScroll);
    PX_FIELD(listVelocity);
    PX_FIELD(listPlacedFor);
    PX_FIELD(frameCount);
    PX_FIELD(detailBusy);
    PX_FIELD(achievePopupPhase);
    PX_FIELD(shopNewItemFlag);
    PX_FIELD(shopOrder);
    PX_FIELD(shopPrices);
    PX_FIELD(shopSelected);
    PX_FIELD(nekoSlot);
    PX_FIELD(nekoAnimeCat);
    PX_FIELD(detailNeko);
    PX_FIELD(nekoKindsOwned);
    PX_FIELD(ownedList);
    PX_FIELD(koukanIndex);
    PX_FIELD(premiumPoolCount);
    PX_FIELD(premiumPool);
    PX_FIELD(limitedNowCount);
    PX_FIELD(limitedNow);
    PX_FIELD(limitedNext);
    PX_FIELD(genteiIndex);
    PX_FIELD(gachaPrices);
    PX_FIELD(gachaKind);
    PX_FIELD(gachaStep);
    PX_FIELD(gachaSoundIndex);
    PX_FIELD(gachaResult);
    PX_FIELD(gachaEvolved);
    PX_FIELD(gachaOutcome);
    PX_FIELD(konekoZ);
    PX_FIELD(stampIndex);
    PX_FIELD(helpPage);
    PX_FIELD(prevBgChoice);
    PX_FIELD(shopTickerRun);
    PX_FIELD(peekRun);
    PX_FIELD(genteiPictureRun);
    PX_FIELD(genteiCaptionRun);
    PX_FIELD(genteiPageRuns);
    PX_FIELD(strokeRuns);
    PX_FIELD(strokeShadowRuns);
    PX_FIELD(chickTapRuns);
    PX_FIELD(chickTapShadowRuns);
    PX_FIELD(awaRuns);
    PX_FIELD(achievePopupNameRun);
    PX_FIELD(achievePopupShopRun);
    PX_FIELD(trailDotRuns);
    PX_FIELD(infoBoardOpen);
    PX_FIELD(tutorialStage);
    PX_FIELD(bgOwned);
    PX_FIELD(gachaGuidePending);
    PX_FIELD(socketShown);
    PX_FIELD(lightOn);
    PX_FIELD(bonusAdd);
    PX_FIELD(bonusMul);
    PX_FIELD(hiyoRate);
    PX_FIELD(hiyoMul);
    PX_FIELD(bonusPerLevel);
    PX_FIELD(bonusAll);
    PX_FIELD(soundVolume);
    PX_FIELD(numberStyle);
    PX_FIELD(bgChoice);
    PX_FIELD(nekoOwned);
    PX_FIELD(centerNeko);
    PX_FIELD(gachaCount1);
    PX_FIELD(gachaCount2);
    PX_FIELD(gachaCount3);
    PX_FIELD(achievements);
    PX_FIELD(items);
    PX_FIELD(normalPool);
    PX_FIELD(rarePool);
    PX_FIELD(limitedPool);
    PX_FIELD(nekos);
    PX_FIELD(costGrowth);
    PX_FIELD(shisetsuBaseCost);
    PX_FIELD(shisetsuOutput);
    PX_FIELD(achieveTexts);
    PX_FIELD(itemSubjects);
    PX_FIELD(itemEffectTexts);
    PX_FIELD(screenTitles);
    PX_FIELD(gachaNames);
    PX_FIELD(gachaGuideTexts);
    PX_FIELD(bobTable);
    PX_FIELD(misecPulse);
    PX_FIELD(shisetsuSounds);
    PX_FIELD(gachaSounds);
    PX_FIELD(bgNames);
    PX_FIELD(shisetsuIcons);
    PX_FIELD(shisetsuPictures);
    PX_FIELD(nekoMotions);
    PX_FIELD(bigMotions);
    PX_FIELD(hiyoMotions);
    PX_FIELD(jewelNames);
    PX_FIELD(rarityFrames);
    PX_FIELD(topGachaNames);
    PX_FIELD(boardNames);
    PX_FIELD(asobiPageNames);
    PX_FIELD(kiraNames);
    PX_FIELD(achieveIconNames);
    PX_FIELD(itemIconNames);
    PX_FIELD(nekoNumbers);
    PX_FIELD(nekoAnimeIds);
    PX_FIELD(clockBackCharged);

    // Each of these statics also has a line in resetStatics. Add a new one in both places, or its
    // value will carry over from one simulated process to the next.
    PX_STATIC(_snsstatus);
    PX_STATIC(_gamestatus);
    PX_STATIC(_watnow);
    PX_STATIC(_plustap);
    PX_STATIC(_plussec);
    PX_STATIC(_dougatime);
    PX_STATIC(_result);
    PX_STATIC(_shisetsu);
    PX_STATIC(_markflg);
    PX_STATIC(_sellitem);
    PX_STATIC(_interstatus);
    PX_STATIC(_passtime);
    return fields;
}

#undef PX_FIELD
#undef PX_STATIC

// ---- handles ------------------------------------------------------------------

using HandleVisitor = std::function<void(const std::string&, const px::Node*)>;

// Reports a single handle under its plain name and array elements with an index, such as
// facilityButtons[0] and facilityButtons[1]. Arrays are followed one level deep, because get() is
// called on each element.
template <class T>
void visitHandle(const char* name, const T& value, const HandleVisitor& visit) {
    if constexpr (IsHandle<T>::value) {
        visit(name, value.get());
    } else {
        static_assert(std::is_array_v<T> || IsStdArray<T>::value, "a handle field or an array of them");
        std::size_t i = 0;
        for (const auto& element : value) {
            visit(std::string(name) + "[" + std::to_string(i++) + "]", element.get());
        }
    }
}

// The one list of handles, shared by handleNames and handleTarget. Handles that point at nothing
// are visited too, with a null node, so that a known name can be told from a misspelt one.
void visitHandles(const GameLayer& layer, const HandleVisitor& visit) {
#define PX_HANDLE(name) visitHandle(#name, layer.name, visit)
    PX_HANDLE(bgSprite);
    PX_HANDLE(nekoWindow);
    PX_HANDLE(titleBoard);
    PX_HANDLE(nadeArea);
    PX_HANDLE(socketSprite);
    PX_HANDLE(watLabel);
    PX_HANDLE(misecLabel);
    PX_HANDLE(hiyoSprite);
    PX_HANDLE(videoTimeWindow);
    PX_HANDLE(exchangeMenu);
    PX_HANDLE(gachaMenu);
    PX_HANDLE(midButtonMenu);
    PX_HANDLE(shareMenu);
    PX_HANDLE(videoButtonMenu);
    PX_HANDLE(subBackMenu);
    PX_HANDLE(subBg);
    PX_HANDLE(subCover);
    PX_HANDLE(topFrame);
    PX_HANDLE(gachaButtonMenu);
    PX_HANDLE(gachaZukanMenu);
    PX_HANDLE(gachaBall);
    PX_HANDLE(popupBackMenu);
    PX_HANDLE(popupBoard);
    PX_HANDLE(popupMenu);
    PX_HANDLE(genteiPicture);
    PX_HANDLE(statusWindow);
    PX_HANDLE(rarityMark);
    PX_HANDLE(setNekoMenu);
    PX_HANDLE(gachaBackdrop);
    PX_HANDLE(gachaHeader);
    PX_HANDLE(gachaSkipMenu);
    PX_HANDLE(awaSprites);
    PX_HANDLE(gachaParts);
    PX_HANDLE(gachaJewel);
    PX_HANDLE(sinkaThunder);
    PX_HANDLE(bigAnime);
    PX_HANDLE(nekoAnime);
    PX_HANDLE(tereAnime);
    PX_HANDLE(lightAnime);
    PX_HANDLE(hiyoLight);
    PX_HANDLE(achieveAnime);
    PX_HANDLE(cursorAnime);
    PX_HANDLE(topFlashAnime);
    PX_HANDLE(thunderAnime);
    PX_HANDLE(kiraAnime);
    PX_HANDLE(gachaAnime);
    PX_HANDLE(haretsuAnime);
    PX_HANDLE(haretsuAnime2);
    PX_HANDLE(birthAnime);
    PX_HANDLE(loadingAnime);
    PX_HANDLE(webView);
    PX_HANDLE(volumeSlider);
    PX_HANDLE(facilityButtons);
    PX_HANDLE(priceLabels);
    PX_HANDLE(flyingIcons);
    PX_HANDLE(resultsBadge);
    PX_HANDLE(shopBadge);
    PX_HANDLE(shopCountLabel);
    PX_HANDLE(tutorialPointer);
    PX_HANDLE(bonusTimeLabel);
    PX_HANDLE(resultIcons);
    PX_HANDLE(resultLabels);
    PX_HANDLE(shopIcons);
    PX_HANDLE(shopHint);
    PX_HANDLE(catCells);
    PX_HANDLE(drawButtons);
    PX_HANDLE(genteiLabels);
    PX_HANDLE(strokeLabels);
    PX_HANDLE(strokeShadows);
    PX_HANDLE(chickLabels);
    PX_HANDLE(chickShadows);
    PX_HANDLE(achievePopupParking);
    PX_HANDLE(achievePopupAnime);
    PX_HANDLE(achievePopupName);
    PX_HANDLE(achievePopupShop);
    PX_HANDLE(trailDots);
#undef PX_HANDLE
}

// The value each static has when the process starts.
template <class T>
void resetToZero(T& value) {
    // T{} is zero for numbers and false for bool. A built-in array cannot be assigned this way and
    // needs a loop.
    value = T{};
}

}  // namespace

// Built on the first call and not changed afterwards, so the reference, and the pointers
// findStateField returns into it, stay valid. Initialisation of a local static is thread-safe in
// C++.
const std::vector<StateField>& stateFields() {
    static const std::vector<StateField> fields = buildFields();
    return fields;
}

// Matches the whole name, case included, and takes no path: the caller has to split off a part
// such as "[3].level" first. Returns nullptr for an unknown name.
const StateField* findStateField(std::string_view name) {
    for (const StateField& field : stateFields()) {
        if (field.name == name) return &field;
    }
    return nullptr;
}

// Inverts the handle list, from node to names. Several handles may point at one node; their names
// are then gathered in the order visitHandles lists them. Null handles are left out.
HandleNames handleNames(const GameLayer& layer) {
    HandleNames names;
    visitHandles(layer, [&names](const std::string& name, const px::Node* node) {
        if (node) names[node].push_back(name);
    });
    return names;
}

// A null result has two meanings, told apart by `known`: false for a name that does not exist,
// true for a handle that points at nothing. Array handles need their index, so "priceLabels" is
// unknown while "priceLabels[0]" is known.
const px::Node* handleTarget(const GameLayer& layer, std::string_view name, bool& known) {
    known = false;
    const px::Node* target = nullptr;
    visitHandles(layer, [&](const std::string& handle, const px::Node* node) {
        if (handle == name) {
            known = true;
            target = node;
        }
    });
    return target;
}

// Statics outlive the GameLayer, so a restart simulated within one process would otherwise start
// with the previous run's values. Ordinary members are not touched here.
void resetStatics() {
    resetToZero(GameLayer::_snsstatus);
    resetToZero(GameLayer::_gamestatus);
    resetToZero(GameLayer::_watnow);
    resetToZero(GameLayer::_plustap);
    resetToZero(GameLayer::_plussec);
    resetToZero(GameLayer::_dougatime);
    // Zeroes the totals one by one, which keeps their number.
    for (double& total : GameLayer::_result) total = 0;
    // Emptied rather than filled with zeroed records, so code that indexes it has to wait until it
    // is filled again.
    GameLayer::_shisetsu.clear();
    resetToZero(GameLayer::_markflg);
    resetToZero(GameLayer::_sellitem);
    resetToZero(GameLayer::_interstatus);
    resetToZero(GameLayer::_passtime);
}

}  // namespace purrlux::sim
