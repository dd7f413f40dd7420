// Menus: hit tests, press-and-release tracking, priority over the layer,
// picture states and alignment.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "px/engine.h"
#include "test_support.h"

namespace px {
namespace {

using test::EngineTest;
using test::RecordingListener;

std::shared_ptr<Sprite> sizedSprite(Size size) {
    auto sprite = Sprite::create();
    // The size is set by hand, so hit tests and alignment have known numbers without depending on
    // a picture.
    sprite->setContentSize(size);
    return sprite;
}

// Two 100 x 40 buttons side by side, 10 apart, centred on (320, 200): the left
// one covers x 215..315, the right one 325..425, both y 180..220. The layer
// beneath claims every touch, as the game's layer does.
class MenuTest : public EngineTest {
protected:
    // The listener records into log, so log has to be constructed first; the member order below
    // takes care of that.
    MenuTest() : layerTouches(log, "layer") {
        scene->setTouchListener(layerTouches.listener);
        left = makeItem("left");
        right = makeItem("right");
        menu = Menu::create({left, right});
        // The row is 100 + 10 + 100 = 210 wide and centred, which puts the buttons at -55 and +55
        // from the menu's origin, or x 265 and 375 once the menu stands at 320.
        menu->alignItemsHorizontallyWithPadding(10);
        menu->setPosition(320, 200);
        scene->addChild(menu, 7);
    }

    std::shared_ptr<MenuItemSprite> makeItem(const std::string& name) {
        auto item =
            MenuItemSprite::create(sizedSprite({100, 40}), sizedSprite({100, 40}), sizedSprite({100, 40}),
                                   [this, name](MenuItem&) { log.push_back(name + ":fired"); });
        item->setName(name);
        return item;
    }

    // Each helper runs one frame, so a test can look at the button's state between the phases of a
    // single touch.
    void press(Vec2 at) {
        director().queueTouch(TouchPhase::Began, at);
        frames(1);
    }
    void move(Vec2 to) {
        director().queueTouch(TouchPhase::Moved, to);
        frames(1);
    }
    void release(Vec2 at) {
        director().queueTouch(TouchPhase::Ended, at);
        frames(1);
    }

    const Vec2 leftCentre{265, 200};
    const Vec2 rightCentre{375, 200};
    // Must stay above layerTouches: members are constructed in the order of declaration.
    std::vector<std::string> log;
    RecordingListener layerTouches;
    std::shared_ptr<MenuItemSprite> left, right;
    std::shared_ptr<Menu> menu;
};

TEST_F(MenuTest, AButtonFiresOnReleaseAndTheLayerGetsTouchesOutsideButtons) {
    tap(leftCentre);
    EXPECT_EQ(log, (std::vector<std::string>{"left:fired"}));

    log.clear();
    // x 320 lies between the left button's edge at 315 and the right one's at 325, so the menu
    // declines and the touch falls through to the layer.
    tap({320, 200});  // the gap between the buttons
    tap({265, 500});
    EXPECT_EQ(log, (std::vector<std::string>{"layer:began", "layer:ended", "layer:began", "layer:ended"}));

    log.clear();
    tap({216, 181});  // just inside the corner
    // The point (425, 220) is exactly the far corner of the right button; edges count as inside.
    tap({425, 220});  // on the far edge
    EXPECT_EQ(log, (std::vector<std::string>{"left:fired", "right:fired"}));
}

TEST_F(MenuTest, SlidingOffUnselectsSlidingBackReselectsAndReleaseOutsideDoesNothing) {
    press(leftCentre);
    EXPECT_TRUE(left->isSelected());
    // Still at the button's x but 80 above its top edge at 220, so it loses the selection while
    // the menu keeps the touch.
    move({265, 300});
    EXPECT_FALSE(left->isSelected());
    move({270, 205});
    EXPECT_TRUE(left->isSelected());
    release({270, 205});
    EXPECT_EQ(log, (std::vector<std::string>{"left:fired"}));
    EXPECT_FALSE(left->isSelected());

    log.clear();
    press(leftCentre);
    move(rightCentre);
    EXPECT_FALSE(right->isSelected()) << "only the button pressed first is tracked";
    // Ends over the right button, but the touch belongs to the left one, so neither fires.
    release(rightCentre);
    press(leftCentre);
    release({265, 300});
    EXPECT_TRUE(log.empty()) << "neither button fires, and the layer never saw these touches";
}

TEST_F(MenuTest, DisabledOrHiddenButtonsAndDisabledMenusNeverClaim) {
    auto holder = add();
    struct Case {
        const char* what;
        std::function<void()> block;
    };
    const Case cases[] = {
        {"disabled button", [&] { left->setEnabled(false); }},
        {"hidden button", [&] { left->setVisible(false); }},
        {"disabled menu", [&] { menu->setEnabled(false); }},
        {"hidden menu", [&] { menu->setVisible(false); }},
        {"hidden ancestor",
         [&] {
             // Moves the menu under another node, so that it is hidden through its ancestor while
             // its own visible flag stays true.
             menu->removeFromParent(false);
             holder->addChild(menu);
             holder->setVisible(false);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.block();
        // Applies to the hidden cases only. The disabled ones stay visible, and for them the tap
        // below is what counts.
        if (!left->isVisibleInTree()) {
            EXPECT_EQ(menu->itemAt(leftCentre), nullptr);
        }
        log.clear();
        tap(leftCentre);
        EXPECT_EQ(log, (std::vector<std::string>{"layer:began", "layer:ended"}));
        // Unblocked again, the same tap presses the button.
        left->setEnabled(true);
        // Every flag is reset whichever one the case changed, so the cases do not influence each
        // other.
        left->setVisible(true);
        menu->setEnabled(true);
        menu->setVisible(true);
        holder->setVisible(true);
        log.clear();
        tap(leftCentre);
        EXPECT_EQ(log, (std::vector<std::string>{"left:fired"}));
    }
}

TEST_F(MenuTest, ADisabledButtonStopsFiringEvenIfDisabledWhileHeld) {
    press(leftCentre);
    // The press was already claimed, so the enabled state has to be checked again at release and
    // not only when the touch begins.
    left->setEnabled(false);
    release(leftCentre);
    EXPECT_TRUE(log.empty());
    left->setEnabled(true);
    // Activating directly fires without any touch, but the enabled check still applies: of the two
    // calls here only the first reaches the log.
    left->activate();
    left->setEnabled(false);
    left->activate();
    EXPECT_EQ(log, (std::vector<std::string>{"left:fired"}));
}

TEST_F(MenuTest, TheHitAreaIsTheButtonAsDrawn) {
    left->setScale(2);  // 200 x 80 about its centre (265, 200)
    menu->setScale(0.5f);
    // The menu halves everything about its origin: the left button is now
    // 100 x 40 around (320 + (265 - 320) / 2, 200) = (292.5, 200).
    EXPECT_EQ(menu->itemAt({292.5f + 49, 200 + 19}), left.get());
    // The left button now ends at x 342.5, and this point is at 343.5. The right one is 50 x 20
    // around (347.5, 200), so it reaches only up to y 210.
    EXPECT_EQ(menu->itemAt({292.5f + 51, 215}), nullptr);  // right of it, above the right button
    // x 243.5 and y 181 are just inside the scaled button, which spans 242.5 to 342.5 and 180 to
    // 220. Its unscaled rectangle began at x 215, so the test follows the transform.
    tap({292.5f - 49, 181});
    EXPECT_EQ(log, (std::vector<std::string>{"left:fired"}));
}

TEST_F(MenuTest, ACallbackMayRemoveItsOwnMenu) {
    Handle<Menu> handle(menu);
    const std::weak_ptr<Menu> memory = menu;
    left->setCallback([&](MenuItem& item) {
        // Takes the menu off the scene from within its own item's callback. Item and callback must
        // stay alive until this returns, as the next lines still use both.
        item.parent()->removeFromParent();
        log.push_back("removed");
        EXPECT_TRUE(item.isRemoved());
    });
    // Drops the fixture's references, so that the scene alone owns the menu and the removal really
    // destroys it.
    left.reset();
    right.reset();
    menu.reset();
    tap(leftCentre);
    EXPECT_EQ(log, (std::vector<std::string>{"removed"}));
    EXPECT_FALSE(handle);
    EXPECT_TRUE(memory.expired());

    tap(leftCentre);
    EXPECT_EQ(log.back(), "layer:ended") << "the layer has the screen again";
}

TEST_F(MenuTest, PicturesFollowThePressAndEnabledState) {
    // Joins the names of all visible pictures, so two showing at once would give something like
    // "normalselected" and fail the comparison.
    auto shown = [](const MenuItemSprite& item) {
        std::string s;
        if (item.normalSprite()->isVisible()) s += "normal";
        if (item.selectedSprite()->isVisible()) s += "selected";
        // The disabled picture is optional and may be null.
        if (item.disabledSprite() && item.disabledSprite()->isVisible()) s += "disabled";
        return s;
    };
    EXPECT_EQ(shown(*left), "normal");
    press(leftCentre);
    EXPECT_EQ(shown(*left), "selected");
    release(leftCentre);
    EXPECT_EQ(shown(*left), "normal");
    left->setEnabled(false);
    EXPECT_EQ(shown(*left), "disabled");

    // The two pictures differ in size on purpose: it shows that the item takes its size from the
    // normal one, not from the larger.
    auto noDisabledPicture = MenuItemSprite::create(sizedSprite({30, 20}), sizedSprite({50, 50}), nullptr);
    noDisabledPicture->setEnabled(false);
    // With no disabled picture the normal one stays, so a disabled button does not vanish.
    EXPECT_EQ(shown(*noDisabledPicture), "normal");
    EXPECT_EQ(noDisabledPicture->contentSize(), (Size{30, 20})) << "the normal picture's size";
}

TEST_F(MenuTest, ItemsCreatedFromFilesAndFramesShowThoseResources) {
    auto fromFiles = MenuItemSprite::createWithFiles("btn_on.png", "btn_off.png", nullptr);
    EXPECT_EQ(fromFiles->normalSprite()->resourceName(), "btn_on.png");
    EXPECT_EQ(fromFiles->selectedSprite()->resourceName(), "btn_off.png");
    auto fromFrames = MenuItemSprite::createWithFrames("mid_on.png", "mid_off.png", nullptr);
    EXPECT_EQ(fromFrames->normalSprite()->resourceName(), "mid_on.png");
    EXPECT_EQ(fromFrames->selectedSprite()->resourceName(), "mid_off.png");
    EXPECT_EQ(fromFrames->contentSize(), fromFrames->normalSprite()->contentSize());
}

TEST(MenuAlign, RowsAndColumnsAreCentredOnTheMenuOriginWithScaledSizes) {
    // Declared first so that it outlives the nodes created below.
    Engine engine(test::scriptedParts());
    auto wide = MenuItemSprite::create(sizedSprite({100, 40}), nullptr, nullptr);
    auto small = MenuItemSprite::create(sizedSprite({50, 20}), nullptr, nullptr);
    small->setScale(2);  // drawn 100 x 40 too
    auto narrow = MenuItemSprite::create(sizedSprite({20, 10}), nullptr, nullptr);
    auto menu = Menu::create({wide, small, narrow});

    menu->alignItemsHorizontallyWithPadding(10);  // 100 + 10 + 100 + 10 + 20 = 240 wide
    // The row starts at -240 / 2 = -120. The centres follow from it: -120 + 50 = -70, then -120 +
    // 110 + 50 = 40, then -120 + 220 + 10 = 110.
    EXPECT_FLOAT_EQ(wide->position().x, -70);
    EXPECT_FLOAT_EQ(small->position().x, 40);
    EXPECT_FLOAT_EQ(narrow->position().x, 110);
    EXPECT_FLOAT_EQ(narrow->position().y, 0);

    menu->alignItemsVerticallyWithPadding(3);  // 40 + 3 + 40 + 3 + 10 = 96 tall, first on top
    // Counted down from the top at 96 / 2 = 48: 48 - 20 = 28, then 48 - 43 - 20 = -15, then 48 -
    // 86 - 5 = -43.
    EXPECT_FLOAT_EQ(wide->position().y, 28);
    EXPECT_FLOAT_EQ(small->position().y, -15);
    EXPECT_FLOAT_EQ(narrow->position().y, -43);
    // Aligning vertically also puts x back to 0, clearing the 110 left by the row above.
    EXPECT_FLOAT_EQ(narrow->position().x, 0);
}

TEST(MenuInspect, MenusAndItemsReportWhetherTheyAreEnabled) {
    // Collects whatever inspect reports as text under its key. A field that is not reported reads
    // as an empty string, so the checks below fail cleanly.
    struct Fields : Inspector {
        std::map<std::string, std::string> values;
        void field(const char* key, const std::string& v) override { values[key] = v; }
        void field(const char* key, double v) override { values[key] = std::to_string(v); }
        void field(const char* key, bool v) override { values[key] = v ? "true" : "false"; }
    };
    Engine engine(test::scriptedParts());
    auto item = MenuItemSprite::create(sizedSprite({10, 10}), nullptr, nullptr);
    auto menu = Menu::create({item});
    // Only the item is disabled; the menu must go on reporting its own state.
    item->setEnabled(false);
    Fields itemFields, menuFields;
    item->inspect(itemFields);
    menu->inspect(menuFields);
    EXPECT_EQ(itemFields.values["enabled"], "false");
    EXPECT_EQ(menuFields.values["enabled"], "true");
}

}  // namespace
}  // namespace px
