// Reading and writing one key of the save layout (save_layout.h) between the
// engine's store and the game state record. The save store and the
// background save share these, so every key is encoded one way.
#pragma once

#include <cstdint>

#include "game/data/save_layout.h"

namespace purrlux {

class GameLayer;

// Writes the record's value of index `index` of an entry under its key, in
// its encoding ("saveTime" takes the platform clock, "Version" the current
// version). Indices outside the entry, or facilities the record lacks, write
// nothing. Does not flush.
void writeSaveKey(const GameLayer& g, SaveId id, int index = 0);

// The same for the values GameLayer keeps as statics (watts, outputs, the
// facilities, the totals, ...) and "saveTime"; other ids write nothing.
void writeSharedSaveKey(SaveId id, int index = 0);

// Puts every saved value of the record into its new-game state (the catalogue
// flags of achievements and items excepted; GameLayer::_shisetsu must already
// hold the facilities).
void applyNewGameValues(GameLayer& g);

// The stored value of one key as a number (flags 0 or 1, 16-bit texts
// decoded), without any range repair; an absent key reads as 0.
double readSaveKey(SaveId id, int index = 0);

// Every save made while it lives becomes durable in one commit when it
// ends: for actions that change keys in several save functions (a purchase
// that also lights the lamp, the background save). Never outlives the
// function that opens it.
class SaveBatch {
public:
    SaveBatch();
    ~SaveBatch();
    SaveBatch(const SaveBatch&) = delete;
    SaveBatch& operator=(const SaveBatch&) = delete;
};

// "saveTime" with all of its 64 bits (a double would round times far off).
std::int64_t readSavedTime();

}  // namespace purrlux
