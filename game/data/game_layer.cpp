// GameLayer's constructor (the catalogue copy) and the new-game state.
#include "game/data/game_layer.h"

#include <cstdio>
#include <cstring>

#include "game/data/cat_descriptions.h"
#include "game/data/save_io.h"
#include "px/engine.h"

namespace purrlux {

namespace {

// Copies a fixed-size table of constant texts into a field of the same size.
template <class Dest, class Src, std::size_t N>
void copyTable(Dest (&dest)[N], const Src (&src)[N]) {
    for (std::size_t i = 0; i < N; ++i) dest[i] = src[i];
}

std::string threeDigits(int number) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%03d", number);
    return buffer;
}

bool isEvolvedKind(std::int16_t kind) {
    return kind == NEKO_NORMAL_EVOLVED || kind == NEKO_RARE_EVOLVED;
}

}  // namespace

GameLayer::GameLayer() {
    for (int i = 0; i < kItemCount; ++i) {
        const ItemRow& row = kItemRows[i];
        Item& item = items[i];
        item.name = row.name;
        item.price = row.price;
        item.target = row.target;
        item.op = row.op;
        item.value = row.value;
        itemIconNames[i] = row.icon;
    }

    for (int i = 0; i < kAchieveCount; ++i) {
        const AchieveRow& row = kAchieveRows[i];
        Achieve& achieve = achievements[i];
        // The table is checked at compile time to fit; the copy still never
        // writes past the buffer or drops the terminating zero.
        std::strncpy(achieve.name, row.name, sizeof achieve.name - 1);
        achieve.kind = row.kind;
        achieve.threshold = row.threshold;
        achieveTexts[i] = row.text;
        achieveIconNames[i] = row.icon;
    }

    int normalCount = 0;
    int rareCount = 0;
    int limitedCount = 0;
    for (int i = 0; i < kNekoCount; ++i) {
        const NekoRow& row = kNekoRows[i];
        Neko& neko = nekos[i];
        neko.name = row.name;
        neko.kind = row.kind;
        neko.evolveTo = row.evolveTo;
        neko.startMonth = row.startMonth;
        neko.startDay = row.startDay;
        neko.endMonth = row.endMonth;
        neko.endDay = row.endDay;
        for (int line = 0; line < kCatDescriptionLineCount; ++line)
            neko.lines[line] = kCatDescriptionLines[i][line];

        // The draw pools list the cats of each drawable kind in index order.
        if (row.kind == NEKO_NORMAL && normalCount < kNormalPoolSize) normalPool[normalCount++] = i;
        if (row.kind == NEKO_RARE && rareCount < kRarePoolSize) rarePool[rareCount++] = i;
        if (row.kind == NEKO_LIMITED && limitedCount < kLimitedPoolSize) limitedPool[limitedCount++] = i;

        nekoNumbers[i] = threeDigits(i + 1);
        // An evolved form shares its base form's part pictures.
        nekoAnimeIds[i] = threeDigits(isEvolvedKind(row.kind) && i > 0 ? i : i + 1);
    }

    for (int i = 0; i < kShisetsuCount; ++i) {
        const FacilityRow& row = kFacilityRows[i];
        shisetsuBaseCost[i] = row.baseCost;
        shisetsuOutput[i] = row.output;
        shisetsuSounds[i] = row.sound;
        shisetsuIcons[i] = row.icon;
        shisetsuPictures[i] = row.picture;
    }

    copyTable(costGrowth, kCostGrowth);
    copyTable(misecPulse, kMisecPulse);
    copyTable(bobTable, kBobTable);
    copyTable(itemSubjects, kItemSubjects);
    copyTable(itemEffectTexts, kItemEffectTexts);
    copyTable(screenTitles, kScreenTitles);
    copyTable(gachaNames, kGachaNames);
    copyTable(gachaGuideTexts, kGachaGuideTexts);
    copyTable(topGachaNames, kTopGachaNames);
    copyTable(gachaSounds, kGachaSounds);
    copyTable(bgNames, kBgNames);
    copyTable(nekoMotions, kNekoMotions);
    copyTable(bigMotions, kBigMotions);
    copyTable(hiyoMotions, kHiyoMotions);
    copyTable(jewelNames, kJewelNames);
    copyTable(rarityFrames, kRarityFrames);
    copyTable(boardNames, kBoardNames);
    copyTable(asobiPageNames, kAsobiPageNames);
    copyTable(kiraNames, kKiraNames);
}

FacilityOutputInputs GameLayer::outputInputs() const {
    FacilityOutputInputs in;
    for (int i = 0; i < kShisetsuCount && i < static_cast<int>(_shisetsu.size()); ++i) {
        const auto k = static_cast<std::size_t>(i);
        in.levels[k] = _shisetsu[k].level;
        in.output[k] = _shisetsu[k].output;
        in.bonusAdd[k] = bonusAdd[i];
        in.bonusMul[k] = bonusMul[i];
        in.bonusPerLevel[k] = bonusPerLevel[i];
    }
    in.bonusAll = bonusAll;
    return in;
}

void GameLayer::shisetsuInit() {
    // 1. Flow flags and the start state.
    _passtime = 0;
    _interstatus = 0;
    clockBackPending = false;
    _snsstatus = 0;
    earningPaused = true;
    saveStep = 0;
    saveDatIndex = 0;
    videoBoardOpen = false;
    shisetsuSoundId = -1;
    hiyoSoundId = -1;
    _gamestatus = STATE_LOADING;

    // 2. Runtime counters of the screens.
    playClock = 0;
    playClockPrev = 0;
    for (auto& affordable : topAffordable) affordable = 0;
    topFlashIndex = 0;
    for (auto& state : miniState) state = 0;
    miniIndex = 0;
    strokeDir = 0;
    misecState = kMisecIdle;
    nadeLabelIndex = 0;
    bobPhase = 0;
    hiyoOut = false;
    hiyoLabelIndex = 0;
    hiyoTimer = 350 + static_cast<int>(px::engine().platform().arc4random() % 3500u);
    achievePopupPhase = 0;
    shopSelected = kNone;
    nekoSlot = 0;
    nekoAnimeCat[0] = kNone;
    koukanIndex = -1;
    stampIndex = 0;

    // 3. The ten facilities with their outputs; levels and prices are saved
    // values and start with the rest of them.
    _shisetsu.assign(kShisetsuCount, Shisetsu{});
    for (int i = 0; i < kShisetsuCount; ++i) _shisetsu[i].output = shisetsuOutput[i];

    // 4. Every saved value (watts, outputs, unlocks, bonuses, options, the
    // collection, the tutorial) takes its new-game value from the save layout,
    // the same values a damaged save falls back to.
    applyNewGameValues(*this);
}

}  // namespace purrlux
