/*
 * Builds a property list as a pugixml tree and turns it into text on request. The constructor lays
 * down the declaration, the doctype and a root holding one dict, and the static adders then append
 * to that dict or to a nested one returned by addDict. A pugixml node is a light handle, so a dict
 * passed by value still edits the owning document and is usable only while that Plist lives.
 */
#include "plist.h"

#include <sstream>

namespace bake {

namespace {

// Key and value are linked only by being neighbours, so both are appended together here. A
// repeated key is not detected and yields a second pair.
pugi::xml_node addValue(pugi::xml_node dict, const std::string& key, const char* element) {
    dict.append_child("key").text().set(key.c_str());
    return dict.append_child(element);
}

}  // namespace

Plist::Plist() {
    pugi::xml_node declaration = document_.append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "UTF-8";
    document_.append_child(pugi::node_doctype)
        .set_value(
            "plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
            "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\"");
    pugi::xml_node plist = document_.append_child("plist");
    plist.append_attribute("version") = "1.0";
    top_ = plist.append_child("dict");
}

std::string Plist::text() const {
    std::ostringstream out;
    document_.save(out, "    ", pugi::format_indent, pugi::encoding_utf8);
    return out.str();
}

void Plist::addString(pugi::xml_node dict, const std::string& key, const std::string& value) {
    addValue(dict, key, "string").text().set(value.c_str());
}

void Plist::addInteger(pugi::xml_node dict, const std::string& key, long long value) {
    addValue(dict, key, "integer").text().set(value);
}

void Plist::addReal(pugi::xml_node dict, const std::string& key, const std::string& value) {
    addValue(dict, key, "real").text().set(value.c_str());
}

void Plist::addBool(pugi::xml_node dict, const std::string& key, bool value) {
    addValue(dict, key, value ? "true" : "false");
}

pugi::xml_node Plist::addDict(pugi::xml_node dict, const std::string& key) {
    return addValue(dict, key, "dict");
}

}  // namespace bake
