// Achievements and the results screen: the per-frame check that unlocks the
// next achievement and puts its shop item on sale, the unlock popup, and the
// results screen with its running totals, the scrolling grid of achievement
// icons and the bubble that tells what an icon stands for.
#include <algorithm>
#include <charconv>
#include <string>
#include <string_view>

#include "game/core/label_text.h"
#include "game/core/list_gesture.h"
#include "game/core/screen_parts.h"
#include "game/core/ui_style.h"
#include "game/data/facility_rules.h"
#include "game/data/game_layer.h"
#include "game/data/number_format.h"
#include "game/data/registry.h"
#include "game/meta/achievement_rules.h"
#include "px/engine.h"

namespace purrlux {

namespace {

constexpr int kTutorialStageAfterFirstAchievement = 3;

// The unlock popup.
constexpr int kPopupFirstPhaseAfter = 2;  // set when the popup's movement ends
constexpr int kPopupLastPhase = 5;        // checks resume once the phase passes this
constexpr float kPopupAnimeY = 301;
constexpr float kPopupNameY = 316;
constexpr float kPopupShopY = 285;

// The results screen.
constexpr float kBubbleAboveIcon = 140;
constexpr double kBubbleSeconds = 5;

constexpr const char* kUnlockSound = "sound/one29.wav";
constexpr const char* kPopupShopText = "お店に新たなアイテムが追加されました";
constexpr std::string_view kPopupNameTail = " の実績をクリア";
// An achievement's name fills at most its record's field.
constexpr std::size_t kLongestPopupName = sizeof(Achieve::name) + kPopupNameTail.size();
constexpr const char* kClearedText = "CLEAR!";
constexpr const char* kNotClearedText = "未達成";

constexpr px::Color3B kNotClearedGrey{166, 166, 166};

// The results lines grow in play (a total gaining a digit): each label has
// room for its longest line from the start, so it never grows. The two
// amounts of watts are a heading and the longest amount; the other lines
// are joined in a buffer of kResultLineRoom.
constexpr std::size_t kResultLineRoom = 96;
constexpr int kResultWattsLines = 2;
constexpr std::size_t kLongestWattsLine = 64 + kWattsTextCapacity;

AchieveMeasures measure(const GameLayer& g) {
    AchieveMeasures m;
    const std::size_t facilities = std::min<std::size_t>(GameLayer::_shisetsu.size(), kShisetsuCount);
    for (std::size_t f = 0; f < facilities; ++f) m.facilityLevels[f] = GameLayer::_shisetsu[f].level;
    m.totalWatts = GameLayer::_result[0];
    m.perSecond = GameLayer::_plussec;
    m.pettingWatts = GameLayer::_result[1];
    m.chicks = GameLayer::_result[2];
    m.draws = drawCount(g.gachaCount1, g.gachaCount2, g.gachaCount3);
    m.catKinds = g.nekoKindsOwned;
    return m;
}

bool isAchievement(int index) {
    return index >= 0 && index < kAchieveCount;
}

std::shared_ptr<px::Label> bitmapLabel(float scale) {
    std::shared_ptr<px::Label> label = px::Label::createWithBMFont(kBitmapFont, "");
    label->setScale(scale);
    return label;
}

// The popup's texts slide in from the right, rest in the middle and leave
// to the left.
px::ActionPtr slideThrough(float w, float y) {
    return px::sequence({
        px::moveTo(0.3, {w / 2 + 10, y}),
        px::moveTo(1.2, {w / 2 - 10, y}),
        px::moveTo(0.3, {w / 2 - w, y}),
    });
}

// ---- the unlock popup's pieces, built once -------------------------------------------

constexpr int kUntagged = -1;  // a node's tag until it is given one

// Moves `piece` under `parent` with `tag`, from wherever it is now.
void placeUnder(px::Node& parent, px::Node& piece, int z, int tag) {
    if (piece.parent() == &parent) {
        piece.setTag(tag);
        return;
    }
    const px::NodePtr kept = piece.self();
    piece.removeFromParent(false);
    parent.addChild(kept, z, tag);
}

// Puts the popup's pieces away under the hidden node, out of the way of tag
// lookups, until the next unlock. Without that node they go for good and
// the next unlock builds them again.
void parkAchievePopup(GameLayer& g) {
    px::Node* parking = g.achievePopupParking.get();
    px::Node* const pieces[] = {g.achievePopupAnime.get(), g.achievePopupName.get(),
                                g.achievePopupShop.get()};
    for (px::Node* piece : pieces) {
        if (!piece) continue;
        piece->stopAllActions();
        if (parking) {
            placeUnder(*parking, *piece, 0, kUntagged);
        } else {
            piece->removeFromParent(true);
        }
    }
    g.achieveAnime.reset();
}

// Makes sure every piece of the popup exists, parked: at the first unlock,
// and again after a screen's teardown removed some of them.
void keepAchievePopup(GameLayer& g) {
    if (!g.achievePopupParking) {
        std::shared_ptr<px::Node> parking = px::Node::create();
        parking->setVisible(false);
        g.addChild(parking, kZPopupAnime, kTagPopupParking);
        g.achievePopupParking = parking;
    }
    px::Node& parking = *g.achievePopupParking;
    if (!g.achievePopupAnime) {
        std::shared_ptr<px::Armature> anime = px::Armature::create("Achive_CHR");
        anime->setMovementHandler([&g](px::Armature&, px::MovementEventType type, const std::string&) {
            if (type != px::MovementEventType::Complete) return;
            parkAchievePopup(g);
            g.achievePopupPhase = kPopupFirstPhaseAfter;
        });
        parking.addChild(anime);
        g.achievePopupAnime = anime;
    }
    if (!g.achievePopupName) {
        std::shared_ptr<px::Label> name = bitmapLabel(0.5f);
        name->reserve(kLongestPopupName);
        parking.addChild(name);
        g.achievePopupName = name;
    }
    if (!g.achievePopupShop) {
        std::shared_ptr<px::Label> shop = bitmapLabel(0.4f);
        shop->setColor(kYellow);
        shop->setString(kPopupShopText);
        parking.addChild(shop);
        g.achievePopupShop = shop;
    }
}

// Shows a part of the bubble for five seconds, then hides it at once. A
// bubble still up from an earlier tap gives way to the new one.
void showForFiveSeconds(px::Node& node, px::Vec2 at) {
    node.stopAllActions();
    node.setPosition(at);
    node.setOpacity(255);
    node.runAction(px::sequence({px::fadeIn(kBubbleSeconds), px::fadeOut(0)}));
}

// A line of the results screen: a head, a number and a tail, joined in a
// buffer on the stack (the lines are refreshed every frame) and cut at 95
// bytes, as the printf into that line did.
class ResultLine {
public:
    ResultLine& add(std::string_view part) {
        const std::size_t room = sizeof chars_ - 1 - length_;
        const std::size_t n = std::min(part.size(), room);
        std::copy_n(part.data(), n, chars_ + length_);
        length_ += n;
        return *this;
    }
    ResultLine& addInteger(long value) {
        char digits[24];
        const std::to_chars_result written = std::to_chars(digits, digits + sizeof digits, value);
        return add(std::string_view(digits, static_cast<std::size_t>(written.ptr - digits)));
    }
    ResultLine& addWhole(double value) {  // "%.0f"
        char digits[kFixedTextCapacity];
        return add(formatFixedTo(digits, sizeof digits, value, 0));
    }
    void showOn(px::Label* label) const {
        if (label) showText(*label, std::string_view(chars_, length_));
    }

private:
    char chars_[kResultLineRoom] = {};
    std::size_t length_ = 0;
};

}  // namespace

// ---- the check, every frame in states 1 to 6 --------------------------------------

void GameLayer::achive_check() {
    if (infoBoardOpen) return;

    if (achievePopupPhase == 0) {
        const int row = firstUnlockable(achievements, measure(*this));
        if (row == kNoAchievement) return;
        achievements[row].cleared = true;
        _markflg = true;
        items[row].onSale = true;
        _sellitem = static_cast<std::int16_t>(_sellitem + 1);
        shopNewItemFlag = true;
        achive_save(row);
        showAchive(row);
        px::engine().audio().playEffect(kUnlockSound, false);
        achievePopupPhase = 1;
        return;
    }
    if (achievePopupPhase < kPopupFirstPhaseAfter) return;  // the popup is up

    // A few quiet frames after the popup before the next check or board.
    ++achievePopupPhase;
    if (achievePopupPhase <= kPopupLastPhase) return;
    achievePopupPhase = 0;
    if (tutorialStage == kTutorialStageAfterFirstAchievement) {
        infoBoardOpen = true;
        tuto_save();
        showInfo(kTutorialStageAfterFirstAchievement);
    }
}

void GameLayer::showAchive(int index) {
    if (!isAchievement(index)) return;
    const float w = visibleSize.width;
    keepAchievePopup(*this);

    px::Armature& anime = *achievePopupAnime;
    placeUnder(*this, anime, kZPopupAnime, kUntagged);
    anime.setPosition(w / 2, kPopupAnimeY);
    achieveAnime = achievePopupAnime;
    anime.play("Open");

    px::Label& name = *achievePopupName;
    placeUnder(*this, name, kZPopupLabel, kTagPopupName);
    name.setPosition(w / 2 + w, kPopupNameY);
    achievePopupNameRun.runOn(name, [w] { return slideThrough(w, kPopupNameY); });
    showText(name, achievements[index].name, kPopupNameTail);

    px::Label& shop = *achievePopupShop;
    placeUnder(*this, shop, kZPopupLabel, kTagPopupShop);
    shop.setPosition(w / 2 + w, kPopupShopY);
    achievePopupShopRun.runOn(shop, [w] { return slideThrough(w, kPopupShopY); });
}

// ---- the results screen ------------------------------------------------------------

void GameLayer::midAction1() {
    _gamestatus = STATE_RESULTS;
    showSubview();

    addTopFrame(*this, "topframe.png");

    listTouchMode = kListIdle;
    listScroll = 0;
    listPlacedFor = kListNotPlaced;

    showResultButton();
    showResultLabel();
    for (int i = 0; i < kResultLabelCount; ++i) call_fadein(kTagFirstResultLabel + i, 1, kFadeSeconds);
    for (const px::Handle<px::Sprite>& handle : resultIcons) {
        if (px::Sprite* icon = handle.get()) {
            icon->setOpacity(0);
            icon->runAction(px::fadeIn(kFadeSeconds));
        }
    }

    showResultMes();
}

// Labels 201..203 and 205: the running totals that read the same when the
// screen opens and on every frame after.
static void setRunningTotals(GameLayer& g) {
    WattsText number;
    if (px::Label* label = g.resultLabels[0].get()) {
        showText(*label, "総発電量　　　: ", formatWattsTo(number, g.numberStyle, GameLayer::_result[0], 2));
    }
    if (px::Label* label = g.resultLabels[1].get()) {
        showText(*label, "ナデナデ発電量: ", formatWattsTo(number, g.numberStyle, GameLayer::_result[1], 2));
    }
    ResultLine()
        .add("ヒヨコ発電回数: ")
        .addWhole(GameLayer::_result[2])
        .add(" 回")
        .showOn(g.resultLabels[2].get());
    ResultLine()
        .add("ガチャ回数　　: ")
        .addInteger(drawCount(g.gachaCount1, g.gachaCount2, g.gachaCount3))
        .add(" 回")
        .showOn(g.resultLabels[4].get());
}

// The fourth line, the facility count: the screen opens with trailing
// spaces after the unit, and every frame after writes it without them.
static void setFacilityCountLine(GameLayer& g, long levelSum, bool opening) {
    ResultLine()
        .add("施設設置数　　: ")
        .addInteger(levelSum)
        .add(opening ? " 個　　" : " 個")
        .showOn(g.resultLabels[3].get());
}

void GameLayer::showResultLabel() {
    const float w = visibleSize.width;
    for (int i = 0; i < kResultLabelCount; ++i) {
        if (resultLabels[i]) continue;
        std::shared_ptr<px::Label> label = bitmapLabel(0.5f);
        label->setPosition(w / 2 - 285, 908 - 30.0f * i);
        label->setAnchorPoint({0, 0});
        label->setAlignment(px::TextHAlign::Left);
        label->setOpacity(0);
        label->reserve(i < kResultWattsLines ? kLongestWattsLine : kResultLineRoom);
        addChild(label, kZSubLabel, kTagFirstResultLabel + i);
        resultLabels[i] = label;
    }
    setRunningTotals(*this);
    setFacilityCountLine(*this, facilityLevelSum(_shisetsu), true);
}

void GameLayer::showResultButton() {
    const float w = visibleSize.width;
    for (int i = 0; i < kAchieveCount; ++i) {
        const px::Vec2 at = iconGridPlace(w, i, listScroll);
        if (px::Sprite* icon = resultIcons[i].get()) {
            icon->setPosition(at);
            continue;
        }
        std::shared_ptr<px::Sprite> icon = px::Sprite::createWithFrameName(achieveIconNames[i] + ".png");
        icon->setPosition(at);
        addChild(icon, kZListEntry, kTagFirstResultIcon + i);
        resultIcons[i] = icon;
    }
}

void GameLayer::showResultMes() {
    if (!childByTag(kTagBubble)) {
        addChild(px::Sprite::createWithFrameName("fuki_1.png"), kZBubble, kTagBubble);
    }
    childByTag(kTagBubble)->setPosition(200, -200);

    if (!childByTag(kTagBubbleName)) {
        std::shared_ptr<px::Label> name = bitmapLabel(0.53f);
        name->setAnchorPoint({0, 0});
        name->setAlignment(px::TextHAlign::Left);
        addChild(name, kZBubble, kTagBubbleName);
    }
    auto* name = childByTagAs<px::Label>(kTagBubbleName);
    name->setPosition(90, -200);
    name->setString(achievements[0].name);

    if (!childByTag(kTagBubbleState)) {
        std::shared_ptr<px::Label> state = bitmapLabel(0.5f);
        state->setAnchorPoint({0, 0});
        state->setAlignment(px::TextHAlign::Right);
        addChild(state, kZBubble, kTagBubbleState);
    }
    auto* state = childByTagAs<px::Label>(kTagBubbleState);
    state->setPosition(340, -200);
    state->setString(kNotClearedText);

    if (!childByTag(kTagBubbleText)) addChild(bitmapLabel(0.48f), kZBubble, kTagBubbleText);
    auto* text = childByTagAs<px::Label>(kTagBubbleText);
    text->setPosition(90, -240);
    text->setString(achieveTexts[0] ? achieveTexts[0] : "");
}

void GameLayer::update_result(long levelSum) {
    for (int i = 0; i < kAchieveCount; ++i) {
        if (px::Sprite* icon = resultIcons[i].get())
            icon->setColor(achievements[i].cleared ? kWhite : kOffGrey);
    }

    ListGesture gesture = listGestureOf(*this);
    listCoast(gesture, resultsListShape());

    if (listNeedsPlacing(listPlacedFor, listScroll)) showResultButton();
    setRunningTotals(*this);
    setFacilityCountLine(*this, levelSum, false);
}

// ---- touches on the results screen ------------------------------------------------

void GameLayer::TouchResult(int x, int y) {
    ListGesture gesture = listGestureOf(*this);
    const ListShape list = resultsListShape();
    if (!listPressAllowed(gesture, y, list)) return;
    const int touched = listEntryAt(*this, list, {static_cast<float>(x), static_cast<float>(y)});
    listPress(gesture, y, touched, true);
}

void GameLayer::result_bubble(int index) {
    if (!isAchievement(index)) return;
    const px::Sprite* icon = resultIcons[index].get();
    if (!icon) return;
    px::engine().audio().playEffect(kSoundOk, false);
    if (cursorAnime) cursorAnime->setPosition(icon->position());

    const int bx = bubbleCentreX(icon->position().x, visibleSize.width);
    const int by = static_cast<int>(icon->position().y + kBubbleAboveIcon);
    const auto at = [](int x, int y) { return px::Vec2{static_cast<float>(x), static_cast<float>(y)}; };
    const Achieve& row = achievements[index];

    if (px::Node* bubble = childByTag(kTagBubble)) showForFiveSeconds(*bubble, at(bx, by));
    if (auto* name = childByTagAs<px::Label>(kTagBubbleName)) {
        name->setString(row.name);
        showForFiveSeconds(*name, at(bx - 275, by + 3));
    }
    if (auto* state = childByTagAs<px::Label>(kTagBubbleState)) {
        state->setString(row.cleared ? kClearedText : kNotClearedText);
        state->setColor(row.cleared ? kYellow : kNotClearedGrey);
        showForFiveSeconds(*state, at(bx + 155, by + 3));
    }
    if (auto* text = childByTagAs<px::Label>(kTagBubbleText)) {
        text->setString(achieveTexts[index] ? achieveTexts[index] : "");
        showForFiveSeconds(*text, at(bx, by - 18));
    }
}

// ---- the back button of every sub-screen ------------------------------------------

void GameLayer::result_Back() {
    switch (_gamestatus) {
        case STATE_RESULTS:
            sub_back();
            _gamestatus = STATE_MAIN;
            _markflg = false;
            for (int i = 0; i < kResultLabelCount; ++i) removeChildByTag(kTagFirstResultLabel + i, true);
            for (int i = 0; i < kAchieveCount; ++i) removeChildByTag(kTagFirstResultIcon + i, true);
            if (cursorAnime) cursorAnime->setPosition(kCursorParked);
            for (int tag : {kTagBubble, kTagBubbleName, kTagBubbleState, kTagBubbleText})
                removeChildByTag(tag, true);
            break;
        case STATE_SHOP:
            shop_back();
            break;
        case STATE_OPTIONS:
            option_back();
            break;
        case STATE_FACILITY_LIST:
            sub_back();
            _gamestatus = STATE_MAIN;
            removeChildByTag(kTagFacilityList, true);
            break;
        case STATE_DRAW:
            gacha_back();
            break;
        case STATE_COLLECTION:
            // Opened from the title (earning paused there) or the draw screen.
            if (earningPaused)
                zukan_to_title();
            else
                zukan_to_gacha();
            break;
        case STATE_DETAIL:
            syousai_back();
            break;
        default:
            // The shop and options add their way back with their screens.
            break;
    }
}

}  // namespace purrlux
