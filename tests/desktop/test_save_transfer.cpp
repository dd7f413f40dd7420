// The save as JSON: a round trip keeps every key, type and value, and a bad
// file is refused with a message naming the line and the key, checked
// against the game's save layout.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "app/save_transfer.h"
#include "game/data/save_layout.h"

namespace {

using Values = std::map<std::string, px::StoreValue>;

// A whole save as the game writes it: every key of the layout at its
// new-game value, then some play.
Values playedSave() {
    Values v;
    purrlux::forEachSaveKey([&](const std::string& key, const purrlux::SaveEntry& entry, int index) {
        const double value = purrlux::newGameValue(entry, index);
        switch (entry.encoding) {
            case purrlux::SaveEncoding::Flag:
                v[key] = value != 0;
                break;
            case purrlux::SaveEncoding::Real:
                v[key] = value;
                break;
            case purrlux::SaveEncoding::Seconds:
                v[key] = static_cast<std::int64_t>(value);
                break;
            case purrlux::SaveEncoding::ShortText:
                v[key] = purrlux::shortText(static_cast<int>(value));
                break;
            case purrlux::SaveEncoding::Text:
                v[key] = std::string(purrlux::kSaveVersion);
                break;
        }
    });
    v["saveTime"] = std::int64_t{1767225600};
    v["TUT1"] = std::string("7");
    v["DAT0"] = 1234.5;
    v["CAT3"] = std::string("2");
    v["ACH4clr"] = true;
    return v;
}

TEST(SaveTransfer, ARoundTripKeepsEveryKeyTypeAndValue) {
    const Values before = playedSave();
    const std::string text = purrlux::saveToJson(before);
    // Readable: one key a line.
    EXPECT_NE(text.find("\n    \"DAT0\": {\"type\": \"double\", \"value\": 1234.5},\n"), std::string::npos);
    Values after;
    std::string error;
    ASSERT_TRUE(purrlux::saveFromJson(text, after, error)) << error;
    EXPECT_EQ(after, before);
}

struct BadFile {
    const char* what;
    std::string text;
    const char* message;  // a part of the error
};

TEST(SaveTransfer, BadFilesAreRefusedNamingTheLineAndKey) {
    const std::string good = purrlux::saveToJson(playedSave());
    const auto replaced = [&](const std::string& from, const std::string& to) {
        std::string t = good;
        const std::size_t at = t.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return at == std::string::npos ? t : t.replace(at, from.size(), to);
    };
    const auto entry = [](const std::string& key, const std::string& type, const std::string& value) {
        return "\"" + key + "\": {\"type\": \"" + type + "\", \"value\": " + value + "}";
    };
    const std::vector<BadFile> cases = {
        {"not JSON", good.substr(0, good.size() / 2), "not valid JSON"},
        {"another program's file", "{\"keys\": {}}", "line 1: not a Purrlux save export"},
        {"a newer export format", replaced("\"formatVersion\": 1", "\"formatVersion\": 2"),
         "line 3: \"formatVersion\" must be 1"},
        {"another save layout", replaced("\"saveVersion\": \"001\"", "\"saveVersion\": \"002\""),
         "line 4: \"saveVersion\" must be \"001\""},
        {"a key the game does not keep",
         replaced(entry("ACH4clr", "bool", "true"), entry("ACH96clr", "bool", "true")),
         "key \"ACH96clr\": the game keeps no such key"},
        {"a missing key", replaced(entry("ACH4clr", "bool", "true") + ",", ""), "key \"ACH4clr\" is missing"},
        {"the value is not of its type",
         replaced(entry("DAT0", "double", "1234.5"), entry("DAT0", "double", "\"lots\"")),
         "key \"DAT0\": the value \"lots\" is not a double"},
        {"the type is not the game's",
         replaced(entry("DAT0", "double", "1234.5"), entry("DAT0", "string", "\"1234.5\"")),
         "key \"DAT0\": is a string, the game keeps a double"},
        {"an unknown type", replaced(entry("ACH4clr", "bool", "true"), entry("ACH4clr", "flag", "true")),
         "key \"ACH4clr\": the value true is not a flag (types are"},
        {"an entry without a value",
         replaced(entry("CAT3", "string", "\"2\""), "\"CAT3\": {\"type\": \"string\"}"),
         "key \"CAT3\": needs {\"type\""},
        {"out of range", replaced(entry("OPT1", "string", "\"0\""), entry("OPT1", "string", "\"99\"")),
         "key \"OPT1\": 99 is outside 0..6"},
        {"a number as the game never writes it",
         replaced(entry("CAT3", "string", "\"2\""), entry("CAT3", "string", "\"2x\"")),
         "key \"CAT3\": \"2x\" is not a whole number"},
        {"watts that are not a number",
         replaced(entry("DAT0", "double", "1234.5"), entry("DAT0", "double", "\"inf\"")),
         "key \"DAT0\": is not a finite number"},
        {"a huge file", good + std::string(purrlux::kMaxSaveFileBytes, ' '), "more than any save"},
    };
    for (const BadFile& c : cases) {
        Values out{{"untouched", true}};
        std::string error;
        EXPECT_FALSE(purrlux::saveFromJson(c.text, out, error)) << c.what;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
        EXPECT_EQ(out.size(), 1u) << c.what;
    }
}

TEST(SaveTransfer, TheLineNamedIsTheKeysOwnLine) {
    const std::string text = purrlux::saveToJson(playedSave());
    const std::size_t at = text.find("\"CAT3\"");
    ASSERT_NE(at, std::string::npos);
    const int line =
        1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<long>(at), '\n'));
    std::string bad = text;
    bad.replace(bad.find("\"value\": \"2\""), 12, "\"value\": 2");
    Values out;
    std::string error;
    ASSERT_FALSE(purrlux::saveFromJson(bad, out, error));
    EXPECT_EQ(error.rfind("line " + std::to_string(line) + ": key \"CAT3\"", 0), 0u) << error;
}

}  // namespace
