// The one game layer: every screen node, every runtime counter, the saved
// progress and the constant catalogue of the game live here.
//
// Screens are not scenes: each is a set of children of this layer, found
// again by integer tags, and the current screen is _gamestatus. The methods
// are spread over per-concern source files (game/core, game/data,
// game/economy, game/draw, game/meta); this header is the single declaration.
//
// Fields keep their declaration order (the simulator's field registry and the
// save layout follow it). Every field starts as zero, false or an empty
// handle; shisetsuInit() gives the new-game values and the constructor fills
// the catalogue tables.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/data/catalogue_data.h"
#include "game/data/records.h"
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

    // ---- start-up ------------------------------------------------------------
    void update_logo();      // state 11, every frame
    void logo_end();         // end of the logo fade-in and fade-out
    void update_savemake();  // state 13, every frame

    // ---- frame update and the one-second tick ---------------------------------
    void update(float dt);
    void autosave(float);     // historical name: counts the video bonus down, saves nothing
    void update_option();     // state 5
    void update_miseba();     // state 9
    void update_dougawait();  // state 14
    void passtime_manage();   // credits pending time away

    // Animation utilities acting on a direct child of the layer found by tag;
    // only groups 1, 2 and 3 act, and a missing child is skipped.
    void call_fadein(int tag, int group, double seconds);
    void call_fadeout(int tag, int group, double seconds);
    void call_zorder(int tag, int group, int z);
    void call_frameout(int tag, int group);
    void call_remove(int tag, int group);

    // ---- touch ------------------------------------------------------------------
    void touch_eventset();
    bool onTouchBegan(const px::Touch& touch);  // claims every touch
    void onTouchMoved(const px::Touch& touch);
    void onTouchEnded(const px::Touch& touch);

    // ---- per-state handlers and main-screen animations of the frame update ----
    void tuto_check();
    void achive_check();
    void update_result(long levelSum);
    void update_shop();
    void update_gacha();
    void update_zukan();
    void sns_back();
    void update_topbutton();
    void update_mini();
    void hiyo_move();
    void mark_move();
    void misec_move();
    void gacha_awaset(int index);
    void gacha_init();
    void showTitle();

    // ---- save store -------------------------------------------------------------
    void dataload();
    void all_save();
    void shisetsu_save(int f);
    void flg_save();
    void neko_save(int c);
    void gacha_save();
    void achive_save(int a);
    void item_save(int i);
    void item_save2(int i, int f);
    void item_save3(int i, int f);
    void bg_save(int b);
    void hiyo_save();
    void option_save();
    void center_save();
    void tuto_save();
    void sound_save();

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
    // Application callbacks while playing (not in states 11..13): the
    // background save of the fast-changing values and their reload on return.
    static void suspend_save();
    static void resume_load();

    // Main screen (game/economy/main_screen.cpp): the screen itself, the
    // sub-screen frame laid over it, the peeking cat and the number style.
    void showBackground();
    void Maingame_Start();
    void showBlackNeko();
    void showTimerLabel();
    void showMidButton();
    void midAction0();   // options: the screen arrives later
    void midAction2();   // shop: the screen arrives later
    void midAction3();   // facility list
    void neko_koukan();  // cat exchange: arrives later
    void gacha_gamen();  // draw screen: arrives later
    void snsAction0();   // share to Facebook: arrives later
    void snsAction1();   // share to Twitter: arrives later
    void dougaAction();  // rewarded video: arrives later
    void showHiyo();     // the chick: arrives later
    void showSubview();
    void showSub_cback();
    void sub_back();
    void main_open();
    void showNekowindow();
    void watAction();
    // The main screen's cat keeps only its own animation data loaded.
    void njson_manage(int cat);
    void neko_kaihou(int cat);
    void set_nekoanime();

    // Facilities (game/economy/facilities.cpp).
    void topAction0();
    void topAction1();
    void topAction2();
    void topAction3();
    void topAction4();
    void topAction5();
    void topAction6();
    void topAction7();
    void topAction8();
    void topAction9();
    void topAction(int index);
    void recalcOutput();
    void showTopButton();
    void showShiListview();

    // Title screen, stamps and tutorial (game/meta/title.cpp).
    void openAction1();              // start
    void openAction2();              // collection book: arrives later
    void debugAction1();             // erase the stamps
    void debugAction4();             // data reset: arrives later
    void openAc1_cback();            // the start fade-out ended: build the main screen
    void title_stamp(int x, int y);  // touch ended on the title screen
    void set_biganime();             // next idle movement of the big cat
    // Info boards (game/meta/info_board.cpp): tutorial boards 0..6, draw
    // guide 7, help 8, video 9, clock warning 10.
    void showInfo(int board);
    void info_cback();
    void infoAction_back();
    void info_cback2();
    // Back buttons of the help board (8) and the video board (9); their
    // screens arrive later (empty bodies in game/core/later_screens.cpp).
    void asobipop_close();
    void dougaAction_back();

    // Touch routing and petting (game/core/touch.cpp, game/economy/petting.cpp).
    void TouchMain(int x, int y);       // touch began on the main screen
    void nade_check(float x, float y);  // the stroke test of one touch move
    void nade_set(int x, int y);        // pays one stroke, label at (x, y)
    void showPlusLabel();               // the ring of stroke labels (tags 40..49)
    // Results screen touches (defined with the results screen, game/meta).
    void TouchResult(int x, int y);
    void result_bubble(int index);  // a tap on icon `index` shows its bubble
    // Touch handlers of screens that arrive later (empty bodies in
    // game/core/later_screens.cpp until then).
    void hiyo_touch(int x, int y);  // the chick tap, second half of TouchMain
    void TouchShop(int x, int y);
    void TouchZukan(int x, int y);
    void shopmesset(int item);  // 9999 clears the description
    void shop_buy(int item);    // the second tap on the selected item
    void syousaiset(int cat);
    void syousai_flick(int dir);  // 0 right, 1 left
    // Offline earnings (game/core/suspend_resume.cpp): a clock set back is
    // charged once while clockBackPending waits for the time board.
    bool clockBackCharged = false;

    // Achievements and results (game/meta/achievements.cpp).
    void showAchive(int index);  // the unlock popup of achievement `index`
    void midAction1();           // opens the results screen
    void showResultLabel();      // the five running totals (tags 201..205)
    void showResultButton();     // the icon grid (tags 300..395), placed by listScroll
    void showResultMes();        // the bubble (210) and its labels (211..213), parked
    void result_Back();          // the sub-screen back button, by _gamestatus
};

}  // namespace purrlux
