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
#include "px/engine.h"

namespace purrlux {

namespace {

// Keys of a family are short ("SHI9lev"), so a stack buffer is enough.
std::string facilityKey(const char* format, int index) {
    char key[16];
    std::snprintf(key, sizeof key, format, index);
    return key;
}

void setShortText(px::KeyValueStore& store, const std::string& key, int value) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    store.setString(key, text);
}

// A "%d" text read back as its leading decimal digits (anything else reads
// as 0), then narrowed to 16 bits.
std::int16_t shortFromText(const std::string& text) {
    const long value = std::strtol(text.c_str(), nullptr, 10);
    return static_cast<std::int16_t>(clampToInt(value));
}

bool outsidePlay(int state) {
    return state == STATE_LOADING || state == STATE_TITLE || state == STATE_FIRST_SAVE;
}

}  // namespace

void GameLayer::suspend_save() {
    if (outsidePlay(_gamestatus)) return;
    px::Engine& engine = px::engine();
    px::KeyValueStore& store = engine.store();
    // The time stamp is made durable first: an absence is always measured
    // against a stored time.
    store.setInt("saveTime", static_cast<int>(engine.platform().now()));
    store.flush();

    store.setDouble("DAT0", _watnow);
    store.setDouble("DAT1", _plustap);
    store.setDouble("DAT2", _plussec);
    setShortText(store, "DAT3", _dougatime);
    store.setDouble("DAT4", _result[0]);
    store.setDouble("DAT5", _result[1]);
    store.setDouble("DAT6", _result[2]);
    const int facilities = std::min<int>(kShisetsuCount, static_cast<int>(_shisetsu.size()));
    for (int i = 0; i < facilities; ++i) {
        setShortText(store, facilityKey("SHI%dlev", i), _shisetsu[i].level);
        store.setDouble(facilityKey("SHI%dcos", i), _shisetsu[i].cost);
        store.setDouble(facilityKey("SHI%dcok", i), _shisetsu[i].baseCost);
    }
    store.setBool("MAR0", _markflg);
    setShortText(store, "SEL0", _sellitem);
    store.flush();

    _interstatus = 1;
}

void GameLayer::resume_load() {
    if (outsidePlay(_gamestatus) || _interstatus != 1) return;
    px::Engine& engine = px::engine();
    const px::KeyValueStore& store = engine.store();
    _passtime = clampToInt(engine.platform().now() - store.getInt("saveTime"));
    _watnow = store.getDouble("DAT0");
    _plustap = store.getDouble("DAT1");
    _plussec = store.getDouble("DAT2");
    _dougatime = shortFromText(store.getString("DAT3"));
    _result[0] = store.getDouble("DAT4");
    _result[1] = store.getDouble("DAT5");
    _result[2] = store.getDouble("DAT6");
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
        sinceSave = engine.platform().now() - engine.store().getInt("saveTime");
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
