/*
 * Collects broken rules as lines of text instead of stopping at the first, so one call reports
 * everything it finds. Named limits are tested directly on the game layer's members; then the
 * fields that hold floating-point numbers are fetched as JSON and walked for NaN and infinity.
 * Both passes write through one Problems object into the vector that is returned. Which fields to
 * walk is worked out on the first call and kept for later ones.
 */
#include "tests/campaign/common/state_invariants.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "app/script/state_fields.h"
#include "game/data/catalogue_data.h"
#include "game/data/game_layer.h"
#include "game/data/registry.h"
#include "game/data/save_check.h"

namespace purrlux::campaign {

namespace {

using json = nlohmann::ordered_json;

std::string number(double v) {
    char text[32];
    // 17 significant digits tell any two doubles apart, and the longest such text, 24 characters
    // as in -1.7976931348623157e+308, fits the buffer.
    std::snprintf(text, sizeof text, "%.17g", v);
    return text;
}

// Builds a line only for a value that breaks its rule: the checks run every
// frame and almost always pass.
class Problems {
public:
    explicit Problems(std::vector<std::string>& out) : out_(out) {}

    void range(const char* name, int index, double v, double min, double max) {
        // Written as a negated "inside" test because NaN fails both comparisons and so is
        // reported. A _watnow of 2e17 gives "_watnow: 2e+17 outside [-1e+17, 1e+17]".
        if (!(v >= min && v <= max))
            out_.push_back(label(name, index) + ": " + number(v) + " outside [" + number(min) + ", " +
                           number(max) + "]");
    }
    void atLeast(const char* name, int index, double v, double min) {
        // Infinity would pass the comparison alone, hence the second test.
        if (!(v >= min && std::isfinite(v)))
            out_.push_back(label(name, index) + ": " + number(v) + " below " + number(min) +
                           " or not finite");
    }
    void add(std::string line) { out_.push_back(std::move(line)); }

private:
    // "name" or "name[index]" (index -1: none); a name with a "%" takes the
    // index there ("_shisetsu[%d].cost").
    static std::string label(const char* name, int index) {
        const std::string text(name);
        const std::size_t hole = text.find("%d");
        // The 2 skips the "%d" itself: index 3 turns "_shisetsu[%d].cost" into
        // "_shisetsu[3].cost".
        if (hole != std::string::npos)
            return text.substr(0, hole) + std::to_string(index) + text.substr(hole + 2);
        return index < 0 ? text : text + "[" + std::to_string(index) + "]";
    }
    // Refers to the caller's vector, which must outlive this object.
    std::vector<std::string>& out_;
};

// Every number anywhere in a field's JSON (arrays and records included).
void findNonFinite(const json& value, const std::string& path, Problems& problems) {
    // Integers, texts and booleans cannot be NaN or infinite, so they fall through unreported.
    if (value.is_number_float()) {
        if (!std::isfinite(value.get<double>())) problems.add(path + ": not finite");
    } else if (value.is_array()) {
        for (std::size_t i = 0; i < value.size(); ++i)
            findNonFinite(value[i], path + "[" + std::to_string(i) + "]", problems);
    } else if (value.is_object()) {
        for (const auto& [key, inner] : value.items()) findNonFinite(inner, path + "." + key, problems);
    }
}

bool holdsReal(const json& value) {
    if (value.is_number_float()) return true;
    // Only arrays and objects have inner values to search; an empty one holds no real.
    if (!value.is_structured()) return false;
    for (const json& inner : value) {
        if (holdsReal(inner)) return true;
    }
    return false;
}

// The fields with a floating-point number anywhere in them (a field's JSON
// keeps its shape, so once is enough): the catalogue's texts and the many
// integer fields need no look every frame.
const std::vector<const sim::StateField*>& fieldsWithReals(const GameLayer& g) {
    // Built from the layer of the first call; later calls get the same list whatever layer they
    // pass.
    static const std::vector<const sim::StateField*> fields = [&g] {
        std::vector<const sim::StateField*> out;
        for (const sim::StateField& field : sim::stateFields())
            if (holdsReal(field.get(g))) out.push_back(&field);
        return out;
    }();
    return fields;
}

void checkNamedLimits(const GameLayer& g, Problems& p) {
    // The lower bound is negative because watts, unlike the outputs below, may drop under zero.
    p.range("_watnow", -1, GameLayer::_watnow, -kWattsLimit, kWattsLimit);
    p.range("_plustap", -1, GameLayer::_plustap, 0, kWattsLimit);
    p.range("_plussec", -1, GameLayer::_plussec, 0, kWattsLimit);
    p.atLeast("_dougatime", -1, GameLayer::_dougatime, 0);
    for (int i = 0; i < 3; ++i) p.atLeast("_result", i, GameLayer::_result[i], 0);
    for (std::size_t k = 0; k < GameLayer::_shisetsu.size(); ++k) {
        const Shisetsu& s = GameLayer::_shisetsu[k];
        const int i = static_cast<int>(k);
        p.range("_shisetsu[%d].level", i, s.level, 0, kMaxFacilityLevel);
        p.atLeast("_shisetsu[%d].cost", i, s.cost, 0);
        p.atLeast("_shisetsu[%d].baseCost", i, s.baseCost, 0);
        p.atLeast("_shisetsu[%d].output", i, s.output, 0);
    }
    for (int i = 0; i < kNekoOwnedSlots; ++i) p.range("nekoOwned", i, g.nekoOwned[i], 0, kMaxCatStage);
    p.range("tutorialStage", -1, g.tutorialStage, 0, kTutorialFinished);
    p.atLeast("gachaCount1", -1, g.gachaCount1, 0);
    p.atLeast("gachaCount2", -1, g.gachaCount2, 0);
    p.atLeast("gachaCount3", -1, g.gachaCount3, 0);
    // Recounted from the items each time, so a purchase or sale that forgets to update the stored
    // count shows up in that frame.
    const int onSale = itemsOnSaleNotBought(g.items);
    if (GameLayer::_sellitem != onSale)
        p.add("_sellitem: " + std::to_string(GameLayer::_sellitem) + " but " + std::to_string(onSale) +
              " items are on sale and not bought");
}

}  // namespace

std::vector<std::string> stateProblems(const GameLayer& g) {
    std::vector<std::string> out;
    Problems problems(out);
    checkNamedLimits(g, problems);
    for (const sim::StateField* field : fieldsWithReals(g))
        findNonFinite(field->get(g), field->name, problems);
    return out;
}

std::string joinProblems(const std::vector<std::string>& problems) {
    std::string out;
    // The separator goes before each line but the first: "a" and "b" give "a; b", and no problems
    // give an empty text.
    for (const std::string& line : problems) out += (out.empty() ? "" : "; ") + line;
    return out;
}

}  // namespace purrlux::campaign
