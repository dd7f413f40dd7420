// The scene graph as JSON.
#include "app/script/node_dump.h"

namespace purrlux::sim {

namespace {

// Walks a px::Node tree read-only, either turning it into ordered JSON or searching it for one
// node. describeNode writes the fields shared by every node and then lets the node add its own
// through JsonInspector, which writes straight into the same object. dumpNode calls it for a node
// and recurses into the children, while the two find functions share one level-by-level search
// that differs only in its test.
class JsonInspector : public px::Inspector {
public:
    explicit JsonInspector(nlohmann::ordered_json& out) : out_(out) {}
    void field(const char* key, const std::string& value) override { out_[key] = value; }
    void field(const char* key, double value) override { out_[key] = value; }
    void field(const char* key, bool value) override { out_[key] = value; }

private:
    nlohmann::ordered_json& out_;
};

}  // namespace

nlohmann::ordered_json describeNode(const px::Node& node, const HandleNames& handles) {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    out["type"] = node.typeName();
    out["tag"] = node.tag();
    out["name"] = node.name();
    const auto named = handles.find(&node);
    // A node that no handle points at gets an empty array, so the key is present either way.
    out["handles"] =
        named == handles.end() ? nlohmann::ordered_json::array() : nlohmann::ordered_json(named->second);
    out["position"] = {node.position().x, node.position().y};
    out["z"] = node.localZOrder();
    out["visible"] = node.isVisible();
    out["opacity"] = node.opacity();
    out["color"] = {node.color().r, node.color().g, node.color().b};
    out["scale"] = {node.scaleX(), node.scaleY()};
    out["rotation"] = node.rotation();
    out["size"] = {node.contentSize().width, node.contentSize().height};
    // The inspector holds a reference to out, so its keys land after the common ones, and a
    // repeated key replaces the earlier value.
    JsonInspector inspector(out);
    node.inspect(inspector);
    return out;
}

nlohmann::ordered_json dumpNode(const px::Node& node, const HandleNames& handles) {
    nlohmann::ordered_json out = describeNode(node, handles);
    nlohmann::ordered_json children = nlohmann::ordered_json::array();
    for (const px::NodePtr& child : node.children()) children.push_back(dumpNode(*child, handles));
    out["children"] = std::move(children);
    return out;
}

// Breadth first, so a tag of the layer-wide namespace is found on the layer
// before any deeper node that happens to reuse the number.
template <class Match>
const px::Node* findFirst(const px::Node& root, const Match& matches) {
    // The root only seeds the search and is not itself tested.
    std::vector<const px::Node*> level{&root};
    std::vector<const px::Node*> next;
    while (!level.empty()) {
        next.clear();
        for (const px::Node* node : level) {
            for (const px::NodePtr& child : node->children()) {
                // Children are tested as they are discovered, parent by parent, so the result is a
                // borrowed pointer into the tree.
                if (matches(*child)) return child.get();
                next.push_back(child.get());
            }
        }
        level.swap(next);
    }
    return nullptr;
}

const px::Node* findByTag(const px::Node& root, int tag) {
    return findFirst(root, [tag](const px::Node& n) { return n.tag() == tag; });
}

const px::Node* findByName(const px::Node& root, const std::string& name) {
    return findFirst(root, [&name](const px::Node& n) { return n.name() == name; });
}

}  // namespace purrlux::sim
