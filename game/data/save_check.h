// The save's consistency rules over a plain store: what every committed
// state must look like, whenever the process was killed. Tests, the
// simulator and the crash campaign run it on real stores; the load repairs
// what it can derive (the sale count, the lamp and socket, a damaged output)
// so old damage heals.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "game/data/records.h"
#include "px/store.h"

namespace purrlux {

struct SaveProblem {
    std::string key;
    std::string what;
};

// Every rule a store breaks; empty when it is consistent. A store without
// "Version" holds no save yet and is consistent. Once "Version" is there:
// it is "001"; every key of the layout is present with its type; every
// value is in its legal range; "SEL0" counts the items on sale and not
// bought; the lamp ("LIG0") is on once there are watts per second and the
// socket ("SOC0") once facility 3 has a level; the background in use
// ("OPT1") is owned; "DAT1" and "DAT2" are the outputs the levels and bonuses give
// (checked once everything else holds).
std::vector<SaveProblem> checkSave(const px::KeyValueStore& store);

// One line per problem ("KEY: what"), for logs and test messages.
std::string describeProblems(const std::vector<SaveProblem>& problems);

// Items on sale and not yet bought: what "SEL0" (`_sellitem`) counts.
int itemsOnSaleNotBought(std::span<const Item> items);

}  // namespace purrlux
