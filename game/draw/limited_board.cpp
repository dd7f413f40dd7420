// The board above the draw buttons that pages through today's limited cats
// and then the one that comes next, each page 5.4 s. The paging is a chain
// of action ends, so removing the board's nodes ends it.
#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>
#include <type_traits>

#include "game/core/label_text.h"
#include "game/data/game_layer.h"
#include "game/data/registry.h"
#include "game/draw/draw_rules.h"
#include "game/draw/draw_ui.h"

namespace purrlux {

using namespace drawui;

namespace {

constexpr int kTagHeading = kTagFirstLimitedLabel;
constexpr int kTagNameCaption = kTagFirstLimitedLabel + 1;
constexpr int kTagName = kTagFirstLimitedLabel + 2;
constexpr int kTagPeriod = kTagLastLimitedLabel;

constexpr const char* kNowHeading = "出現中の期間限定ねこ";
constexpr const char* kNextHeading = "次の期間限定ねこ";
constexpr const char* kNameCaption = "名前：";
constexpr const char* kNoneToday = "出現中のねこはいません";
constexpr px::Color3B kSilhouette{30, 30, 30};

// Lasts 0.2 + 5 + 0.2 = 5.4 s and ends transparent, so the texts can be changed unseen before the
// next page fades in.
px::ActionPtr page() {
    return px::sequence({px::fadeIn(0.2), px::delay(5), px::fadeOut(0.2)});
}

// A label's tag minus kTagHeading is its index in genteiLabels. This ties the tag range to the
// array's length, so a tag added to one without the other fails to compile.
static_assert(kTagPeriod - kTagHeading + 1 == std::extent_v<decltype(GameLayer::genteiLabels)>);

px::Label* boardLabel(GameLayer& g, int tag) {
    return g.genteiLabels[tag - kTagHeading].get();
}

// The scan stops at the owned count and also at the list's capacity, so a count that is too large
// cannot run past the array.
bool isOwned(const GameLayer& g, int cat) {
    for (int k = 0; k < g.nekoKindsOwned && k < kNekoCount; ++k) {
        if (g.ownedList[k] == cat) return true;
    }
    return false;
}

void showPeriod(px::Label& period, const Neko& n) {
    char text[96];
    // snprintf returns the length it wanted, which can exceed the buffer, or a negative value on
    // failure. The clamp turns 120 into 95 and -1 into 0, so the view stays inside text.
    const int length = std::snprintf(text, sizeof text, "期間：%d月%d日～%d月%d日まで", n.startMonth,
                                     n.startDay, n.endMonth, n.endDay);
    showText(period,
             std::string_view(text, static_cast<std::size_t>(std::clamp<int>(length, 0, sizeof text - 1))));
}

void setHeading(GameLayer& g, const char* text, px::Color3B colour, bool besidePicture) {
    px::Label* heading = boardLabel(g, kTagHeading);
    if (!heading) return;
    showText(*heading, text);
    heading->setColor(colour);
    heading->setPosition(g.visibleSize.width / 2 + (besidePicture ? 70 : 0), 915);
}

// One label serves both as the caption beside the picture and as the centred message that no cat
// is out today, so text and position change together.
void setNameCaption(GameLayer& g, bool noneToday) {
    px::Label* caption = boardLabel(g, kTagNameCaption);
    if (!caption) return;
    const float w = g.visibleSize.width;
    showText(*caption, noneToday ? kNoneToday : kNameCaption);
    caption->setPosition(noneToday ? px::Vec2{w / 2, 855} : px::Vec2{w / 2 - 125, 865});
}

// Puts cat c on the picture and the name and period labels.
void showCat(GameLayer& g, int cat) {
    // An index outside the cats, such as when no next cat exists, leaves the picture and labels as
    // they were.
    if (cat < 0 || cat >= kNekoCount) return;
    if (g.genteiPicture) {
        g.genteiPicture->setSpriteFrame("ss" + g.nekoNumbers[cat] + ".png");
        // A cat not in the collection shows as a near-black silhouette, though its name and period
        // are still given.
        g.genteiPicture->setColor(isOwned(g, cat) ? kWhite : kSilhouette);
    }
    if (px::Label* name = boardLabel(g, kTagName)) name->setString(g.nekos[cat].name);
    if (px::Label* period = boardLabel(g, kTagPeriod)) showPeriod(*period, g.nekos[cat]);
}

// A page on the board's label `tag`.
void runPage(GameLayer& g, int tag) {
    if (px::Label* label = boardLabel(g, tag)) {
        // The runs start at the name caption, not the heading, so the heading's tag must not be
        // passed here.
        g.genteiPageRuns[tag - kTagNameCaption].runOn(*label, [] { return page(); });
    }
}

// The page ends with the next page.
px::ActionPtr pageThenNext(GameLayer& g, px::ActionPtr first) {
    return px::sequence({std::move(first), px::callFunc([&g] { g.gentei_cback(); })});
}

// The picture's page ends with the next page.
void runPictureChain(GameLayer& g) {
    // The picture drives the paging while the labels run pages of equal length beside it. One node
    // per page may carry the chain: a second would call gentei_cback twice and skip a page.
    if (g.genteiPicture) g.genteiPictureRun.runOn(*g.genteiPicture, [&g] { return pageThenNext(g, page()); });
}

// The label starts empty and transparent, so it stays unseen until a page fades it in.
std::shared_ptr<px::Label> addBoardLabel(GameLayer& g, int tag, float scale) {
    std::shared_ptr<px::Label> l = label("", scale);
    l->setColor(kBlack);
    l->setOpacity(0);
    g.addChild(l, kZSubLabel, tag);
    g.genteiLabels[tag - kTagHeading] = l;
    return l;
}

}  // namespace

// Builds the board and starts its first page from the lists gacha_init fills. Labels still
// standing are kept, while the picture is made anew.
void GameLayer::showGentei() {
    const float w = visibleSize.width;
    const bool anyToday = limitedNowCount != 0;
    genteiIndex = 0;

    if (!boardLabel(*this, kTagHeading)) {
        std::shared_ptr<px::Label> heading = label(kNowHeading, 0.6f);
        heading->setColor(kRed);
        heading->setOpacity(0);
        heading->setPosition(w / 2 + (anyToday ? 70 : 0), 915);
        addChild(heading, kZSubLabel, kTagHeading);
        genteiLabels[0] = heading;
        heading->runAction(px::fadeIn(0.2));
    }

    const int cat = anyToday ? limitedNow[0] : limitedNext;
    std::shared_ptr<px::Sprite> picture = px::Sprite::create();
    picture->setAnchorPoint({0.5f, 0});
    picture->setScale(1.3f);
    picture->setPosition(w / 2 - 230, 770);
    picture->setOpacity(0);
    addChild(picture, kZSubLabel);
    genteiPicture = picture;

    if (!boardLabel(*this, kTagNameCaption)) {
        addBoardLabel(*this, kTagNameCaption, 0.55f);
        setNameCaption(*this, !anyToday);
        runPage(*this, kTagNameCaption);
    }
    if (!boardLabel(*this, kTagName)) {
        std::shared_ptr<px::Label> name = addBoardLabel(*this, kTagName, 0.55f);
        name->setAnchorPoint({0, 0});
        name->setAlignment(px::TextHAlign::Left);
        name->setPosition(w / 2 - 60, 845);
        // With no cat today the name gets no page yet and stays transparent until gentei_cback
        // reaches the next cat.
        if (anyToday) runPage(*this, kTagName);
    }
    if (!boardLabel(*this, kTagPeriod)) {
        std::shared_ptr<px::Label> period = addBoardLabel(*this, kTagPeriod, 0.55f);
        period->setAnchorPoint({0, 0});
        period->setPosition(w / 2 - 165, 800);
        if (anyToday) runPage(*this, kTagPeriod);
    }
    showCat(*this, cat);
    if (!anyToday) {
        // Nothing today: the first page only says so; the picture waits unseen.
        if (px::Label* name = boardLabel(*this, kTagName)) name->setString("");
        if (px::Label* period = boardLabel(*this, kTagPeriod)) period->setString("");
        // A plain delay as long as a page keeps the picture transparent while still timing the
        // call to gentei_cback.
        if (genteiPicture) genteiPicture->runAction(pageThenNext(*this, px::delay(5.4)));
    } else {
        runPictureChain(*this);
    }
}

// Moves to the next page and starts the action that will call it again. With two cats today the
// index goes 0, 1, then 2 shows the next cat and resets to -1, which the increment turns into 0.
// With none it alternates between 0, the message, and 1, the next cat.
void GameLayer::gentei_cback() {
    ++genteiIndex;
    if (limitedNowCount != 0) {
        // At most ten of today's cats are shown in a round, even if the list holds more.
        if (genteiIndex < limitedNowCount && genteiIndex < 10) {
            setHeading(*this, kNowHeading, kRed, true);
            showCat(*this, limitedNow[genteiIndex]);
        } else {
            setHeading(*this, kNextHeading, kBlue, true);
            showCat(*this, limitedNext);
            genteiIndex = -1;
        }
        runPictureChain(*this);
        for (int tag : {kTagNameCaption, kTagName, kTagPeriod}) runPage(*this, tag);
        return;
    }
    if (genteiIndex == 0) {
        setHeading(*this, kNowHeading, kRed, false);
        setNameCaption(*this, true);
        if (px::Label* caption = boardLabel(*this, kTagNameCaption)) {
            // The picture stays hidden on this page, so the caption carries the chain in its
            // place.
            genteiCaptionRun.runOn(*caption, [this] { return pageThenNext(*this, page()); });
        }
        return;
    }
    setHeading(*this, kNextHeading, kBlue, true);
    setNameCaption(*this, false);
    runPage(*this, kTagNameCaption);
    showCat(*this, limitedNext);
    runPictureChain(*this);
    runPage(*this, kTagName);
    runPage(*this, kTagPeriod);
    genteiIndex = -1;
}

void GameLayer::removeGentei() {
    // The picture was added without a tag, so it is removed through its handle and the labels by
    // their tags.
    remove(genteiPicture.get());
    for (int tag = kTagHeading; tag <= kTagPeriod; ++tag) removeChildByTag(tag, true);
    genteiIndex = 0;
}

}  // namespace purrlux
