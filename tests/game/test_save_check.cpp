// The save consistency checker on real saves, and the actions that must
// commit several keys at once so that every committed state passes it.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "game/data/save_check.h"
#include "launched_game.h"

namespace purrlux {
namespace {

// Builds on the launched game of the base fixture and runs it to the title screen, so a test
// starts from a store the game filled by itself. The loop stops after 600 frames at the latest, so
// a start-up that hangs shows as a failed status check and not as an endless run.
class SaveCheckTest : public LaunchedGameTest {
protected:
    SaveCheckTest() {
        // Logo, loading and the first save, up to the title screen.
        for (int i = 0; i < 600 && GameLayer::_gamestatus != STATE_TITLE; ++i) frames(1);
    }

    // The cast is unchecked, so it holds only while the launched engine runs on a MemoryStore. It
    // is needed to reach commits(), which the tests count.
    px::MemoryStore& memory() { return static_cast<px::MemoryStore&>(engine_->store()); }

    // The main screen after the tutorial, with watts to spend.
    void playOnTheMainScreen(double watts) {
        layer_->tutorialStage = kTutorialFinished;
        GameLayer::_gamestatus = STATE_MAIN;
        layer_->earningPaused = false;
        GameLayer::_watnow = watts;
    }

    // A copy of the store's values in a fresh store, changed by `edit`.
    std::unique_ptr<px::MemoryStore> editedCopy(const std::function<void(px::MemoryStore&)>& edit) {
        auto copy = std::make_unique<px::MemoryStore>();
        for (const auto& [key, value] : engine_->store().all()) {
            // A value goes back through the setter of its own type, because the checker reports a
            // key of another type as a problem. The init-capture is there because a structured
            // binding cannot be captured by reference directly in C++17.
            std::visit(
                [&, &key = key](const auto& v) {
                    using T = std::decay_t<decltype(v)>;
                    if constexpr (std::is_same_v<T, bool>) copy->setBool(key, v);
                    if constexpr (std::is_same_v<T, std::int64_t>) copy->setInt64(key, v);
                    if constexpr (std::is_same_v<T, double>) copy->setDouble(key, v);
                    if constexpr (std::is_same_v<T, std::string>) copy->setString(key, v);
                },
                value);
        }
        // The edit comes last so that it can overwrite or erase what was copied. The engine's own
        // store stays as it was, so damage from one case does not reach the next.
        edit(*copy);
        return copy;
    }
};

TEST_F(SaveCheckTest, TheFirstSaveAndAnEmptyStoreAreConsistent) {
    ASSERT_EQ(GameLayer::_gamestatus, STATE_TITLE);
    EXPECT_EQ(describeProblems(checkSave(engine_->store())), "");
    EXPECT_TRUE(checkSave(px::MemoryStore()).empty()) << "no Version: no save yet";
}

// Each case damages a sound save in one way and must give exactly one problem, on the key named
// and with a text that contains `what`.
TEST_F(SaveCheckTest, EachBrokenRuleIsReportedOnItsKey) {
    const struct {
        const char* name;
        std::function<void(px::MemoryStore&)> edit;
        const char* key;
        const char* what;
    } cases[] = {
        {"another version", [](px::MemoryStore& s) { s.setString("Version", "002"); }, "Version", "is not"},
        {"a key missing", [](px::MemoryStore& s) { s.erase("CAT17"); }, "CAT17", "missing"},
        {"a key of another type", [](px::MemoryStore& s) { s.setDouble("SEL0", 0); }, "SEL0",
         "is not a string"},
        {"a value out of range", [](px::MemoryStore& s) { s.setString("SHI2lev", "101"); }, "SHI2lev",
         "range"},
        {"a non-finite value", [](px::MemoryStore& s) { s.setDouble("BOK1", NAN); }, "BOK1", "range"},
        {"a negative price", [](px::MemoryStore& s) { s.setDouble("SHI3cos", -1); }, "SHI3cos", "range"},
        {"the sale count behind its flags", [](px::MemoryStore& s) { s.setBool("ACH4sel", true); }, "SEL0",
         "1 items are on sale"},
        {"the lamp off with watts per second",
         [](px::MemoryStore& s) {
             // Both keys change together: with DAT2 at 0.5 for one level of facility 1 the output
             // is accepted, and the lamp is the only thing left to report.
             s.setString("SHI1lev", "1");
             s.setDouble("DAT2", 0.5);
         },
         "LIG0", "watts per second"},
        {"the socket down with its facility bought", [](px::MemoryStore& s) { s.setString("SHI3lev", "1"); },
         "SOC0", "has a level"},
        {"the background in use not owned", [](px::MemoryStore& s) { s.setString("OPT1", "3"); }, "OPT1",
         "not owned"},
        {"an output behind the levels",
         [](px::MemoryStore& s) {
             // Here the level and its price move while DAT2 keeps the value of the first save, so
             // the problem falls on the output.
             s.setString("SHI1lev", "3");
             s.setDouble("SHI1cos", 30);
         },
         "DAT2", "the levels and bonuses give"},
    };
    // The count is asserted, not just expected, because the next lines read problems[0].
    for (const auto& c : cases) {
        const std::vector<SaveProblem> problems = checkSave(*editedCopy(c.edit));
        ASSERT_EQ(problems.size(), 1u) << c.name << ":\n" << describeProblems(problems);
        EXPECT_EQ(problems[0].key, c.key) << c.name;
        EXPECT_NE(problems[0].what.find(c.what), std::string::npos) << c.name << ": " << problems[0].what;
    }
}

// Each of these used to be two commits, with a window in which a kill left
// a store the checker rejects (the item on sale with the count one short;
// the level bought with the lamp still off).
TEST_F(SaveCheckTest, UnlocksPurchasesAndTheBackgroundSaveCommitOnceAndStayConsistent) {
    playOnTheMainScreen(1e6);
    const struct {
        const char* name;
        std::function<void()> act;
        std::function<bool()> happened;
    } actions[] = {
        {"a purchase that lights the lamp", [&] { layer_->topAction(1); },
         [] { return GameLayer::_shisetsu[1].level == 1; }},
        {"an unlock", [&] { layer_->achive_check(); }, [] { return GameLayer::_sellitem == 1; }},
        {"the background save", [&] { app_->applicationDidEnterBackground(); },
         [] { return GameLayer::_interstatus == 1; }},
    };
    // The actions run in this order on one game, and the background save stores what the first two
    // left. Comparing with before + 1 fails for a second commit as well as for none.
    for (const auto& a : actions) {
        const int before = memory().commits();
        a.act();
        ASSERT_TRUE(a.happened()) << a.name;
        EXPECT_EQ(memory().commits(), before + 1) << a.name;
        EXPECT_EQ(describeProblems(checkSave(engine_->store())), "") << a.name;
    }
    EXPECT_TRUE(layer_->lightOn);
}

// Items 0, 1 and 3 are on sale and item 1 is already bought, so 2 remain. An empty list counts 0.
TEST(SaveCheckRules, TheSaleCountIsTheItemsOnSaleAndNotBought) {
    Item items[4];
    items[0].onSale = true;
    items[1].onSale = true;
    items[1].bought = true;
    items[3].onSale = true;
    EXPECT_EQ(itemsOnSaleNotBought(items), 2);
    EXPECT_EQ(itemsOnSaleNotBought({}), 0);
}

}  // namespace
}  // namespace purrlux
