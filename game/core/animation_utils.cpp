// Animation utilities shared by every screen: each acts on one direct child
// of the layer found by tag. Only the groups 1, 2 and 3 act (all alike); any
// other group leaves the child alone, and a missing child is skipped.
#include "game/data/game_layer.h"
#include "px/engine.h"

namespace purrlux {

namespace {

bool actingGroup(int group) {
    return group >= 1 && group <= 3;
}

}  // namespace

void GameLayer::call_fadein(int tag, int group, double seconds) {
    px::Node* child = childByTag(tag);
    if (child && actingGroup(group)) child->runAction(px::fadeIn(seconds));
}

void GameLayer::call_fadeout(int tag, int group, double seconds) {
    px::Node* child = childByTag(tag);
    if (child && actingGroup(group)) child->runAction(px::fadeOut(seconds));
}

void GameLayer::call_zorder(int tag, int group, int z) {
    px::Node* child = childByTag(tag);
    if (child && actingGroup(group)) child->setLocalZOrder(z);
}

void GameLayer::call_frameout(int tag, int group) {
    px::Node* child = childByTag(tag);
    if (child && actingGroup(group)) child->setPosition(0, -500);
}

void GameLayer::call_remove(int tag, int group) {
    px::Node* child = childByTag(tag);
    if (child && actingGroup(group)) removeChild(child, true);
}

}  // namespace purrlux
