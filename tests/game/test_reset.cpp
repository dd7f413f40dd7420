// A process killed at any instant of the data reset leaves a save that is
// either the old game or the complete new one: every state the store made
// durable during the reset is one of the two.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

#include "app/game_app.h"
#include "game/data/game_layer.h"
#include "px/engine.h"

namespace purrlux {
namespace {

// Keeps a copy of what is durable after every commit: what a process killed
// right then would find on the next start.
class SnapshotStore : public px::KeyValueStore {
public:
    using Durable = std::map<std::string, px::StoreValue>;
    Durable durable;
    std::vector<Durable> history;

protected:
    bool commit(const std::map<std::string, Change>& changes) override {
        for (const auto& [key, change] : changes) {
            if (change.erased)
                durable.erase(key);
            else
                durable[key] = change.value;
        }
        history.push_back(durable);
        return true;
    }
};

TEST(DataReset, AKillAtAnyPointLeavesTheOldSaveOrTheCompleteNewOne) {
    auto owned = std::make_unique<SnapshotStore>();
    SnapshotStore& store = *owned;
    px::EngineParts parts;
    parts.platform = std::make_unique<px::ScriptedPlatform>();
    parts.store = std::move(owned);
    px::Engine engine(std::move(parts));
    engine.log().setEchoToStderr(false);
    std::unique_ptr<GameApp> app = libraryMain();
    app->applicationDidFinishLaunching();
    auto* game = dynamic_cast<GameLayer*>(engine.director().runningScene()->children()[0].get());
    ASSERT_NE(game, nullptr);
    for (int i = 0; i < 600 && GameLayer::_gamestatus != STATE_TITLE; ++i) engine.director().frame(1.0 / 60);
    ASSERT_EQ(GameLayer::_gamestatus, STATE_TITLE);

    // A game in progress, saved in full.
    GameLayer::_watnow = 5000;
    game->tutorialStage = 7;
    game->achievements[4].cleared = true;
    game->items[4].onSale = true;
    game->nekoOwned[12] = 2;
    while (game->saveStep < 26) game->all_save();
    const SnapshotStore::Durable before = store.durable;
    ASSERT_EQ(std::get<double>(before.at("DAT0")), 5000);

    store.history.clear();
    game->debugAction4();
    for (int i = 0; i < 20; ++i) engine.director().frame(1.0 / 60);
    game->data_clear();
    const SnapshotStore::Durable after = store.durable;

    EXPECT_EQ(std::get<double>(after.at("DAT0")), 0);
    EXPECT_EQ(std::get<std::string>(after.at("TUT1")), "0");
    EXPECT_FALSE(std::get<bool>(after.at("ACH4clr")));
    EXPECT_EQ(std::get<std::string>(after.at("CAT12")), "0");
    ASSERT_FALSE(store.history.empty());
    for (std::size_t i = 0; i < store.history.size(); ++i) {
        const bool oldOrNew = store.history[i] == before || store.history[i] == after;
        EXPECT_TRUE(oldOrNew) << "commit " << i << " of the reset left a mixture";
    }
}

}  // namespace
}  // namespace purrlux
