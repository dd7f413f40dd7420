// GameLayer's constructor (the catalogue copy) and the new-game state.
#include "game/data/game_layer.h"

#include <cstdio>
#include <cstring>

#include "game/data/cat_descriptions.h"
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
    misecState = 0;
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
    infoBoardOpen = false;
    tutorialStage = 0;
    _dougatime = 0;

    // 3. The ten facilities at level 0.
    _shisetsu.clear();
    for (int i = 0; i < kShisetsuCount; ++i) {
        Shisetsu facility;
        facility.level = 0;
        facility.cost = shisetsuBaseCost[i];
        facility.baseCost = shisetsuBaseCost[i];
        facility.output = shisetsuOutput[i];
        _shisetsu.push_back(facility);
    }

    // 4. Watts and the outputs they grow by.
    _watnow = 0;
    _plustap = _shisetsu[0].level + shisetsuOutput[0];
    _plussec = 0;
    for (int i = 1; i < kShisetsuCount; ++i) _plussec += _shisetsu[i].level * _shisetsu[i].output;

    // 5. Unlock flags.
    for (auto& owned : bgOwned) owned = false;
    gachaGuidePending = true;
    lightOn = false;
    socketShown = false;
    _markflg = false;
    _sellitem = 0;

    // 6. Facility bonuses from shop items.
    for (int i = 0; i < kShisetsuCount; ++i) {
        bonusAdd[i] = 0;
        bonusMul[i] = 1.0;
        bonusPerLevel[i] = 0;
    }

    // 7. Chick and global bonuses, running totals.
    hiyoRate = 1.4;
    hiyoMul = 1.0;
    bonusAll = 0;
    for (auto& total : _result) total = 0;

    // 8. Options.
    numberStyle = 1;
    soundVolume = 0.7;
    bgChoice = 0;
    bgOwned[bgChoice] = true;

    // 9. The collection. Slots past the last cat are left as they are.
    for (int i = 0; i < kNekoCount; ++i) nekoOwned[i] = 0;
    centerNeko = kNone;
    gachaCount1 = 0;
    gachaCount2 = 0;
    gachaCount3 = 0;
}

}  // namespace purrlux
