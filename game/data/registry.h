// Every node tag, shared z-order and shared constant of the game, in one
// place. Screens are children of the one game layer found again by integer
// tags, so all tags form one layer-wide namespace: a value defined here twice
// would make two screens find each other's nodes. Add a tag here (in its
// screen's section, with where it is used) before using it anywhere.
//
// Item tags inside a menu and label tags inside a picture live in their
// parent's space, so the same value may serve several parents; such values
// are still defined once, under the name of the role they share.
//
// Free of the engine: tools and rule tests include it as plain data.
#pragma once

#include <limits>

namespace purrlux {

// ---- game-wide constants ----------------------------------------------------

// Facilities (shisetsu) on the main screen; tables indexed by facility.
inline constexpr int kShisetsuCount = 10;
// The facility bought by petting (its output is per tap), and the one whose
// first level brings the socket up on the main screen.
inline constexpr int kFacilityFromTap = 0;
inline constexpr int kFacilityWithSocket = 3;
// Achievements (results icons), shop items (one per achievement) and cats of
// the collection book; tables and tag ranges are indexed by them.
inline constexpr int kAchieveCount = 96;
inline constexpr int kItemCount = 96;
inline constexpr int kNekoCount = 271;
// The tutorial stage once the seventh board is closed (tutorialStage).
inline constexpr int kTutorialFinished = 7;
// Highest growth stage of a cat (nekoOwned): 4 = evolved.
inline constexpr int kMaxCatStage = 4;
// The usual fade of screens, boards and buttons, in seconds.
inline constexpr double kFadeSeconds = 0.2;
// The logo's fade in and fade out at start-up (startup.cpp).
inline constexpr double kLogoFadeSeconds = 0.4;

// Fonts and the sound every button press plays.
inline constexpr const char* kBitmapFont = "fonts/font.fnt";
inline constexpr const char* kSystemFont = "fonts/arial.ttc";
inline constexpr const char* kSoundOk = "sound/se_ok.wav";
// Prefix of the per-second label under the watts ("毎秒 1.2W").
inline constexpr const char* kPerSecondPrefix = "毎秒 ";

// ---- shared layering (z-orders of layer children) ---------------------------

inline constexpr int kZSubBackground = 20;  // subBg and list views of a sub-screen
inline constexpr int kZListEntry = 21;      // icons, rows and cells of the scrolling lists
inline constexpr int kZRaisedWindow = 22;   // the cat window and the cursor over a sub-screen
inline constexpr int kZSubCover = 23;       // subCover over the sub-screen's background
inline constexpr int kZSubLabel = 24;       // results labels, the limited-cat board
inline constexpr int kZRaisedTitle = 25;    // titleBoard over a sub-screen
inline constexpr int kZOverSubScreen = 27;  // blackboard, watts and per-second labels over a sub-screen
inline constexpr int kZBackButton = 29;     // subBackMenu and the draw popup's back button
inline constexpr int kZBoard = 37;          // info board, its cover and the big cat
inline constexpr int kZBoardFront = 40;     // the board's back button; "Now Loading"

// ---- start-up (startup.cpp) ---------------------------------------------------

inline constexpr int kTagLogo = 6;        // "logo.png" while the logo fades
inline constexpr int kTagNowLoading = 9;  // the "Now Loading" label of the first save
inline constexpr int kZLoading = 2;       // the logo and the rolling kitten of the first save

// ---- title, stamps and tutorial (title.cpp, info_board.cpp) -------------------

// The hint of the tutorial ("tuto_1.png", "tuto_2.png"); strokes and the
// first purchase of facility 0 remove it, the main screen bobs it.
inline constexpr int kTagTutorialPointer = 7;
inline constexpr int kZTutorialPointer = 7;
// The dimming cover "black_bg.png" of every popup (boards, options, video, reset).
inline constexpr int kTagCover = 110;
// The cat-count label on the "ball_3.png" badges (title and draw screen).
inline constexpr int kTagBadgeCount = 150;
// Stamps are layer children tagged kStampTagFirst + slot; the ring has
// kStampSlots slots, so the newest stamp replaces the oldest.
inline constexpr int kStampSlots = 150;
inline constexpr int kStampTagFirst = 900;
inline constexpr int kStampTagLast = kStampTagFirst + kStampSlots - 1;
// Taps above this height (the buttons along the top) press no stamp.
inline constexpr int kStampMaxY = 940;
inline constexpr int kZTitleButtons = 7;
inline constexpr int kZBigCat = 2;
inline constexpr int kZStamp = 2;

// Info boards (showInfo): tutorial boards 0..6, then these.
inline constexpr int kBoardCount = 11;
inline constexpr int kBoardDrawGuide = 7;
inline constexpr int kBoardHelp = 8;
inline constexpr int kBoardVideo = 9;
inline constexpr int kBoardClock = 10;

// ---- main screen (main_screen.cpp) ----------------------------------------------

inline constexpr int kTagExchangeItem = 10;   // the item in exchangeMenu (neko_koukan)
inline constexpr int kTagBlackboard = 11;     // "blackboard.png" behind the watts
inline constexpr int kTagScreenTitle = 12;    // the caption label on titleBoard
inline constexpr int kTagPeekingCat = 13;     // the cat rising into the cat window
inline constexpr int kTagResultsBadge = 31;   // "ball_2.png": a new achievement
inline constexpr int kTagShopBadge = 32;      // "ball.png": items on sale
inline constexpr int kTagShopCount = 33;      // the number on the shop badge
inline constexpr int kTagBonusCaption = 190;  // "残り時間" in videoTimeWindow
inline constexpr int kTagBonusTime = 191;     // the time left in videoTimeWindow
inline constexpr int kTagBackItem = 200;      // the back item of subBackMenu and popupBackMenu
// Resting layers of the main screen (a sub-screen raises some of them, and
// sub_back puts them back).
inline constexpr int kZCatWindow = 1;    // nekoWindow and the peeking cat
inline constexpr int kZBackground = 2;   // bgSprite; the video button and window
inline constexpr int kZTitleBoard = 3;   // titleBoard
inline constexpr int kZCenter = 5;       // lamp, cat and petting area
inline constexpr int kZBlackboard = 6;   // blackboard, watts, thunder and per-second label
inline constexpr int kZMainButtons = 7;  // menu row, badges, exchange, draw and share buttons
inline constexpr int kZSocket = 6;       // the socket under the cat
// Heights of the socket: raised by the first ソケットさん, else below the screen.
inline constexpr float kSocketShownY = 140;
inline constexpr float kSocketHiddenY = -250;

// ---- facilities (facilities.cpp) -------------------------------------------------

inline constexpr int kTagFirstFacilityButton = 15;  // 15+i: the button of facility i, in its row menu
inline constexpr int kTagUpperFacilityMenu = 25;    // the menu of buttons 0-4
inline constexpr int kTagLowerFacilityMenu = 26;    // the menu of buttons 5-9
inline constexpr int kTagFirstFlyingIcon = 60;      // 60+k: flying icon slot k (10 slots)
inline constexpr int kTrailDotCount = 32;           // the flying icons' trail dots: two flights' worth
inline constexpr int kTagFacilityList = 160;        // the list view of the facility list
inline constexpr int kTagFirstLevelLabel = 170;     // 170+i: level of facility i
inline constexpr int kTagFirstPriceLabel = 180;     // 180+i: price of facility i ("MAX" at 100)
inline constexpr int kTagLastPriceLabel = kTagFirstPriceLabel + kShisetsuCount - 1;
inline constexpr int kZFacilityRow = 4;   // buttons, level and price labels
inline constexpr int kZTopFlash = 7;      // the flash over a button that became affordable
inline constexpr int kZBlush = 8;         // the cat's blush and the flying icons' trail
inline constexpr int kZFlyingIcon = 9;    // the icon flying from a button
inline constexpr int kZMisecRaised = 28;  // the per-second label while it counts up

// ---- petting (petting.cpp) -------------------------------------------------------

inline constexpr int kTagFirstStrokeLabel = 40;  // 40..49: the ring of stroke labels
inline constexpr int kStrokeLabelCount = 10;
inline constexpr int kZStrokeLabel = 10;

// ---- achievements and results (achievements.cpp) ---------------------------------

inline constexpr int kTagPopupName = 90;          // "%s の実績をクリア" of the unlock popup
inline constexpr int kTagPopupShop = 91;          // "お店に新たなアイテムが追加されました"
inline constexpr int kTagPopupParking = 92;       // hidden: holds the popup's pieces between unlocks
inline constexpr int kTagFirstResultLabel = 201;  // 201..205: the running totals
inline constexpr int kResultLabelCount = 5;
inline constexpr int kTagBubble = 210;      // "fuki_1.png", the icon's bubble
inline constexpr int kTagBubbleName = 211;  // 211..213: its name, state and text
inline constexpr int kTagBubbleState = 212;
inline constexpr int kTagBubbleText = 213;
inline constexpr int kTagFirstResultIcon = 300;  // 300+i: the icon of achievement i
inline constexpr int kZPopupAnime = 25;
inline constexpr int kZPopupLabel = 26;
inline constexpr int kZBubble = 30;

// ---- the scrolling lists (touch.cpp; results, shop, collection book) ------------

// listTouchMode
inline constexpr int kListIdle = 0;
inline constexpr int kListPressed = 1;  // pressed on an entry
inline constexpr int kListDragging = 2;
inline constexpr int kListReleased = 3;  // released after a drag
inline constexpr int kListCoasting = 4;
// listPlacedFor before a list's entries are first placed (list_gesture.h).
inline constexpr double kListNotPlaced = std::numeric_limits<double>::quiet_NaN();
// The icon grids of the results and the shop (ui_style.h, iconGridPlace): six
// columns 100 apart, the first at (middle of the screen - 250, 580) unscrolled.
inline constexpr int kIconGridColumns = 6;
inline constexpr float kIconGridSpacing = 100;
inline constexpr float kIconGridFirstX = -250;
inline constexpr float kIconGridFirstY = 580;

// ---- the per-second label's count-up (misecState; facilities.cpp, shop.cpp) -----

inline constexpr int kMisecIdle = 0;
inline constexpr int kMisecSwelling = 1;  // a purchase raised the rate: the label grows
inline constexpr int kMisecCounting = 2;  // it counts up to the new rate
inline constexpr int kMisecShrinking = 3;

// ---- shop, chick, collection book, draw, options, video ------------------------

// Shop (お店): 500+i the icon of item i; 400 the message board; 401 the
// scrolling hint; 402..405 the four description lines.
inline constexpr int kTagFirstShopRow = 500;
inline constexpr int kTagShopBoard = 400;
inline constexpr int kTagShopHint = 401;
inline constexpr int kTagFirstShopLine = 402;

// Chick (hiyo): 71..79 its reward labels, only while the chick is out.
inline constexpr int kTagFirstChickLabel = 71;
inline constexpr int kChickLabelCount = 9;

// Collection book (図鑑, zukan): 600+i the window of cat i (600..870).
inline constexpr int kTagFirstCatCell = 600;
// Detail (syousai) and the draw result: 80 the name and 81..83 the lines in
// statusWindow; 84..87 the stage jewels on the layer.
inline constexpr int kTagStatusName = 80;
inline constexpr int kTagFirstStatusLine = 81;
inline constexpr int kTagFirstJewel = 84;

// Limited-time cats board of the draw screen (gentei): 130 heading, 131 the
// name caption, 132 the name, 133 the period.
inline constexpr int kTagFirstLimitedLabel = 130;
inline constexpr int kTagLastLimitedLabel = 133;

// Draw screen (ガチャ, gacha): 140..142 the draw buttons in gachaButtonMenu;
// 144 + 2k / 145 + 2k the shadow and the text of button k's price; the badge
// uses kTagBadgeCount.
inline constexpr int kTagFirstDrawButton = 140;
inline constexpr int kTagFirstDrawPrice = 144;
// Lines of the popup board: the draw confirmation 151..155, the data reset 151..154.
inline constexpr int kTagFirstPopupLine = 151;
// Draw animation and evolution (sinka): no tags of their own; they use the
// detail's status labels and jewels above and the handles of GameLayer.
// Their layering, over the draw screen:
inline constexpr int kZDrawStage = 31;       // backdrop, bubbles, panel, jewels, rarity, stars
inline constexpr int kZDrawCapsule = 32;     // the capsule, the drawn cat, the kitten in front
inline constexpr int kZDrawParts = 33;       // the cat's part pictures, the result's sparkles
inline constexpr int kZDrawBurst = 34;       // bursts, the birth glow, the plinth, the thunder
inline constexpr int kZDrawTop = 35;         // skip and result buttons, titleBoard during a draw
inline constexpr int kZDrawHeader = 40;      // the header picture of the draw kind
inline constexpr int kDrawBubbleCount = 10;  // awaSprites
inline constexpr int kSparkleCount = 20;     // kiraAnime around a shown cat
// The detail view's cat and rarity frame, and its buttons and sparkles.
inline constexpr int kZDetailCat = 24;
inline constexpr int kZDetailButtons = 25;

// Options (設定): 100 and 101 the number-style items ("コンマ表示", "単位表示"),
// 102 the heading group, 111 the web view's band, 112 its back menu, 115 the frame.
inline constexpr int kTagCommaStyleButton = 100;
inline constexpr int kTagUnitStyleButton = 101;
inline constexpr int kTagOptionHeading = 102;
inline constexpr int kTagWebBand = 111;
inline constexpr int kTagWebBack = 112;
inline constexpr int kTagOptionFrame = 115;
// popupMenu's buttons: 113 the help pages' "もどる" and the video board's
// "動画広告を見る"; 114 the help pages' "つぎへ".
inline constexpr int kTagPopupButton = 113;
inline constexpr int kTagHelpNext = 114;

// The cats' files still coming in (cat_animation.cpp): "ねこを よみこみ中… N%"
// over every screen while a screen that needs them is held back.
inline constexpr int kTagCatsComing = 1100;
inline constexpr int kZCatsComing = 100;
inline constexpr double kCatsComingSeconds = 2.0;  // how long it stays after a press

// Video (douga): the bonus window uses kTagBonusCaption and kTagBonusTime,
// the board kTagCover and kTagPopupButton. Sharing and the data reset use
// kTagCover, kTagFirstPopupLine and the stamps; they have no tags of their own.

// ---- one namespace on the layer --------------------------------------------------
// Every range of tags given to direct children of the game layer, so that two
// screens can never be handed the same tag: the check below fails the build.
struct LayerTagRange {
    int first;
    int last;
};

inline constexpr LayerTagRange kLayerTagRanges[] = {
    {kTagLogo, kTagLogo},
    {kTagTutorialPointer, kTagTutorialPointer},
    {kTagNowLoading, kTagNowLoading},
    {kTagBlackboard, kTagBlackboard},
    {kTagPeekingCat, kTagPeekingCat},
    {kTagUpperFacilityMenu, kTagLowerFacilityMenu},
    {kTagResultsBadge, kTagShopCount},
    {kTagFirstStrokeLabel, kTagFirstStrokeLabel + kStrokeLabelCount - 1},
    {kTagFirstFlyingIcon, kTagFirstFlyingIcon + kShisetsuCount - 1},
    {kTagFirstChickLabel, kTagFirstChickLabel + kChickLabelCount - 1},
    {kTagFirstJewel, kTagFirstJewel + 3},
    {kTagPopupName, kTagPopupParking},
    {kTagOptionHeading, kTagOptionHeading},
    {kTagCover, kTagCover},
    {kTagWebBand, kTagWebBack},
    {kTagOptionFrame, kTagOptionFrame},
    {kTagFirstLimitedLabel, kTagLastLimitedLabel},
    {kTagFacilityList, kTagFacilityList},
    {kTagFirstLevelLabel, kTagLastPriceLabel},
    {kTagFirstResultLabel, kTagFirstResultLabel + kResultLabelCount - 1},
    {kTagBubble, kTagBubbleText},
    {kTagFirstResultIcon, kTagFirstResultIcon + kAchieveCount - 1},
    {kTagShopBoard, kTagFirstShopLine + 3},
    {kTagFirstShopRow, kTagFirstShopRow + kItemCount - 1},
    {kTagFirstCatCell, kTagFirstCatCell + kNekoCount - 1},
    {kStampTagFirst, kStampTagLast},
    {kTagCatsComing, kTagCatsComing},
};

constexpr bool layerTagRangesDisjoint() {
    for (const LayerTagRange& a : kLayerTagRanges) {
        if (a.first > a.last) return false;
        for (const LayerTagRange& b : kLayerTagRanges) {
            if (&a != &b && a.first <= b.last && b.first <= a.last) return false;
        }
    }
    return true;
}
static_assert(layerTagRangesDisjoint(), "two screens share a tag of the game layer");

}  // namespace purrlux
