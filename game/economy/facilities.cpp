// The ten power facilities on screen: the button row with its level and
// price labels, buying a level, the per-frame upkeep of the buttons (they
// light up with a bell the moment a level becomes affordable), the icons that
// fly from a button to the cat or the blackboard, the count-up of the
// per-second label, the lamp and socket of the first purchases, and the
// facility list screen.
#include <cstdio>
#include <span>
#include <string>
#include <string_view>

#include "game/core/label_text.h"
#include "game/core/ui_style.h"
#include "game/data/facility_rules.h"
#include "game/data/game_layer.h"
#include "game/data/number_format.h"
#include "game/data/registry.h"
#include "game/data/save_io.h"
#include "px/engine.h"

namespace purrlux {

namespace {

constexpr int kButtonsPerRow = 5;
constexpr float kButtonWidth = 128;
constexpr float kUpperRowY = 915;
constexpr float kRowGap = 90;
constexpr int kFlyingSlots = 10;
constexpr int kFlashSlots = 10;
constexpr std::string_view kAffordableSound = "sound/s_bell.wav";

// Arrival heights of the flying icons: the cat for facility 0, the
// blackboard for the per-second facilities.
constexpr float kTapIconArrivalY = 595;
constexpr float kSecondIconArrivalY = 715;
constexpr int kMiniFlyingToCat = 1;
constexpr int kMiniFlyingToBoard = 2;

// Count-up of the per-second label.
constexpr float kMisecRestScale = 0.68f;
constexpr int kMisecPulseUsed = 35;

constexpr float kPriceFontSize = 14;
constexpr const char* kDigitStrip = "num_25.png";
constexpr int kDigitWidth = 25;
constexpr int kDigitHeight = 33;

// Left edge of the 640-wide column the main screen is laid out in.
float columnLeft(const GameLayer& layer) {
    return layer.visibleSize.width / 2 - 320;
}

int rowOf(int facility) {
    return facility / kButtonsPerRow;
}

int columnOf(int facility) {
    return facility % kButtonsPerRow;
}

std::string levelText(int level) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", level);
    return text;
}

std::string priceText(double price) {
    char text[48];
    std::snprintf(text, sizeof text, "%.0f", price);
    return text;
}

bool facilitiesReady() {
    return GameLayer::_shisetsu.size() >= static_cast<std::size_t>(kShisetsuCount);
}

// Removes an armature when its (non-looping) movement has played out.
void removeWhenComplete(px::Armature& armature) {
    armature.setMovementHandler([](px::Armature& self, px::MovementEventType type, const std::string&) {
        if (type == px::MovementEventType::Complete) self.removeFromParent(true);
    });
}

}  // namespace

// ---- buying ------------------------------------------------------------------

void GameLayer::topAction0() {
    // The first purchase of petting is what the tutorial pointer points at.
    removeChildByTag(kTagTutorialPointer, true);
    topAction(0);
}
void GameLayer::topAction1() {
    topAction(1);
}
void GameLayer::topAction2() {
    topAction(2);
}
void GameLayer::topAction3() {
    topAction(3);
}
void GameLayer::topAction4() {
    topAction(4);
}
void GameLayer::topAction5() {
    topAction(5);
}
void GameLayer::topAction6() {
    topAction(6);
}
void GameLayer::topAction7() {
    topAction(7);
}
void GameLayer::topAction8() {
    topAction(8);
}
void GameLayer::topAction9() {
    topAction(9);
}

void GameLayer::recalcOutput() {
    const FacilityOutputInputs in = outputInputs();
    _plustap = tapOutput(in);
    // The count-up starts from the value shown before this change, unless one
    // is already running (it then retargets from where it is).
    if (misecState == kMisecIdle) misecShown = _plussec;
    _plussec = perSecondOutput(in);
}

namespace {

// The price label of a facility: "MAX" in white at the last level, else the
// price, green when the watts held pay for it and red when they do not.
void showPrice(px::Label& label, const Shisetsu& facility,
               std::span<const double, kCostGrowthSize> costGrowth, double watts) {
    if (facility.level == kMaxFacilityLevel) {
        label.setString("MAX");
        label.setColor(kWhite);
        return;
    }
    const double price = facilityPrice(facility.baseCost, costGrowth, facility.level);
    label.setString(priceText(price));
    label.setColor(watts >= price ? kGreen : kRed);
}

// The cat blushes at a purchase of the tap facility.
void blush(GameLayer& g) {
    std::shared_ptr<px::Armature> tere = px::Armature::create("Tere_CHR");
    tere->setPosition(g.visibleSize.width / 2 + 2, 515);
    tere->play("hoho");
    removeWhenComplete(*tere);
    g.addChild(tere, kZBlush);
    g.tereAnime = tere;
}

// The per-second label swells and counts up to the new output; a count-up
// already running only shows the new value.
// The per-second label's text for `perSecond`, written without building a
// string: the count-up rewrites it every frame.
void showPerSecond(px::Label& label, int numberStyle, double perSecond) {
    WattsText number;
    showText(label, kPerSecondPrefix, formatWattsTo(number, numberStyle, perSecond, 1));
}

void swellPerSecond(GameLayer& g) {
    if (!g.misecLabel) return;
    if (g.misecState == kMisecIdle) {
        g.misecLabel->setLocalZOrder(kZMisecRaised);
        g.misecLabel->runAction(px::sequence({
            px::scaleTo(0.2, kMisecRestScale),
            px::spawn({px::scaleTo(0.1, 1.25f), px::tintTo(0.1, kYellow)}),
        }));
        g.misecState = kMisecSwelling;
        g.misecWave = 0;
    } else {
        showPerSecond(*g.misecLabel, g.numberStyle, GameLayer::_plussec);
    }
}

// The icon flies from the button to the cat (tap facility) or the
// blackboard; a ring of ten slots, and a purchase that finds its slot still
// flying shows none.
void flyIcon(GameLayer& g, int index) {
    const int slot = g.miniIndex;
    if (g.miniState[slot] != 0 || g.flyingIcons[slot]) return;
    const float x = static_cast<float>(static_cast<int>(columnLeft(g) + columnOf(index) * kButtonWidth + 38));
    const float y = kUpperRowY - rowOf(index) * kRowGap;
    std::shared_ptr<px::Sprite> icon = px::Sprite::create(g.shisetsuIcons[index]);
    icon->setPosition(x, y);
    g.addChild(icon, kZFlyingIcon, kTagFirstFlyingIcon + slot);
    g.flyingIcons[slot] = icon;
    const float middle = g.visibleSize.width / 2;
    if (index == kFacilityFromTap) {
        icon->runAction(px::bezierTo(0.25, {x, y}, {x - 15, y - 200}, {middle, kTapIconArrivalY}));
        g.miniState[slot] = kMiniFlyingToCat;
    } else {
        const float sway = columnOf(index) < 3 ? -15.f : 15.f;
        icon->runAction(px::bezierTo(0.25, {x, y}, {x + sway, y - 100}, {middle, kSecondIconArrivalY}));
        g.miniState[slot] = kMiniFlyingToBoard;
    }
    g.miniIndex = (slot + 1) % kFlyingSlots;
}

}  // namespace

namespace {

enum class Purchase { Bought, AtMax, TooDear };

// Buys the next level of facility `index` if the watts held pay for it: the
// sound, the labels, the outputs and the save.
Purchase buyLevel(GameLayer& g, int index) {
    Shisetsu& facility = GameLayer::_shisetsu[static_cast<std::size_t>(index)];
    if (facility.level >= kMaxFacilityLevel) return Purchase::AtMax;
    const double price = facilityPrice(facility.baseCost, g.costGrowth, facility.level);
    if (GameLayer::_watnow < price) return Purchase::TooDear;

    px::Audio& audio = px::engine().audio();
    if (g.shisetsuSoundId != -1) audio.stopEffect(g.shisetsuSoundId);
    g.shisetsuSoundId = audio.playEffect(g.shisetsuSounds[index], false);

    GameLayer::_watnow -= price;
    facility.level = static_cast<std::int16_t>(facility.level + 1);
    if (auto* label = g.childByTagAs<px::Label>(kTagFirstLevelLabel + index))
        label->setString(levelText(facility.level));
    if (px::Label* label = g.priceLabels[index].get())
        showPrice(*label, facility, g.costGrowth, GameLayer::_watnow);

    g.recalcOutput();
    // Saved after the outputs are recomputed, so that a process killed
    // right after a purchase reloads outputs that match the levels.
    g.shisetsu_save(index);
    return Purchase::Bought;
}

// The lamp lights with the first watt per second, and the socket comes up
// with the first ソケットさん; both once for the whole game.
void unlockLampAndSocket(GameLayer& g) {
    if (!g.lightOn && GameLayer::_plussec != 0) {
        if (g.lightAnime) g.lightAnime->play("Light");
        g.lightOn = true;
        g.flg_save();
    }
    if (!g.socketShown && GameLayer::_shisetsu[kFacilityWithSocket].level != 0) {
        if (g.socketSprite)
            g.socketSprite->runAction(px::moveTo(0.3, {g.visibleSize.width / 2, kSocketShownY}));
        g.socketShown = true;
        g.flg_save();
    }
}

}  // namespace

void GameLayer::topAction(int index) {
    if (_gamestatus != STATE_MAIN) return;
    if (index < 0 || index >= kShisetsuCount || !facilitiesReady()) return;
    // The purchase and the lamp or socket it may bring on commit together.
    const SaveBatch batch;
    const Purchase purchase = buyLevel(*this, index);
    if (purchase == Purchase::TooDear) return;
    if (purchase == Purchase::Bought) {
        if (index == kFacilityFromTap) {
            blush(*this);  // petting does not touch the per-second label
        } else {
            swellPerSecond(*this);
        }
        flyIcon(*this, index);
    }
    unlockLampAndSocket(*this);
}

// ---- the button row --------------------------------------------------------------

void GameLayer::showTopButton() {
    if (!facilitiesReady()) return;
    using Callback = void (GameLayer::*)();
    static constexpr Callback kCallbacks[kShisetsuCount] = {
        &GameLayer::topAction0, &GameLayer::topAction1, &GameLayer::topAction2, &GameLayer::topAction3,
        &GameLayer::topAction4, &GameLayer::topAction5, &GameLayer::topAction6, &GameLayer::topAction7,
        &GameLayer::topAction8, &GameLayer::topAction9,
    };
    const float w = visibleSize.width;
    std::shared_ptr<px::Menu> rows[2] = {px::Menu::create(), px::Menu::create()};
    for (int i = 0; i < kShisetsuCount; ++i) {
        const std::string number = std::to_string(i + 1);
        const Callback callback = kCallbacks[i];
        std::shared_ptr<px::MenuItemSprite> item = px::MenuItemSprite::createWithFrames(
            "btn_top_on" + number + ".png", "btn_top_off" + number + ".png",
            [this, callback](px::MenuItem&) { (this->*callback)(); });
        item->setName("topAction" + std::to_string(i));
        item->setTag(kTagFirstFacilityButton + i);
        item->setEnabled(false);
        item->setColor(kGreyedOut);
        rows[rowOf(i)]->addItem(item);
        facilityButtons[i] = item;
    }
    for (int row = 0; row < 2; ++row) {
        rows[row]->alignItemsHorizontallyWithPadding(0);
        rows[row]->setPosition(w / 2, kUpperRowY - row * kRowGap);
        addChild(rows[row], kZFacilityRow, kTagUpperFacilityMenu + row);
    }

    for (int i = 0; i < kShisetsuCount; ++i) {
        const Shisetsu& facility = _shisetsu[static_cast<std::size_t>(i)];
        const float x = columnLeft(*this) + columnOf(i) * kButtonWidth;

        std::shared_ptr<px::Label> level = px::Label::createWithCharMap(
            kDigitStrip, kDigitWidth, kDigitHeight, U'0', levelText(facility.level));
        level->setAnchorPoint({1, 0});
        level->setPosition(x + 119, i < kButtonsPerRow ? 920 : 830);
        addChild(level, kZFacilityRow, kTagFirstLevelLabel + i);

        std::shared_ptr<px::Label> price = px::Label::createWithSystemFont("", kSystemFont, kPriceFontSize);
        price->setPosition(x + 65, i < kButtonsPerRow ? 884 : 794);
        showPrice(*price, facility, costGrowth, _watnow);
        addChild(price, kZFacilityRow, kTagFirstPriceLabel + i);
        priceLabels[i] = price;
    }
}

void GameLayer::update_topbutton() {
    if (!facilitiesReady()) return;
    for (int i = 0; i < kShisetsuCount; ++i) {
        px::MenuItem* button = facilityButtons[i].get();
        if (!button) continue;
        const Shisetsu& facility = _shisetsu[static_cast<std::size_t>(i)];
        const bool atMax = facility.level == kMaxFacilityLevel;
        const double price = facilityPrice(facility.baseCost, costGrowth, facility.level);
        px::Label* priceLabel = priceLabels[i].get();

        if (topAffordable[i] == 0 && _watnow >= price) {
            button->setEnabled(!atMax);
            button->setColor(kWhite);
            if (priceLabel) priceLabel->setColor(atMax ? kWhite : kGreen);
            if (_gamestatus == STATE_MAIN && !atMax) {
                px::engine().audio().playEffect(kAffordableSound, false);
                // A flash still playing in this slot keeps it; the ring moves on.
                if (!topFlashAnime[topFlashIndex]) {
                    std::shared_ptr<px::Armature> flash = px::Armature::create("Topflash_CHR");
                    flash->setPosition(columnLeft(*this) + columnOf(i) * kButtonWidth + 64,
                                       kUpperRowY - rowOf(i) * kRowGap);
                    flash->play("flash");
                    removeWhenComplete(*flash);
                    addChild(flash, kZTopFlash);
                    topFlashAnime[topFlashIndex] = flash;
                }
            }
            topFlashIndex = (topFlashIndex + 1) % kFlashSlots;
            topAffordable[i] = 1;
        } else if (topAffordable[i] == 1 && _watnow < price) {
            button->setEnabled(false);
            button->setColor(atMax ? kWhite : kGreyedOut);
            if (priceLabel) priceLabel->setColor(atMax ? kWhite : kRed);
            topAffordable[i] = 0;
        }
    }
}

// ---- flying icons ------------------------------------------------------------------

namespace {

constexpr const char* kTrailDotPicture = "blue_circle.png";

px::ActionPtr trailDotFade() {
    return px::spawn({px::scaleTo(0.2, 0.4f), px::fadeOut(0.2)});
}

// Builds every dot of the trail ring that does not exist (all of them at
// the first flight, or those a screen's teardown removed), hidden.
void buildTrailDots(GameLayer& g) {
    for (px::Handle<px::Sprite>& handle : g.trailDots) {
        if (handle) continue;
        std::shared_ptr<px::Sprite> dot = px::Sprite::create(kTrailDotPicture);
        dot->setVisible(false);
        g.addChild(dot, kZBlush);
        handle = dot;
    }
}

// A dot where the flying icon is, shrinking and fading in 0.2 s. The dots
// are taken from the ring in turn and hide when faded; should the next one
// still fade (more flights at once than the ring holds), a dot of its own
// is made for this frame.
void leaveTrailDot(GameLayer& g, px::Vec2 at) {
    const int slot = g.trailDotNext;
    g.trailDotNext = (slot + 1) % kTrailDotCount;
    if (!g.trailDots[slot]) buildTrailDots(g);
    px::Sprite* dot = g.trailDots[slot].get();
    if (!dot || dot->isVisible()) {
        std::shared_ptr<px::Sprite> own = px::Sprite::create(kTrailDotPicture);
        own->setPosition(at);
        g.addChild(own, kZBlush);
        own->runAction(px::sequence({trailDotFade(), px::removeSelf()}));
        return;
    }
    dot->setPosition(at);
    dot->setScale(1);
    dot->setOpacity(255);
    dot->setVisible(true);
    dot->setLocalZOrder(kZBlush);  // over the dots and the blush before it, as a new node would be
    g.trailDotRuns[slot].runOn(*dot, [] { return px::sequence({trailDotFade(), px::hide()}); });
}

}  // namespace

void GameLayer::update_mini() {
    for (int k = 0; k < kFlyingSlots; ++k) {
        if (miniState[k] == 0) continue;
        px::Sprite* icon = flyingIcons[k].get();
        if (!icon) continue;
        const px::Vec2 at = icon->position();

        leaveTrailDot(*this, at);

        const bool arrived = (miniState[k] == kMiniFlyingToCat && at.y <= kTapIconArrivalY) ||
                             (miniState[k] == kMiniFlyingToBoard && at.y <= kSecondIconArrivalY);
        if (arrived) {
            removeChild(icon, true);
            miniState[k] = 0;
        }
    }
}

// ---- the per-second count-up ---------------------------------------------------------

void GameLayer::misec_move() {
    if (!misecLabel) return;
    px::Label& label = *misecLabel;
    switch (misecState) {
        case kMisecSwelling:
            if (label.scale() >= 1.15f) {
                misecTarget = _plussec;
                misecStep = (misecTarget - misecShown) / 25;
                misecWave = 0;
                misecState = kMisecCounting;
            }
            showPerSecond(label, numberStyle, misecShown);
            break;
        case kMisecCounting:
            misecShown += misecStep;
            if (misecTarget != _plussec) {
                // Another purchase arrived: count on towards the new value.
                misecTarget = _plussec;
                misecStep = (misecTarget - misecShown) / 20;
            }
            if (!(misecShown < misecTarget)) {
                misecShown = _plussec;
                showPerSecond(label, numberStyle, misecShown);
                label.runAction(px::scaleTo(0.05, 0.67f));
                misecState = kMisecShrinking;
            } else {
                showPerSecond(label, numberStyle, misecShown);
                label.setScale(static_cast<float>(misecPulse[misecWave] / 2 + 1.05));
                misecWave = (misecWave + 1) % kMisecPulseUsed;
            }
            break;
        case kMisecShrinking:
            if (label.scale() <= kMisecRestScale) {
                label.setScale(kMisecRestScale);
                label.setColor(kWhite);
                if (_gamestatus == STATE_MAIN) label.setLocalZOrder(kZBlackboard);
                misecState = kMisecIdle;
                misecShown = _plussec;
            }
            break;
        default:
            break;
    }
}

// ---- the facility list (state 4) ----------------------------------------------------

void GameLayer::midAction3() {
    _gamestatus = STATE_FACILITY_LIST;
    showSubview();
    showShiListview();
}

void GameLayer::showShiListview() {
    if (!facilitiesReady()) return;
    const FacilityOutputInputs in = outputInputs();
    const int levelSum = facilityLevelSum(in);

    std::shared_ptr<px::ListView> list = px::ListView::create({600, 650});
    list->setPosition(visibleSize.width / 2 - 300, 0);
    list->setBounceEnabled(true);
    list->setOpacity(0);
    addChild(list, kZSubBackground, kTagFacilityList);
    list->runAction(px::fadeIn(kFadeSeconds));

    for (int i = 0; i < kShisetsuCount; ++i) {
        std::shared_ptr<px::Sprite> picture = px::Sprite::create("shisetsu/" + shisetsuPictures[i] + ".png");
        picture->setContentSize({600, 200});
        picture->setPosition(300, 100);

        const double value = i == kFacilityFromTap ? _plustap : facilityShare(in, i, levelSum);
        insComma(numberStyle, value, 1);
        std::shared_ptr<px::Label> output = px::Label::createWithBMFont(kBitmapFont, numberText);
        output->setScale(0.5f);
        output->setAnchorPoint({0, 0});
        output->setColor(kYellow);
        output->setPosition(80, 74);
        picture->addChild(output);

        std::shared_ptr<px::Label> level =
            px::Label::createWithCharMap(kDigitStrip, kDigitWidth, kDigitHeight, U'0',
                                         levelText(_shisetsu[static_cast<std::size_t>(i)].level));
        level->setAnchorPoint({1, 0});
        level->setPosition(560, 135);
        level->setScale(1.5f);
        picture->addChild(level);

        std::shared_ptr<px::Node> row = px::Node::create();
        row->setContentSize(picture->contentSize());
        row->addChild(picture);
        list->pushBackItem(row);
    }
    std::shared_ptr<px::Node> end = px::Node::create();
    end->setContentSize({600, 30});
    list->pushBackItem(end);
}

}  // namespace purrlux
