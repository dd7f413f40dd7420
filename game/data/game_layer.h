// The one game layer: every screen node, every runtime counter, the saved
// progress and the constant catalogue of the game live here.
//
// Screens are not scenes: each is a set of children of this layer, found
// again by integer tags, and the current screen is _gamestatus. The methods
// are spread over per-concern source files (game/core, game/data,
// game/economy, game/meta); this header is the single declaration. The
// romanised names are the game's own vocabulary: docs/GLOSSARY.md explains them.
//
// Fields keep their declaration order, which the simulator's field registry
// follows (tests/game/test_state_fields.cpp checks that every field is in
// it). Every field starts as zero, false or an empty handle; shisetsuInit()
// gives the new-game values (the saved ones from the save layout,
// save_layout.h) and the constructor fills the catalogue tables.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/data/catalogue_data.h"
#include "game/data/facility_rules.h"
#include "game/data/records.h"
#include "game/data/reused_action.h"
#include "px/armature.h"
#include "px/handle.h"
#include "px/label.h"
#include "px/menu.h"
#include "px/node.h"
#include "px/particle.h"
#include "px/sprite.h"
#include "px/touch.h"
#include "px/types.h"
#include "px/widgets.h"

namespace purrlux {

class GameLayer : public px::Layer {
public:
    // ---- construction -----------------------------------------------------
    // Fills every catalogue table; leaves all other fields zeroed.
    GameLayer();
    ~GameLayer() override = default;
    GameLayer(const GameLayer&) = delete;
    GameLayer& operator=(const GameLayer&) = delete;

    // A scene holding one freshly created layer as its only child.
    static std::shared_ptr<px::Scene> createScene();
    // Creates the layer and runs init(); null when the initialisation fails.
    static std::shared_ptr<GameLayer> create();
    // Touch listener, random seed, today's date, new-game values, the save,
    // the draw lists, sounds, then the frame update and the one-second tick.
    bool init();

    const char* typeName() const override { return "GameLayer"; }

    // Puts every runtime and saved value into its new-game state. The
    // catalogue tables (and their onSale/bought/cleared flags) are untouched.
    void shisetsuInit();
    // What the outputs per tap and per second follow from (facility_rules.h):
    // the facilities' levels and outputs and the bonuses of the shop items.
    FacilityOutputInputs outputInputs() const;

    // ---- start-up ------------------------------------------------------------
    void update_logo();      // state 11, every frame
    void logo_end();         // end of the logo fade-in and fade-out
    void update_savemake();  // state 13, every frame

    // ---- frame update and the one-second tick ---------------------------------
    void update(float dt);    // the frame update: earning, labels, then the handler of the state
    void autosave(float);     // historical name: counts the video bonus down, saves nothing
    void update_option();     // state 5: the volume slider
    void update_miseba();     // state 9 (miseba = the big scene): the rising bubbles of a draw
    void update_dougawait();  // state 14 (douga = video): waits for the video to end
    void passtime_manage();   // credits pending time away (passtime)

    // Animation utilities acting on a direct child of the layer found by tag;
    // only groups 1, 2 and 3 act, and a missing child is skipped.
    void call_fadein(int tag, int group, double seconds);   // fade in over `seconds`
    void call_fadeout(int tag, int group, double seconds);  // fade out over `seconds`
    void call_zorder(int tag, int group, int z);            // set its z-order
    void call_frameout(int tag, int group);                 // park it at (0, -500), out of sight
    void call_remove(int tag, int group);                   // remove it with cleanup

    // ---- touch ------------------------------------------------------------------
    void touch_eventset();                      // installs the layer's touch listener
    bool onTouchBegan(const px::Touch& touch);  // claims every touch
    void onTouchMoved(const px::Touch& touch);  // strokes, list drags
    void onTouchEnded(const px::Touch& touch);  // list taps and releases, stamps, flicks

    // ---- per-state handlers and main-screen animations of the frame update ----
    void tuto_check();    // tuto = tutorial: opens the board of the current stage when it is due
    void achive_check();  // achive = achievement: unlocks the next one whose condition is met
    void update_result(long levelSum);  // state 2: the results list (levelSum: all facility levels)
    void update_shop();                 // state 3: the shop's frame work
    void update_gacha();                // state 6 (gacha = capsule draw): the draw screen's frame work
    void update_zukan();                // state 7 (zukan = collection book): the book's frame work
    void sns_back();                    // sns = sharing: the share flow came back from the host
    void update_topbutton();            // lights the facility buttons that became affordable, with a bell
    void update_mini();                 // moves the flying facility icons (mini) to the cat or the blackboard
    void hiyo_move();                   // hiyo = chick: moves the chick across the main screen
    void mark_move();                   // bobs the badges and the tutorial pointer (mark)
    void misec_move();                  // misec = per second: the count-up of the per-second label
    void gacha_awaset(int index);       // awa = bubble: restarts bubble `index` of the draw animation
    void gacha_init();                  // rebuilds the owned list and the draw pools from the collection
    void gacha_select();                // picks the cat of a draw of gachaKind (kNone: nothing to pick)
    bool gacha_confirm();               // a confirmed draw: pick, charge, count, grow, save in one commit
    void showTitle();                   // builds the title screen

    // ---- save store -------------------------------------------------------------
    void dataload();                // reads the whole save once at start, repairing out-of-range values
    void all_save();                // one step of the 26-step full save (one a frame)
    void shisetsu_save(int f);      // shisetsu = facility: watts, outputs and facility f
    void flg_save();                // flg = flags: the socket and the lamp
    void neko_save(int c);          // neko = cat: the growth stage of cat c
    void gacha_save();              // watts and the three draw counts
    void achive_save(int a);        // achievement a cleared and its item on sale
    void item_save(int i);          // a bought item: watts, outputs, sale count, global bonus, its flag
    void item_save2(int i, int f);  // item_save plus facility f's added and multiplied bonus
    void item_save3(int i, int f);  // item_save plus facility f's per-level bonus
    void bg_save(int b);            // bg = background: background b owned
    void hiyo_save();               // the chick's rate and reward factor
    void option_save();             // the number style and the background choice
    void center_save();             // the cat chosen for the middle of the main screen
    void tuto_save();               // the tutorial stage, the open-board flag and the draw guide flag
    void sound_save();              // the volume

    // ---- number formatting --------------------------------------------------------
    // Writes value in the given style with `decimals` decimals into numberText.
    void insComma(int style, double value, int decimals);

    // ---- statics shared with the application object ----------------------------
    static inline int _snsstatus = 0;           // share flow: 0 none, 1 handed to the host, 2 back
    static inline int _gamestatus = 0;          // GameState
    static inline double _watnow = 0;           // watts held
    static inline double _plustap = 0;          // watts per tap or stroke
    static inline double _plussec = 0;          // watts per second from facilities 1..9
    static inline std::int16_t _dougatime = 0;  // seconds left of the video bonus
    static inline double _result[3] = {};       // all watts earned, by petting, chicks caught
    static inline std::vector<Shisetsu> _shisetsu;
    static inline bool _markflg = false;       // a new achievement since results were left
    static inline std::int16_t _sellitem = 0;  // shop items on sale
    static inline int _interstatus = 0;        // 0 none, 1 went to background, 2 came back
    static inline int _passtime = 0;           // seconds away waiting to be credited

    // ---- the state record -------------------------------------------------------
    px::Size visibleSize;
    px::Vec2 visibleOrigin;
    int todayMonth = 0;
    int todayDay = 0;
    int shareTarget = 0;  // 0 Facebook, 1 Twitter
    bool clockBackPending = false;
    int loadStep = 0;
    int loadPiece = 0;  // the next piece of the loading behind the logo
    bool noSaveData = false;
    bool earningPaused = false;
    int saveStep = 0;
    int saveDatIndex = 0;
    bool videoBoardOpen = false;
    int shisetsuSoundId = 0;  // -1 none
    int hiyoSoundId = 0;      // -1 none
    int shareReturnState = 0;
    double playClock = 0;
    double playClockPrev = 0;
    std::string numberText;
    std::uint8_t topAffordable[kShisetsuCount] = {};
    int topFlashIndex = 0;
    int miniState[kShisetsuCount] = {};
    int miniIndex = 0;
    int trailDotNext = 0;  // the trail dot the next frame of a flight takes
    int strokeDir = 0;
    int strokeLastX = 0;
    bool moveReady = false;
    int misecState = 0;
    int misecWave = 0;
    double misecShown = 0;
    double misecTarget = 0;
    double misecStep = 0;
    int nadeLabelIndex = 0;
    int bobPhase = 0;
    bool hiyoOut = false;
    int hiyoLabelIndex = 0;
    int hiyoTimer = 0;
    int listTouchMode = 0;
    int listTouchY = 0;
    int listPrevY = 0;
    int listReleaseY = 0;
    int listTouchedIndex = 0;
    double listScroll = 0;
    double listVelocity = 0;
    double listPlacedFor = kListNotPlaced;  // the scroll the list's entries were last placed for
    int frameCount = 0;
    bool detailBusy = false;
    int achievePopupPhase = 0;
    bool shopNewItemFlag = false;
    int shopOrder[kItemCount] = {};
    double shopPrices[kItemCount] = {};
    int shopSelected = 0;  // 9999 none
    int nekoSlot = 0;
    int nekoAnimeCat[2] = {};
    int detailNeko = 0;
    int nekoKindsOwned = 0;
    int ownedList[kNekoCount] = {};
    int koukanIndex = 0;
    int premiumPoolCount = 0;
    int premiumPool[kNekoCount] = {};
    int limitedNowCount = 0;
    int limitedNow[10] = {};
    int limitedNext = 0;
    int genteiIndex = 0;
    double gachaPrices[kGachaKindCount] = {};
    int gachaKind = 0;
    int gachaStep = 0;
    int gachaSoundIndex = 0;
    int gachaResult = 0;
    int gachaEvolved = 0;  // 9999 none
    int gachaOutcome = 0;
    int konekoZ = 0;
    int stampIndex = 0;
    int helpPage = 0;
    int prevBgChoice = 0;

    // Node handles: non-owning; the scene graph owns the nodes.
    px::Handle<px::Sprite> bgSprite;
    px::Handle<px::Sprite> nekoWindow;
    px::Handle<px::Sprite> titleBoard;
    px::Handle<px::Sprite> nadeArea;
    px::Handle<px::Sprite> socketSprite;
    px::Handle<px::Label> watLabel;
    px::Handle<px::Label> misecLabel;
    px::Handle<px::Sprite> hiyoSprite;
    px::Handle<px::Sprite> videoTimeWindow;
    px::Handle<px::Menu> exchangeMenu;
    px::Handle<px::Menu> gachaMenu;
    px::Handle<px::Menu> midButtonMenu;
    px::Handle<px::Menu> shareMenu;
    px::Handle<px::Menu> videoButtonMenu;
    px::Handle<px::Menu> subBackMenu;
    px::Handle<px::Sprite> subBg;
    px::Handle<px::Sprite> subCover;
    px::Handle<px::Sprite> topFrame;
    px::Handle<px::Menu> gachaButtonMenu;
    px::Handle<px::Menu> gachaZukanMenu;
    px::Handle<px::Sprite> gachaBall;
    px::Handle<px::Menu> popupBackMenu;
    px::Handle<px::Sprite> popupBoard;
    px::Handle<px::Menu> popupMenu;
    px::Handle<px::Sprite> genteiPicture;
    px::Handle<px::Sprite> statusWindow;
    px::Handle<px::Sprite> rarityMark;
    px::Handle<px::Menu> setNekoMenu;
    px::Handle<px::Sprite> gachaBackdrop;
    px::Handle<px::Sprite> gachaHeader;
    px::Handle<px::Menu> gachaSkipMenu;
    px::Handle<px::Sprite> awaSprites[10];
    px::Handle<px::Sprite> gachaParts[4];
    px::Handle<px::Sprite> gachaJewel;
    px::Handle<px::ParticleSystem> sinkaThunder;
    px::Handle<px::Armature> bigAnime;
    px::Handle<px::Armature> nekoAnime[2];
    px::Handle<px::Armature> tereAnime;
    px::Handle<px::Armature> lightAnime;
    px::Handle<px::Armature> hiyoLight;
    px::Handle<px::Armature> achieveAnime;
    px::Handle<px::Armature> cursorAnime;
    px::Handle<px::Armature> topFlashAnime[10];
    px::Handle<px::Armature> thunderAnime;
    px::Handle<px::Armature> kiraAnime[20];
    px::Handle<px::Armature> gachaAnime;
    px::Handle<px::Armature> haretsuAnime;
    px::Handle<px::Armature> haretsuAnime2;
    px::Handle<px::Armature> birthAnime;
    px::Handle<px::Armature> loadingAnime;
    px::Handle<px::WebView> webView;
    px::Handle<px::Slider> volumeSlider;
    // Handles to the nodes the frame update touches, kept so that no frame
    // searches the layer's children by tag.
    px::Handle<px::MenuItem> facilityButtons[kShisetsuCount];
    px::Handle<px::Label> priceLabels[kShisetsuCount];
    px::Handle<px::Sprite> flyingIcons[kShisetsuCount];  // one per slot of miniState
    px::Handle<px::Sprite>
        trailDots[kTrailDotCount];  // the ring of the flying icons' trail, hidden when idle
    px::Handle<px::Sprite> resultsBadge;
    px::Handle<px::Sprite> shopBadge;
    px::Handle<px::Label> shopCountLabel;
    px::Handle<px::Sprite> tutorialPointer;
    px::Handle<px::Label> bonusTimeLabel;
    px::Handle<px::Sprite> resultIcons[kAchieveCount];
    px::Handle<px::Label> resultLabels[kResultLabelCount];
    px::Handle<px::Sprite> shopIcons[kItemCount];
    px::Handle<px::Label> shopHint;
    px::Handle<px::Sprite> catCells[kNekoCount];
    px::Handle<px::MenuItem> drawButtons[kGachaKindCount];  // in gachaButtonMenu
    px::Handle<px::Label> genteiLabels[4];  // the limited-cats board: heading, name caption, name, period
    px::Handle<px::Label> strokeLabels[kStrokeLabelCount];   // the ring of numbers a stroke earns
    px::Handle<px::Label> strokeShadows[kStrokeLabelCount];  // each one's shadow
    px::Handle<px::Label> chickLabels[kChickLabelCount];     // the ring of numbers a chick tap earns
    px::Handle<px::Label> chickShadows[kChickLabelCount];
    // The unlock popup's pieces, built at the first unlock and reused by every
    // later one: on the layer while a popup is up (achieveAnime and the tags
    // of the two texts say so), under a hidden node in between.
    px::Handle<px::Node> achievePopupParking;
    px::Handle<px::Armature> achievePopupAnime;
    px::Handle<px::Label> achievePopupName;
    px::Handle<px::Label> achievePopupShop;

    // Animations a screen plays again and again, built once (reused_action.h).
    ReusedAction shopTickerRun;                  // the shop's hint crossing the board
    ReusedAction peekRun;                        // the cat peeking out of the cat window
    ReusedAction genteiPictureRun;               // a limited-cats page on the picture, then the next page
    ReusedAction genteiCaptionRun;               // the page saying no cat is out today, then the next page
    ReusedAction genteiPageRuns[3];              // a page on the name caption, the name and the period
    ReusedAction strokeRuns[kStrokeLabelCount];  // a stroke's number rising and fading
    ReusedAction strokeShadowRuns[kStrokeLabelCount];   // its shadow fading
    ReusedAction chickTapRuns[kChickLabelCount];        // a chick tap's number rising and fading
    ReusedAction chickTapShadowRuns[kChickLabelCount];  // its shadow fading
    ReusedAction awaRuns[kDrawBubbleCount];             // a bubble of the draw rising across the screen
    ReusedAction achievePopupNameRun;                   // the unlock popup's name sliding through
    ReusedAction achievePopupShopRun;                   // and its shop line
    ReusedAction trailDotRuns[kTrailDotCount];          // a trail dot shrinking and fading

    // Saved progress.
    bool infoBoardOpen = false;
    std::int16_t tutorialStage = 0;  // 0..7, 7 = finished
    bool bgOwned[kBackgroundCount] = {};
    bool gachaGuidePending = false;
    bool socketShown = false;
    bool lightOn = false;
    double bonusAdd[kShisetsuCount] = {};
    double bonusMul[kShisetsuCount] = {};
    double hiyoRate = 0;
    double hiyoMul = 0;
    double bonusPerLevel[kShisetsuCount] = {};
    double bonusAll = 0;
    double soundVolume = 0;
    std::int16_t numberStyle = 0;  // 0 comma groups, otherwise Japanese units
    std::int16_t bgChoice = 0;
    std::int16_t nekoOwned[kNekoOwnedSlots] = {};  // growth stage by cat; 271..299 unused but saved
    std::int16_t centerNeko = 0;                   // 9999 none
    double gachaCount1 = 0;
    double gachaCount2 = 0;
    double gachaCount3 = 0;

    // The catalogue, filled once by the constructor.
    Achieve achievements[kAchieveCount];
    Item items[kItemCount];
    int normalPool[kNormalPoolSize] = {};
    int rarePool[kRarePoolSize] = {};
    int limitedPool[kLimitedPoolSize] = {};
    Neko nekos[kNekoCount];
    double costGrowth[kCostGrowthSize] = {};
    double shisetsuBaseCost[kShisetsuCount] = {};
    double shisetsuOutput[kShisetsuCount] = {};
    const char* achieveTexts[kAchieveCount] = {};
    const char* itemSubjects[kItemTargetCount] = {};
    const char* itemEffectTexts[kItemTargetCount] = {};
    const char* screenTitles[kScreenTitleCount] = {};
    std::string gachaNames[kGachaKindCount];
    std::string gachaGuideTexts[kGachaKindCount * 3];
    double bobTable[kBobTableSize] = {};
    double misecPulse[kMisecPulseSize] = {};
    const char* shisetsuSounds[kShisetsuCount] = {};
    const char* gachaSounds[kGachaSoundCount] = {};
    std::string bgNames[kBackgroundCount];
    std::string shisetsuIcons[kShisetsuCount];
    std::string shisetsuPictures[kShisetsuCount];
    const char* nekoMotions[kMotionCount] = {};
    const char* bigMotions[kMotionCount] = {};
    const char* hiyoMotions[kMotionCount] = {};
    std::string jewelNames[4];
    std::string rarityFrames[6];
    std::string topGachaNames[kGachaKindCount];
    std::string boardNames[11];
    std::string asobiPageNames[4];
    std::string kiraNames[4];
    std::string achieveIconNames[kAchieveCount];
    std::string itemIconNames[kItemCount];
    std::string nekoNumbers[kNekoCount];
    std::string nekoAnimeIds[kNekoCount];

    // ---- added by other subsystems ----
    // Application callbacks while playing (not in states 11..13).
    static void suspend_save();  // background save of the fast-changing values
    static void resume_load();   // their reload when the app comes back

    // Main screen (game/economy/main_screen.cpp): the screen itself, the
    // sub-screen frame laid over it, the peeking cat and the number style.
    void showBackground();  // the background, cat window and title board that stay for the run
    void Maingame_Start();  // builds the main screen when play starts
    void showBlackNeko();   // the lamp, the petting cat, the socket and the petting area
    void showTimerLabel();  // the blackboard with the watts and the per-second label
    void showMidButton();   // the menu row, badges, and the draw, exchange, share and video buttons
    // The main-screen buttons.
    void midAction0();      // "設定": the options screen (game/meta/options.cpp)
    void midAction2();      // "お店": the shop (game/economy/shop.cpp)
    void midAction3();      // "施設": the facility list
    void neko_koukan();     // "ねこ交代" (koukan = exchange): swaps the cat in the middle
    void gacha_gamen();     // "ガチャ" (gamen = screen): the draw screen
    void snsAction0();      // the Facebook logo: share (game/meta/sharing.cpp)
    void snsAction1();      // the Twitter logo: share (game/meta/sharing.cpp)
    void dougaAction();     // the video icon (douga = video): the rewarded-video board (game/meta/video.cpp)
    void showHiyo();        // the chick (hiyo) that crosses the screen (game/economy/chick.cpp)
    void showSubview();     // opens the frame of a sub-screen over the main screen
    void showSub_cback();   // cback = callback: the sub-screen background has faded in
    void sub_back();        // closes the sub-screen frame
    void main_open();       // rebuilds the main screen's heavy parts after a sub-screen
    void showNekowindow();  // the peeking cat in the cat window; re-arms itself
    void watAction();       // wat = watts: the number-style buttons "コンマ表示" and "単位表示"

    // Facilities (game/economy/facilities.cpp).
    void topAction0();          // the button of facility 0 (also removes the tutorial pointer)
    void topAction1();          // the button of facility 1
    void topAction2();          // the button of facility 2
    void topAction3();          // the button of facility 3
    void topAction4();          // the button of facility 4
    void topAction5();          // the button of facility 5
    void topAction6();          // the button of facility 6
    void topAction7();          // the button of facility 7
    void topAction8();          // the button of facility 8
    void topAction9();          // the button of facility 9
    void topAction(int index);  // buys one level of facility `index`
    void recalcOutput();        // the outputs per tap and per second from levels and bonuses
    void showTopButton();       // the facility button row with its level and price labels
    void showShiListview();     // the facility list screen (shi = shisetsu)

    // Title screen, stamps and tutorial (game/meta/title.cpp).
    void openAction1();              // "スタート": start playing
    void openAction2();              // "ねこ図鑑": the collection book
    void debugAction1();             // "スタンプをけす": erase the stamps
    void debugAction4();             // "データ初期化": the data reset dialog (game/meta/reset.cpp)
    void openAc1_cback();            // the start fade-out ended: build the main screen
    void title_stamp(int x, int y);  // touch ended on the title screen
    // Info boards (game/meta/info_board.cpp): tutorial boards 0..6, draw
    // guide 7, help 8, video 9, clock warning 10.
    void showInfo(int board);  // opens info board `board`
    void info_cback();         // the board's back button has faded in: enables it
    void infoAction_back();    // the board's back button ("もどる"): starts closing it
    void info_cback2();        // the board has faded out: unlocks the screen, advances the tutorial
    // Back buttons of the help board (8, game/meta/options.cpp) and the
    // video board (9, game/meta/video.cpp).
    void asobipop_close();    // asobi = how to play: closes the help pages
    void dougaAction_back();  // closes the video board

    // Touch routing and petting (game/core/touch.cpp, game/economy/petting.cpp).
    void TouchMain(int x, int y);       // touch began on the main screen
    void nade_check(float x, float y);  // the stroke test of one touch move
    void nade_set(int x, int y);        // pays one stroke, label at (x, y)
    void showPlusLabel();               // the ring of stroke labels (tags 40..49)
    // Results screen touches (defined with the results screen, game/meta).
    void TouchResult(int x, int y);  // touch on the results screen: a tap on an icon
    void result_bubble(int index);   // a tap on icon `index` shows its bubble
    // The chick (game/economy/chick.cpp) and the shop (game/economy/shop.cpp).
    void hiyo_touch(int x, int y);  // the chick tap, second half of TouchMain
    void hiyo_end();                // the crossing ended: undim, next interval
    void TouchShop(int x, int y);   // touch began on the shop's item grid
    void shopmesset(int item);      // mes = message: item's description; 9999 clears it
    void shop_buy(int item);        // the second tap on the selected item
    // Offline earnings (game/core/suspend_resume.cpp): a clock set back is
    // charged once while clockBackPending waits for the time board.
    bool clockBackCharged = false;

    // Achievements and results (game/meta/achievements.cpp).
    void showAchive(int index);  // the unlock popup of achievement `index`
    void midAction1();           // "実績": opens the results screen
    void showResultLabel();      // the five running totals (tags 201..205)
    void showResultButton();     // the icon grid (tags 300..395), placed by listScroll
    void showResultMes();        // mes = message: the bubble (210) and its labels (211..213), parked
    void result_Back();          // "もどる" of a sub-screen: closes it, by _gamestatus

    // Shop (game/economy/shop.cpp).
    void shop_back();                 // the back button's shop branch
    void showItemLabel();             // board 400, hint 401, description lines 402..405
    void showItem();                  // the icons 500+i, created below the screen
    void shopsort();                  // shopOrder and shopPrices by price
    void place_shopitems();           // the icons on sale at their grid places
    void apply_item(int item);        // the effect of a purchase on the bonus values
    void item_effect_save(int item);  // the save calls of a purchase, by target

    // Options (game/meta/options.cpp).
    void addOptionHeadings();      // the heading group 102
    void option_back();            // the back button's options branch: saves the volume
    void back_nemuneko();          // "ネムねこに戻す": the default sleeping cat again
    void bgAction0();              // the thumbnail of background 0
    void bgAction1();              // the thumbnail of background 1
    void bgAction2();              // the thumbnail of background 2
    void bgAction3();              // the thumbnail of background 3
    void bgAction4();              // the thumbnail of background 4
    void bgAction5();              // the thumbnail of background 5
    void bgAction6();              // the thumbnail of background 6
    void bgAction(int index);      // changes to an owned background
    void bg_cback();               // the old background has faded out: swap the pictures
    void bg_cback2();              // the new background has faded in
    void showCopy();               // "コピーライト": the notice page
    void showWebview(int page);    // the notice page in the web view
    void webview_end();            // closes the notice page
    void showAsobi();              // "遊び方説明": the help pages
    void show_helppage(int page);  // page `page` with もどる/つぎへ set for it
    void page_next();              // "つぎへ"
    void page_back();              // "もどる"
    void asobi_cback2();           // the help board has closed

    // Rewarded video (game/meta/video.cpp).
    void dougaAction1();  // "動画広告を見る": starts the video and the wait
    void douga_close();   // the board's closing animation, then douga_cback2
    void douga_cback2();  // the board has closed: the main screen's buttons again

    // Sharing (game/meta/sharing.cpp).
    void screenshot(int unused);  // disables the screen's buttons and captures it as screenshot.jpg
    void screenshot_saved(bool ok, const std::string& fullPath, int sharedFrom);  // hands it to the host
    void share_buttons(int state, bool enabled);  // the buttons of the screen shared from

    // Data reset (game/meta/reset.cpp).
    void debug4_cback();   // the cover has faded in: the dialog's buttons work
    void data_clear();     // "はい": the reset
    void debug4_back();    // "いいえ" and "とじる": closes the dialog
    void debug4_cback2();  // the dialog has slid away

    // Cat animation resources (game/draw/cat_animation.cpp): a cat's export
    // is registered only while the cat is on screen.
    void njson_manage(int cat);              // njson = the cat's animation export: registers cat's
    void neko_kaihou(int cat);               // kaihou = release: drops cat's export, sheet, texture
    void set_nekoanime();                    // the next idle movement of nekoAnime[nekoSlot]
    void set_biganime();                     // the next idle movement of the big cat
    void kira_reset(px::Armature& sparkle);  // kira = sparkle: a new place, size, movement
    // Asked before a screen that can show any cat opens (the draw screen, the
    // book, the detail view, a confirmed draw): true while the host is still
    // bringing the cats' files in, and then the player is told how far it is.
    bool catsStillComing();

    // Draw screen and confirmation (game/draw/draw_screen.cpp; gacha = capsule draw).
    void showGacha();             // the three draw buttons, the book button and the badge
    void gacha_priceset();        // the prices and their labels; greys what cannot be paid
    void gachaAction0();          // "ふつうのガチャ": its popup
    void gachaAction1();          // "プレミアムガチャ": its popup
    void gachaAction2();          // "期間限定ガチャ": its popup
    void gachaAction3();          // "ねこ図鑑" on the draw screen: to the collection book
    void showGachapop(int kind);  // pop = popup: the confirmation of a draw of `kind`
    void gachapop_cback();        // the popup has faded in: enables its buttons
    void gachapop_close();        // the popup's "もどる"
    void gachaclose_cback();      // the popup has gone: the draw screen is usable again
    void go_gacha();              // "ガチャる！": starts the draw
    void gachaAc3_cback();        // the switch to the book ended: drops the draw screen's menus
    void gacha_open();            // the return from the book ended: the cover comes back
    void zukan_to_gacha();        // "もどる" in the book opened from the draw screen
    void gacha_back();            // "もどる" on the draw screen: back to the main screen

    // Limited-cats board (game/draw/limited_board.cpp; gentei = limited time).
    void showGentei();    // the board's first page; starts the paging
    void gentei_cback();  // the next page
    void removeGentei();  // every way off the draw screen takes the board along

    // Draw animation (game/draw/draw_animation.cpp).
    void go_gacha_cback();         // the backdrop has faded in: builds the stage, step 1
    void set_gachaanime();         // runs the current step of the draw animation
    void gacha_sound();            // plays the next sound cue of the draw
    void gacha_skip();             // "スキップ": on to the cat's birth
    void gacha_end();              // the result's "もどる": back to the draw screen
    void gachaend_cback();         // the backdrop has faded out: the draw screen is usable
    void showDrawResultPanel();    // step 9: the status panel, jewels and sparkles
    void showDrawResultButtons();  // step 11: back and set, or the evolve button
    void addSparkles(int z);       // the twenty sparkles around a shown cat

    // Evolution (game/draw/evolution.cpp; sinka = evolution).
    void sinkaAction();    // the evolve button: clears the result
    void sinka_cback();    // the backdrop has tinted: the kitten, thunder and bubbles
    void sinka_cback2();   // the kitten swaps between the front and the back of the bubbles
    void evolutionStep();  // steps 20..22 of set_gachaanime

    // Collection book and cat detail (game/economy/collection_book.cpp;
    // zukan = collection book, syousai = detail).
    void showZukanButton();         // builds the missing windows of the 271 cats
    void TouchZukan(int x, int y);  // touch began on the collection book
    void syousaiset(int cat);       // opens the detail view of cat `cat`
    void syousai_paraon();          // para = parameters: shows the status panel and jewels
    void syousai_paraoff();         // hides the panel and jewels
    void syousai_cback();           // the panel is in: flicks and the back button work again
    void syousai_cback2();          // the panel is out: the old cat goes, the new panel comes
    void syousai_flick(int dir);    // a flick in the detail view: 0 previous owned cat, 1 next
    void syousaiAction();           // "このねこを なでるねこに設定": the petting cat
    void syousai_back();            // "もどる" in the detail view: back to the book
    void koukan_cback();            // the exchange animation ended: the old cat goes
    void open_zukan_cback();        // the book from the title is in: enables its back button
    void zukan_to_title();          // "もどる" in the book opened from the title

    // The platform's back key (game/economy/main_screen.cpp): a tap on the
    // current screen's back button when it is ready to take one.
    void backKey();
};

// The Twitter text around the game's page address.
std::string shareMessage(const std::string& link);

}  // namespace purrlux
