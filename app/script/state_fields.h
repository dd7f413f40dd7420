// The field registry of the simulator: every value of the game state record
// and every static, by its name, read as JSON and written from JSON. `dump`,
// `set` and `expect` all go through it, so the list of fields exists once.
#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "app/script/node_dump.h"

namespace purrlux {
class GameLayer;
}

namespace purrlux::sim {

struct StateField {
    std::string name;
    bool isStatic = false;
    std::function<nlohmann::ordered_json(const GameLayer&)> get;
    // Writes the whole field from JSON of the shape `get` returns; false with
    // a message when the value does not fit. Empty for read-only fields.
    std::function<bool(GameLayer&, const nlohmann::ordered_json&, std::string&)> set;
};

// Every non-handle field in declaration order, then the statics.
const std::vector<StateField>& stateFields();
const StateField* findStateField(std::string_view name);

// Which handle fields of the layer point at which nodes.
HandleNames handleNames(const GameLayer& layer);
// The node a handle field points at ("watLabel", "awaSprites[3]"); nullptr
// when the handle is empty; `known` tells whether the name is a handle field.
const px::Node* handleTarget(const GameLayer& layer, std::string_view name, bool& known);

// Puts every static back to the value it has when the process starts, as a
// real restart of the process would.
void resetStatics();

}  // namespace purrlux::sim
