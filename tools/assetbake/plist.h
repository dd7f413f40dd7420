// Property lists (sprite sheets, particle designs) written with pugixml, the
// library the engine reads them with, so names and values are escaped and
// nested the way the reader expects.
#pragma once

#include <pugixml.hpp>
#include <string>

namespace bake {

class Plist {
public:
    Plist();
    Plist(const Plist&) = delete;
    Plist& operator=(const Plist&) = delete;

    // The top-level <dict>.
    pugi::xml_node top() const { return top_; }
    // The whole document, indented, UTF-8.
    std::string text() const;

    // Entries of a <dict>: a <key> followed by its value.
    static void addString(pugi::xml_node dict, const std::string& key, const std::string& value);
    static void addInteger(pugi::xml_node dict, const std::string& key, long long value);
    // `value` is written as it is (the caller decides the number's text).
    static void addReal(pugi::xml_node dict, const std::string& key, const std::string& value);
    static void addBool(pugi::xml_node dict, const std::string& key, bool value);
    static pugi::xml_node addDict(pugi::xml_node dict, const std::string& key);

private:
    pugi::xml_document document_;
    pugi::xml_node top_;
};

}  // namespace bake
