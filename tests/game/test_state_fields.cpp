// The simulator's field registry against the state record as declared: a
// field added to GameLayer without a line in the registry (so `dump`, `set`
// and `expect` cannot reach it) fails here instead of in a later scenario.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/script/state_fields.h"
#include "game/data/game_layer.h"
#include "px/engine.h"

namespace purrlux {
namespace {

struct Declared {
    std::string name;
    bool isStatic;
    int line;
};

std::string withoutComment(const std::string& line) {
    const std::size_t comment = line.find("//");
    return comment == std::string::npos ? line : line.substr(0, comment);
}

// The name of a data member declared on this line ("int shopOrder[kItemCount] = {};"
// -> shopOrder); empty for anything else (methods, access labels, braces).
std::string declaredName(std::string text) {
    if (text.find('(') != std::string::npos || text.find(')') != std::string::npos) return {};
    if (text.find(';') == std::string::npos) return {};
    text = text.substr(0, text.find_first_of("=;"));
    if (const std::size_t bracket = text.find('['); bracket != std::string::npos)
        text = text.substr(0, bracket);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    const std::size_t start = text.find_last_of(" *&>");
    if (start == std::string::npos) return {};
    return text.substr(start + 1);
}

// Every data member of GameLayer, read from its declaration.
std::vector<Declared> declaredFields(const std::string& header) {
    std::ifstream in(header);
    std::vector<Declared> fields;
    std::string line;
    bool inClass = false;
    for (int number = 1; std::getline(in, line); ++number) {
        if (line.rfind("class GameLayer", 0) == 0) inClass = true;
        if (line.rfind("};", 0) == 0) inClass = false;
        if (!inClass) continue;
        const std::string text = withoutComment(line);
        const std::string name = declaredName(text);
        if (!name.empty()) fields.push_back({name, text.find("static ") != std::string::npos, number});
    }
    return fields;
}

TEST(StateFieldRegistry, MatchesTheDeclaredRecord) {
    px::Engine engine{px::EngineParts{}};
    const auto layer = std::make_shared<GameLayer>();
    const std::string header = std::string(PURRLUX_SOURCE_DIR) + "/game/data/game_layer.h";
    const std::vector<Declared> declared = declaredFields(header);
    ASSERT_GT(declared.size(), 100u) << "cannot read the fields of " << header;

    std::set<std::string> names;
    for (const Declared& field : declared) {
        names.insert(field.name);
        bool isHandle = false;
        bool isHandleArray = false;
        sim::handleTarget(*layer, field.name, isHandle);
        sim::handleTarget(*layer, field.name + "[0]", isHandleArray);
        isHandle = isHandle || isHandleArray;
        const sim::StateField* registered = sim::findStateField(field.name);
        EXPECT_TRUE(isHandle || registered) << "game_layer.h:" << field.line << ": " << field.name
                                            << " is not in the simulator's field registry";
        if (registered) {
            EXPECT_EQ(registered->isStatic, field.isStatic) << field.name;
        }
    }
    for (const sim::StateField& field : sim::stateFields()) {
        EXPECT_TRUE(names.count(field.name))
            << field.name << " is registered but GameLayer declares no such field";
    }
}

}  // namespace
}  // namespace purrlux
