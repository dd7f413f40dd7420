// The game side of the app going to the background and coming back: the
// fast-changing values are saved on the way out and reloaded on return, and
// the first frame after the return credits the time away.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "game/core/offline_credit.h"
#include "game/data/game_layer.h"
#include "game/data/registry.h"
#include "game/data/save_io.h"
#include "px/engine.h"

namespace purrlux {

namespace {

bool outsidePlay(int state) {
    return state == STATE_LOADING || state == STATE_TITLE || state == STATE_FIRST_SAVE;
}

}  // namespace

void GameLayer::suspend_save() {
    if (outsidePlay(_gamestatus)) return;
    px::Engine& engine = px::engine();
    px::KeyValueStore& store = engine.store();
    // One commit: the time stamp and the values an absence is credited on
    // become durable together, so a kill in between never pairs a new stamp
    // with old values (or the other way round).
    const SaveBatch batch;
    writeSharedSaveKey(SaveId::SaveTime);
    store.flush();

    for (const SaveId id : {SaveId::Watts, SaveId::PerTap, SaveId::PerSecond, SaveId::VideoBonus,
                            SaveId::TotalWatts, SaveId::PettingWatts, SaveId::ChicksCaught})
        writeSharedSaveKey(id);
    for (int i = 0; i < kShisetsuCount; ++i) {
        for (const SaveId id : {SaveId::FacilityLevel, SaveId::FacilityCost, SaveId::FacilityBaseCost})
            writeSharedSaveKey(id, i);
    }
    writeSharedSaveKey(SaveId::NewAchievement);
    writeSharedSaveKey(SaveId::SellItems);
    store.flush();  // held back until the batch ends

    _interstatus = 1;
}

void GameLayer::resume_load() {
    if (outsidePlay(_gamestatus) || _interstatus != 1) return;
    px::Engine& engine = px::engine();
    _passtime = clampToInt(secondsBetween(readSavedTime(), engine.platform().now()));
    _watnow = readSaveKey(SaveId::Watts);
    _plustap = readSaveKey(SaveId::PerTap);
    _plussec = readSaveKey(SaveId::PerSecond);
    _dougatime = static_cast<std::int16_t>(readSaveKey(SaveId::VideoBonus));
    _result[0] = readSaveKey(SaveId::TotalWatts);
    _result[1] = readSaveKey(SaveId::PettingWatts);
    _result[2] = readSaveKey(SaveId::ChicksCaught);
    _interstatus = 2;
}

void GameLayer::passtime_manage() {
    // Time away while loading, on the title screen or during a rewarded
    // video is never credited.
    if (outsidePlay(_gamestatus) || earningPaused) {
        _passtime = 0;
        return;
    }
    OfflineBook book;
    book.passtime = _passtime;
    book.bonusLeft = _dougatime;
    book.perSecond = _plussec;
    book.watts = _watnow;
    book.totalEarned = _result[0];
    book.clockBackPending = clockBackPending;
    book.clockBackCharged = clockBackCharged;

    // The store is read only for a set-back not charged yet.
    std::int64_t sinceSave = 0;
    if (clockBackPending && !clockBackCharged) {
        px::Engine& engine = px::engine();
        sinceSave = secondsBetween(readSavedTime(), engine.platform().now());
    }
    creditTimeAway(book, sinceSave);

    _passtime = book.passtime;
    _dougatime = book.bonusLeft;
    _watnow = book.watts;
    _result[0] = book.totalEarned;
    clockBackPending = book.clockBackPending;
    clockBackCharged = book.clockBackCharged;

    if (timeBoardMayShow(book, _gamestatus, infoBoardOpen, tutorialStage, achievePopupPhase)) {
        showInfo(kBoardClock);
        infoBoardOpen = true;
        clockBackPending = false;
        clockBackCharged = false;
    }
}

}  // namespace purrlux
