// The catalogue as the layer holds it after construction: the cat families
// and their draw pools, the shop items, the facility figures and the
// achievement table.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "game/data/cat_descriptions.h"
#include "game/data/game_layer.h"
#include "px/engine.h"

namespace purrlux {
namespace {

// Checks the tables exactly as GameLayer's constructor leaves them, without launching the game or
// running a frame. An engine on a scripted platform exists before the layer is built and outlives
// it, because members are constructed in declaration order and destroyed in reverse. The tables
// are linked by index, so many tests compare one table with another: cats with their pools and
// descriptions, achievements with their texts and icons. Fixed sample values then pin the contents
// themselves.
class CatalogueTest : public ::testing::Test {
protected:
    // Static because it runs while engine_ is being initialised. Only the platform is supplied;
    // the other parts stay as EngineParts leaves them.
    static px::EngineParts scriptedParts() {
        px::EngineParts parts;
        parts.platform = std::make_unique<px::ScriptedPlatform>();
        return parts;
    }

    px::Engine engine_{scriptedParts()};
    std::shared_ptr<GameLayer> layer_ = std::make_shared<GameLayer>();
};

// Indices come out in ascending order, which the comparison with the draw pools relies on.
std::vector<int> indicesOfKind(const GameLayer& layer, int kind) {
    std::vector<int> found;
    for (int i = 0; i < kNekoCount; ++i)
        if (layer.nekos[i].kind == kind) found.push_back(i);
    return found;
}

// The counts add up to 271 cats: 74 + 39 = 113 families of two, plus 45 limited cats that stand
// alone.
TEST_F(CatalogueTest, CatKindsHaveTheirCounts) {
    EXPECT_EQ(indicesOfKind(*layer_, NEKO_NORMAL).size(), 74u);
    EXPECT_EQ(indicesOfKind(*layer_, NEKO_NORMAL_EVOLVED).size(), 74u);
    EXPECT_EQ(indicesOfKind(*layer_, NEKO_RARE).size(), 39u);
    EXPECT_EQ(indicesOfKind(*layer_, NEKO_RARE_EVOLVED).size(), 39u);
    EXPECT_EQ(indicesOfKind(*layer_, NEKO_LIMITED).size(), 45u);
}

// Every base form is followed by its own evolved form; evolved and limited
// cats lead nowhere. Only limited cats carry a calendar period.
TEST_F(CatalogueTest, EveryBaseFormEvolvesIntoTheNextEntry) {
    for (int i = 0; i < kNekoCount; ++i) {
        const Neko& neko = layer_->nekos[i];
        SCOPED_TRACE("cat " + std::to_string(i) + " " + neko.name);
        if (neko.kind == NEKO_NORMAL || neko.kind == NEKO_RARE) {
            // ASSERT rather than EXPECT here and on the bound below, since the entry at i + 1 is
            // read right after them.
            ASSERT_EQ(neko.evolveTo, i + 1);
            ASSERT_LT(i + 1, kNekoCount);
            // Relies on each evolved kind having the value just after its base kind, for normal
            // and rare cats alike.
            EXPECT_EQ(layer_->nekos[i + 1].kind, neko.kind + 1);
        } else {
            // Zero can mean "no evolution" because cat 0 is itself a base form and so is never the
            // result of one.
            EXPECT_EQ(neko.evolveTo, 0);
        }
        if (neko.kind == NEKO_NORMAL_EVOLVED || neko.kind == NEKO_RARE_EVOLVED) {
            // The same link seen from the other end: an evolved cat must be the target of the
            // entry before it, so none can stand without its base. The assertion keeps i - 1 from
            // going below the table.
            ASSERT_GT(i, 0);
            EXPECT_EQ(layer_->nekos[i - 1].evolveTo, i) << "evolved form without its base form";
        }
        if (neko.kind == NEKO_LIMITED) {
            EXPECT_GE(neko.startMonth, 1);
            EXPECT_LE(neko.startMonth, 12);
            EXPECT_GE(neko.endMonth, 1);
            EXPECT_LE(neko.endMonth, 12);
            EXPECT_GE(neko.startDay, 1);
            EXPECT_LE(neko.startDay, 31);
            EXPECT_GE(neko.endDay, 1);
            EXPECT_LE(neko.endDay, 31);
        } else {
            // All four fields at zero mark a cat without a period; no real month or day is 0.
            EXPECT_EQ(neko.startMonth, 0);
            EXPECT_EQ(neko.startDay, 0);
            EXPECT_EQ(neko.endMonth, 0);
            EXPECT_EQ(neko.endDay, 0);
        }
    }
}

// The 39 rare families are spread evenly over the 113 families in index
// order: family p is rare when floor((p + 1) * 39 / 113) steps up.
TEST_F(CatalogueTest, RareFamiliesAreSpreadEvenly) {
    int family = 0;
    for (int i = 0; i < kNekoCount; ++i) {
        const int kind = layer_->nekos[i].kind;
        // Evolved and limited cats are passed over, so a family is counted once, at its base form.
        if (kind != NEKO_NORMAL && kind != NEKO_RARE) continue;
        // Integer division makes the steps. Families 0 and 1 give 39 / 113 = 0 and 78 / 113 = 0
        // and are normal; family 2 gives 117 / 113 = 1 and is the first rare one. The quotient
        // climbs from 0 to 39 over the 113 families, which yields exactly 39 rare ones.
        const bool rare = (family + 1) * 39 / 113 > family * 39 / 113;
        EXPECT_EQ(kind, rare ? NEKO_RARE : NEKO_NORMAL) << "family " << family << " at cat " << i;
        ++family;
    }
    EXPECT_EQ(family, 113);
}

TEST_F(CatalogueTest, DrawPoolsHoldExactlyTheCatsOfTheirKindInOrder) {
    // The fixed arrays are copied into vectors so that one comparison covers length, order, gaps
    // and duplicates.
    const std::vector<int> normal(std::begin(layer_->normalPool), std::end(layer_->normalPool));
    const std::vector<int> rare(std::begin(layer_->rarePool), std::end(layer_->rarePool));
    const std::vector<int> limited(std::begin(layer_->limitedPool), std::end(layer_->limitedPool));
    EXPECT_EQ(normal, indicesOfKind(*layer_, NEKO_NORMAL));
    EXPECT_EQ(rare, indicesOfKind(*layer_, NEKO_RARE));
    EXPECT_EQ(limited, indicesOfKind(*layer_, NEKO_LIMITED));
}

TEST_F(CatalogueTest, CatNamesPeriodsAndNumbers) {
    EXPECT_EQ(layer_->nekos[0].name, "さばとら");
    EXPECT_EQ(layer_->nekos[1].name, "さばとら＋");
    EXPECT_EQ(layer_->nekos[270].name, "警官ねこ＋");

    struct Period {
        int cat;
        int fromMonth, fromDay, toMonth, toDay;
    };
    // The samples include periods inside one month, one filling all of June, and two that run over
    // the end of March into April.
    const Period periods[] = {{4, 1, 1, 1, 3}, {89, 3, 29, 4, 1}, {166, 6, 1, 6, 30}, {268, 3, 25, 4, 7}};
    for (const Period& p : periods) {
        const Neko& neko = layer_->nekos[p.cat];
        SCOPED_TRACE(neko.name);
        EXPECT_EQ(neko.kind, NEKO_LIMITED);
        EXPECT_EQ(neko.startMonth, p.fromMonth);
        EXPECT_EQ(neko.startDay, p.fromDay);
        EXPECT_EQ(neko.endMonth, p.toMonth);
        EXPECT_EQ(neko.endDay, p.toDay);
    }

    // The display number is the index plus one, padded to three digits.
    EXPECT_EQ(layer_->nekoNumbers[0], "001");
    EXPECT_EQ(layer_->nekoNumbers[270], "271");
    // An evolved form borrows its base form's part pictures.
    EXPECT_EQ(layer_->nekoAnimeIds[0], "001");
    // Cat 1 shows as "002" but uses the pictures of "001"; in the same way cat 270 is number 271
    // and uses those of 270.
    EXPECT_EQ(layer_->nekoAnimeIds[1], "001");
    EXPECT_EQ(layer_->nekoAnimeIds[4], "005");  // limited: its own
    EXPECT_EQ(layer_->nekoAnimeIds[270], "270");
}

TEST_F(CatalogueTest, CatDescriptionsAreCopiedIntoEveryCat) {
    for (int i = 0; i < kNekoCount; ++i)
        for (int line = 0; line < 3; ++line)
            ASSERT_EQ(layer_->nekos[i].lines[line], kCatDescriptionLines[i][line]);
    // The loop only shows that both tables agree, so one literal text is checked as well.
    EXPECT_EQ(layer_->nekos[0].lines[0], "礼儀正しく由緒正しい日本ねこ。");
}

TEST_F(CatalogueTest, ShopItemsStartOffSale) {
    const Item& first = layer_->items[0];
    EXPECT_EQ(first.name, "中古のねこじゃらし");
    EXPECT_EQ(first.price, 50);
    EXPECT_EQ(first.target, 0);
    EXPECT_EQ(first.op, 0);
    EXPECT_DOUBLE_EQ(first.value, 0.3);
    EXPECT_EQ(layer_->itemIconNames[0], "jyara_yellow");

    const Item& last = layer_->items[95];
    EXPECT_EQ(last.name, "コンプリートワッペン");
    // Prices are doubles because they go far beyond 32-bit integers. Whole numbers up to 2^53,
    // about 9e15, are exact in a double, so plain equality is enough here and for the 2e15 price
    // below.
    EXPECT_EQ(last.price, 5600000000000.0);
    EXPECT_EQ(last.target, 18);
    EXPECT_DOUBLE_EQ(last.value, 0.2);
    EXPECT_EQ(layer_->itemIconNames[95], "zentai_red");

    EXPECT_EQ(layer_->items[79].price, 2000000000000000.0);

    // The paintings act only by their target: background target - 11.
    for (int i = 85; i <= 90; ++i) {
        // Item 85 has target 12 and so gives background 1; item 90 has target 17 and gives
        // background 6. Their value stays 0 because it plays no part.
        EXPECT_EQ(layer_->items[i].value, 0) << i;
        EXPECT_EQ(layer_->items[i].target, 12 + (i - 85)) << i;
    }
    for (const Item& item : layer_->items) {
        EXPECT_FALSE(item.onSale);
        EXPECT_FALSE(item.bought);
        // Targets must stay within 0 to kItemTargetCount - 1 for every item.
        EXPECT_GE(item.target, 0);
        EXPECT_LT(item.target, kItemTargetCount);
    }
}

TEST_F(CatalogueTest, FacilityFiguresAndPriceSurcharges) {
    const double baseCosts[kShisetsuCount] = {15,    100,    600,     3500,     12000,
                                              50000, 200000, 1500000, 60000000, 400000000};
    const double outputs[kShisetsuCount] = {0.2, 0.5, 4, 11, 42, 120, 500, 5000, 50000, 200000};
    for (int i = 0; i < kShisetsuCount; ++i) {
        // Base costs are whole numbers and compare exactly; outputs such as 0.2 have no exact
        // binary form, so they are compared with a small tolerance.
        EXPECT_EQ(layer_->shisetsuBaseCost[i], baseCosts[i]) << i;
        EXPECT_DOUBLE_EQ(layer_->shisetsuOutput[i], outputs[i]) << i;
    }
    EXPECT_STREQ(layer_->shisetsuSounds[0], "sound/nade.wav");
    EXPECT_STREQ(layer_->shisetsuSounds[9], "sound/uchu.wav");
    EXPECT_EQ(layer_->shisetsuIcons[4], "icon_denko80.png");
    EXPECT_EQ(layer_->shisetsuPictures[9], "shisetsu9");

    // Surcharges by level, from 0 to 10; level 0 adds nothing.
    const double firstSurcharges[] = {0, 15, 33, 53, 75, 102, 132, 167, 206, 252, 305};
    for (int level = 0; level <= 10; ++level)
        EXPECT_EQ(layer_->costGrowth[level], firstSurcharges[level]) << level;
    // Two levels keep their historical surcharges instead of the growth rule's.
    EXPECT_EQ(layer_->costGrowth[34], 11484);
    EXPECT_EQ(layer_->costGrowth[99], 101142014);
    EXPECT_EQ(layer_->costGrowth[100], 117431246);
    // Starts at 1 because each level is compared with the one below. The strict increase also
    // covers the neighbours of the two special levels, so a change there must still fit between
    // them.
    for (int level = 1; level <= kMaxFacilityLevel; ++level)
        EXPECT_GT(layer_->costGrowth[level], layer_->costGrowth[level - 1]) << level;
}

TEST_F(CatalogueTest, MotionTables) {
    // The table covers one swing in 36 steps, with these four a quarter apart. The zeros have to
    // be practically exact: a plain cosine of 90 degrees leaves about 6e-17, which this comparison
    // rejects.
    EXPECT_DOUBLE_EQ(layer_->bobTable[0], 1);
    EXPECT_DOUBLE_EQ(layer_->bobTable[9], 0);
    EXPECT_DOUBLE_EQ(layer_->bobTable[18], -1);
    EXPECT_DOUBLE_EQ(layer_->bobTable[27], 0);
    // The way back mirrors the way out: step 1 equals step 35, and step 17 equals step 19. Step 18
    // is its own mirror, and step 0 would pair with 36, outside the cycle.
    for (int k = 1; k <= 17; ++k) EXPECT_EQ(layer_->bobTable[k], layer_->bobTable[36 - k]) << k;

    EXPECT_DOUBLE_EQ(layer_->misecPulse[0], 0.1);
    EXPECT_DOUBLE_EQ(layer_->misecPulse[18], -0.1);
    EXPECT_DOUBLE_EQ(layer_->misecPulse[35], 0.98);
}

TEST_F(CatalogueTest, TextAndNameTables) {
    // Titles are looked up by screen state. Tables of C strings need STREQ, which compares text;
    // EXPECT_EQ on two char pointers would compare addresses.
    EXPECT_STREQ(layer_->screenTitles[0], "予備");
    EXPECT_STREQ(layer_->screenTitles[STATE_RESULTS], "実績");
    EXPECT_STREQ(layer_->screenTitles[STATE_LOADING], "ロゴ");
    EXPECT_STREQ(layer_->screenTitles[STATE_TITLE], "集めた【ねこ】のスタンプが押せるよ！");

    EXPECT_STREQ(layer_->itemSubjects[0], "ナデナデしたときの発電量が");
    // The text is a printf format, so a reworded line has to keep its one %.1f for the item's
    // value.
    EXPECT_STREQ(layer_->itemEffectTexts[0], "ナデナデ1個ごとに %.1fw 増える。");
    EXPECT_STREQ(layer_->itemEffectTexts[10], " ");
    EXPECT_STREQ(layer_->itemEffectTexts[24], "設置した施設数だけ %.1fw 増える。");

    EXPECT_EQ(layer_->gachaNames[2], "期間限定ガチャ");
    EXPECT_EQ(layer_->gachaGuideTexts[3], "まだ持っていないボルねこが出るよ！");
    EXPECT_EQ(layer_->gachaGuideTexts[6], "　");
    EXPECT_EQ(layer_->topGachaNames[0], "top_gacha1");
    EXPECT_STREQ(layer_->gachaSounds[12], "sound/se_eyeshine.mp3");
    EXPECT_STREQ(layer_->gachaSounds[14], "");
    EXPECT_EQ(layer_->bgNames[0], "bg03");
    EXPECT_EQ(layer_->bgNames[6], "bg13");
    EXPECT_STREQ(layer_->nekoMotions[1], "Mimil_roll");
    EXPECT_STREQ(layer_->bigMotions[0], "Talk");
    EXPECT_STREQ(layer_->hiyoMotions[7], "Eye");
    EXPECT_EQ(layer_->jewelNames[3], "jewel_s4.png");
    EXPECT_EQ(layer_->rarityFrames[5], "rea_s");
    EXPECT_EQ(layer_->boardNames[10], "time_board");
    EXPECT_EQ(layer_->asobiPageNames[3], "asobi_board4");
    EXPECT_EQ(layer_->kiraNames[3], "kira_g");
}

TEST_F(CatalogueTest, AchievementNamesFitTheirBuffer) {
    std::size_t longest = 0;
    std::string longestName;
    for (const Achieve& achieve : layer_->achievements) {
        // strlen counts bytes, and a Japanese character takes three in UTF-8, so a name fills its
        // buffer faster than its length on screen suggests.
        const std::size_t bytes = std::strlen(achieve.name);
        EXPECT_LE(bytes, 29u) << achieve.name;
        if (bytes > longest) {
            longest = bytes;
            longestName = achieve.name;
        }
    }
    // The longest name is 9 bytes for its three Japanese characters, one space, and 19 for the
    // digits, commas and w: 29 in all, or 30 with the terminating zero.
    EXPECT_EQ(longest, 29u);
    EXPECT_EQ(longestName, "総電力 10,000,000,000,000w");
}

// The threshold is the number written in the name.
TEST_F(CatalogueTest, AchievementRowsMatchTheirNames) {
    for (int i = 0; i < kAchieveCount; ++i) {
        const Achieve& achieve = layer_->achievements[i];
        std::string digits;
        // Commas and letters drop out, so "10,000,000,000,000w" becomes 10000000000000. Bytes of
        // Japanese characters are outside the ASCII range and cannot pass for digits.
        for (const char* c = achieve.name; *c; ++c)
            if (*c >= '0' && *c <= '9') digits += *c;
        // A name without any digit makes std::stod throw, which fails the test too.
        EXPECT_EQ(achieve.threshold, std::stod(digits)) << i << " " << achieve.name;
        EXPECT_FALSE(achieve.cleared);
    }

    struct Row {
        int index;
        int kind;
        const char* name;
        const char* text;
        const char* icon;
    };
    // Samples from the start, middle and end of the table. Facility rows carry the facility's
    // number, 0 to 9, as their kind; watts, chicks, draws and cats use 10 and up.
    const Row rows[] = {
        {0, 10, "総電力 50w", "総電力1w発電した", "souden_red"},
        {12, 10, "総電力 10,000,000,000,000w", "総電力10,000,000,000,000w発電した", "souden_rainbowg"},
        {13, 11, "毎秒 1w", "毎秒1wの電力を発電した", "time_red"},
        {28, 12, "ナデ 1,000,000,000,000w", "ナデナデで1,000,000,000,000w発電した", "nade2_bg"},
        {29, 0, "ナデナデ 1個", "ナデナデを1個購入した", "nade_red"},
        {54, 4, "にゃそなる電工 100棟", "にゃそなる電工工場を100棟建設した", "denko_violett"},
        {79, 9, "電気の惑星 100個", "電気の惑星を100個開拓", "waku_violett"},
        {84, 20, "ヒヨコ 100,000回", "ヒヨコ100,000回愛でた", "piyo_violett"},
        {85, 30, "ガチャ 1回", "ガチャを1回行った", "gacha_red"},
        {95, 40, "ボルねこ 200種", "ボルねこを200種集めた", "neko_violett"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.index);
        EXPECT_EQ(layer_->achievements[row.index].kind, row.kind);
        EXPECT_STREQ(layer_->achievements[row.index].name, row.name);
        // Texts and icons live in tables of their own beside the achievements, so a row added to
        // one has to be added at the same index in the others.
        EXPECT_STREQ(layer_->achieveTexts[row.index], row.text);
        EXPECT_EQ(layer_->achieveIconNames[row.index], row.icon);
    }
}

}  // namespace
}  // namespace purrlux
