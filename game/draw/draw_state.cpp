// The draw rules applied to the game layer: the lists rebuilt from the
// collection, the pick, and the confirmed draw that charges, counts, grows
// the cat and saves it all in one commit.
#include <algorithm>
#include <span>

#include "game/data/game_layer.h"
#include "game/draw/draw_rules.h"
#include "px/engine.h"

namespace purrlux {

namespace {

constexpr const char* kLogTag = "draw";

DrawDice platformDice() {
    px::Platform& platform = px::engine().platform();
    return {[&platform] { return platform.lrand48(); }, [&platform] { return platform.arc4random(); }};
}

double& drawCounter(GameLayer& g, int kind) {
    switch (kind) {
        case DRAW_NORMAL:
            return g.gachaCount1;
        case DRAW_PREMIUM:
            return g.gachaCount2;
        default:
            return g.gachaCount3;
    }
}

bool isDrawKind(int kind) {
    return kind == DRAW_NORMAL || kind == DRAW_PREMIUM || kind == DRAW_LIMITED;
}

}  // namespace

void GameLayer::gacha_init() {
    const Collection c = scanCollection(nekoOwned, nekos, centerNeko);
    std::copy(std::begin(c.ownedList), std::end(c.ownedList), std::begin(ownedList));
    nekoKindsOwned = c.kindsOwned;
    if (c.centerPosition >= 0) koukanIndex = c.centerPosition;
    std::copy(std::begin(c.premiumPool), std::end(c.premiumPool), std::begin(premiumPool));
    premiumPoolCount = c.premiumCount;

    const LimitedDay day = limitedCalendar(limitedPool, nekos, dateKey(todayMonth, todayDay));
    std::copy(std::begin(day.now), std::end(day.now), std::begin(limitedNow));
    limitedNowCount = day.nowCount;
    limitedNext = day.next;
}

void GameLayer::gacha_select() {
    const int limitedCount = std::clamp(limitedNowCount, 0, kLimitedNowCapacity);
    premiumPoolCount = std::clamp(premiumPoolCount, 0, kNekoCount);
    const DrawPools pools{normalPool, rarePool, std::span<const int>(limitedNow, limitedCount), premiumPool,
                          &premiumPoolCount};
    gachaResult = selectCat(gachaKind, pools, nekoOwned, nekos, platformDice());
}

bool GameLayer::gacha_confirm() {
    if (!isDrawKind(gachaKind)) return false;
    // The pick comes before the charge so that a draw with nothing to pick
    // from costs nothing; neither step draws on the other's random values.
    gacha_select();
    if (gachaResult < 0 || gachaResult >= kNekoCount) {
        px::engine().log().warn(kLogTag, "draw of kind " + std::to_string(gachaKind) +
                                             " has no cat to pick from; nothing is drawn");
        gachaResult = kNone;
        return false;
    }
    _watnow -= gachaPrices[gachaKind];
    drawCounter(*this, gachaKind) += 1;

    const StageChange change = applyDraw(nekoOwned, nekos, gachaResult);
    gachaOutcome = change.outcome;
    gachaEvolved = change.evolved;

    // The charge and the cat become durable together: a process killed in
    // between must not keep the watts paid and lose the cat.
    px::KeyValueStore& kv = px::engine().store();
    kv.beginBatch();
    gacha_save();
    neko_save(gachaResult);
    if (gachaOutcome == OUTCOME_EVOLVED) neko_save(gachaEvolved);
    if (!kv.commitBatch())
        px::engine().log().error(kLogTag, "draw could not be saved; retried with the next save");

    gacha_init();
    return true;
}

}  // namespace purrlux
