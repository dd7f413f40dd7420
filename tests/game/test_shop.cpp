// The shop's order and description lines as plain rules, and a
// purchase written to the store as one commit.
#include <gtest/gtest.h>

#include <array>

#include "game/data/game_layer.h"
#include "game/economy/shop_rules.h"
#include "px/engine.h"
#include "tests/game/launched_game.h"

namespace purrlux {
namespace {

// Checks the shop's rules on hand-made items without an engine, then buys five items in a launched
// game and compares the store with the game's static totals after each one. Items from this helper
// are on sale and not marked as bought, which the sorting tests rely on.
Item onSale(double price) {
    Item item;
    item.onSale = true;
    item.price = price;
    return item;
}

// By index the candidates are 5, 7 and 9 at 100, 100 and 50. Exchanging the first with the cheaper
// last gives 9, 7, 5, and the equal pair is then left alone. A stable sort would give 9, 5, 7 and
// fail here.
TEST(ShopRules, ExchangeSortPutsTheLaterOfTwoEqualPricesFirstWhenACheaperItemJumpsOverThem) {
    std::array<Item, 12> items{};
    items[5] = onSale(100);
    items[7] = onSale(100);
    items[9] = onSale(50);
    items[3] = onSale(10);
    items[3].bought = true;  // bought items leave the grid
    std::array<int, 12> order{};
    std::array<double, 12> prices{};
    // A filler that is no valid result, so slots the sort leaves untouched show up in the checks
    // below.
    order.fill(42);

    EXPECT_EQ(shopSortOrder(items, order, prices), 3);
    EXPECT_EQ(order[0], 9);
    EXPECT_EQ(order[1], 7);
    EXPECT_EQ(order[2], 5);
    EXPECT_EQ(prices[0], 50);
    EXPECT_EQ(prices[2], 100);
    // Nothing stale is left behind the items on sale.
    EXPECT_EQ(order[3], kNone);
    EXPECT_EQ(order[11], kNone);
}

TEST(ShopRules, EqualPricesKeepIndexOrderWhenNothingJumpsOverThem) {
    std::array<Item, 8> items{};
    items[2] = onSale(100);
    items[6] = onSale(100);
    std::array<int, 8> order{};
    std::array<double, 8> prices{};
    ASSERT_EQ(shopSortOrder(items, order, prices), 2);
    EXPECT_EQ(order[0], 2);
    EXPECT_EQ(order[1], 6);
}

TEST(ShopRules, EffectLineByOp) {
    Item item;
    // One value shows both roundings: 0.05 prints as 0.1 with one decimal, while op 3 multiplies
    // by 100 and prints 5.0. Of these lines, only the one for op 0 comes from the format passed
    // in.
    item.value = 0.05;
    const struct {
        int op;
        const char* line;
    } cases[] = {
        {0, "1匹ごとに 0.1w 増える。"}, {1, "0.1倍になる。"},      {2, "　"},
        {3, "5.0％アップする。"},       {4, "使えるようになる。"},
    };
    for (const auto& c : cases) {
        item.op = static_cast<std::int16_t>(c.op);
        EXPECT_EQ(itemEffectLine(item, "1匹ごとに %.1fw 増える。"), c.line) << c.op;
    }
}

TEST(ShopRules, CountUpOnlyForOutputsPerSecond) {
    // The targets that count up are not one range: 9 does, 10 to 12 and 17 do not, 18 does, 19
    // does not and 20 does.
    for (int target : {0, 10, 11, 12, 17, 19}) EXPECT_FALSE(purchaseCountsUp(target)) << target;
    for (int target : {1, 9, 18, 20, 24}) EXPECT_TRUE(purchaseCountsUp(target)) << target;
}

class ShopPurchaseTest : public LaunchedGameTest {};

TEST_F(ShopPurchaseTest, EachPurchaseIsOneCommitWithTheOutputsItPaidFor) {
    layer_->tutorialStage = 7;
    layer_->showBackground();
    layer_->Maingame_Start();
    GameLayer::_gamestatus = STATE_MAIN;
    for (int item : {0, 80, 85, 91, 13}) {
        layer_->items[item].onSale = true;
        layer_->achievements[item].cleared = true;
    }
    GameLayer::_sellitem = 5;
    GameLayer::_watnow = 1e6;
    layer_->midAction2();
    frames(2);

    // The cast is unchecked, so the fixture's engine must run on a MemoryStore.
    auto& store = static_cast<px::MemoryStore&>(engine_->store());
    for (int item : {0, 80, 85, 91, 13}) {
        // Read anew for each item, so commits made during setup or by earlier purchases do not
        // count.
        const int before = store.commits();
        layer_->shop_buy(item);
        EXPECT_EQ(store.commits(), before + 1) << item;
        // No frame runs after the purchase, so the new totals must already be in the store when
        // shop_buy returns.
        EXPECT_EQ(store.getDouble("DAT1"), GameLayer::_plustap) << item;
        EXPECT_EQ(store.getDouble("DAT2"), GameLayer::_plussec) << item;
        EXPECT_TRUE(store.getBool("ACH" + std::to_string(item) + "buy")) << item;
    }
    EXPECT_EQ(store.getDouble("HIY1"), 2.0);
    EXPECT_TRUE(store.getBool("BG1"));
    EXPECT_EQ(store.getString("SEL0"), "0");
}

}  // namespace
}  // namespace purrlux
