// The scene graph as JSON for the simulator's `nodes` command and for
// `expect node:...` checks.
#pragma once

#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "px/node.h"

namespace purrlux::sim {

// Which GameLayer handle fields point at a node ("watLabel", "awaSprites[3]").
using HandleNames = std::map<const px::Node*, std::vector<std::string>>;

// One node and its children: type, tag, name, handles, position, z, visible,
// opacity, colour, scale, rotation, what the node's inspect reports (text,
// frame or file, movement, enabled, ...) and children.
nlohmann::ordered_json dumpNode(const px::Node& node, const HandleNames& handles);

// The node's own fields without its children (what `expect node:` reads).
nlohmann::ordered_json describeNode(const px::Node& node, const HandleNames& handles);

// The first node with this tag in the tree, shallowest first, in draw order; nullptr if none.
const px::Node* findByTag(const px::Node& root, int tag);

// The first node with this name, found the same way; nullptr if none.
const px::Node* findByName(const px::Node& root, const std::string& name);

}  // namespace purrlux::sim
