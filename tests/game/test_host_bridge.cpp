// The host bridges: methods found by class, name and signature; false and
// nothing on a missing method; host strings in argument order, released after
// the call and before the class; the share log lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/host_bridge.h"
#include "px/engine.h"

namespace purrlux {
namespace {

// These tests run the game's static host calls against a registry that stands in for the device
// side. Each test registers methods under a class, name and signature, calls a helper, then checks
// the answer, the journal of steps and the count of references still held. The helpers find the
// registry through the pointer given to setHost, so the fixture installs it for the life of each
// test, and some tests remove it to act out a missing host. The engine is needed as well, because
// the share calls write to its log.
class HostBridgeTest : public ::testing::Test {
protected:
    HostBridgeTest() {
        px::EngineParts parts;
        parts.platform = std::make_unique<px::ScriptedPlatform>();
        engine_ = std::make_unique<px::Engine>(std::move(parts));
        engine_->log().setEchoToStderr(false);
        registry_.setJournalEnabled(true);
        setHost(&registry_);
    }
    // The destructor body runs before the members are destroyed, so the pointer is cleared while
    // registry_ still exists. Without this, the shared host pointer would outlive the object it
    // points to.
    ~HostBridgeTest() override { setHost(nullptr); }

    // The answer is a raw byte rather than a bool, so a test can return values such as 2 or 255.
    // Passing another signature registers a method that has the right name but that the bridges
    // must not match. The lambda copies the answer, since it is called after this function has
    // returned.
    void addBoolean(const char* name, std::uint8_t answer, const char* signature = kSigBoolean) {
        registry_.addMethod(kHostActivityClass, name, signature,
                            HostRegistry::BooleanMethod([answer] { return answer; }));
    }

    std::unique_ptr<px::Engine> engine_;
    HostRegistry registry_;
};

// A plain conversion to bool would make 2 and 255 true. The expected values demand a comparison
// with 1, so any other byte reads as false.
TEST_F(HostBridgeTest, BooleanOperationsAreTrueOnlyForExactlyOne) {
    struct Case {
        std::uint8_t hostAnswer;
        bool expected;
    };
    for (const Case c : {Case{1, true}, Case{0, false}, Case{2, false}, Case{255, false}}) {
        // The assignment drops the methods of the previous pass but keeps the object at the same
        // address, so the pointer given to setHost stays valid.
        registry_ = HostRegistry{};
        addBoolean("canShowMovieAd", c.hostAnswer);
        addBoolean("IsShowMovieAd", c.hostAnswer);
        addBoolean("CanReceiveRewardMovieAd", c.hostAnswer);
        EXPECT_EQ(cUnityAdsHelper::canShow(), c.expected) << int(c.hostAnswer);
        EXPECT_EQ(cUnityAdsHelper::isShow(), c.expected) << int(c.hostAnswer);
        EXPECT_EQ(cUnityAdsHelper::canReceiveReward(), c.expected) << int(c.hostAnswer);
        EXPECT_EQ(registry_.liveRefs(), 0u);
    }
}

TEST_F(HostBridgeTest, MissingMethodsAnswerFalseAndDoNothing) {
    // No host installed at all.
    setHost(nullptr);
    EXPECT_FALSE(cUnityAdsHelper::canShow());
    // The void calls have no result to compare. They pass by returning normally when there is no
    // host to call.
    cUnityAdsHelper::show();
    cAppHelper::sendTwitter("a", "b");
    setHost(&registry_);

    // A host whose methods have the right names but other signatures, or the
    // right signature on another class, offers nothing the bridges can use.
    int calls = 0;
    addBoolean("canShowMovieAd", 1, "()I");
    // This method would answer 1 and raise the counter, so a lookup that ignored the class would
    // show up twice: as a true answer and as a call.
    registry_.addMethod("other/Activity", "IsShowMovieAd", kSigBoolean,
                        HostRegistry::BooleanMethod([&calls]() -> std::uint8_t {
                            ++calls;
                            return 1;
                        }));
    registry_.addMethod(
        kHostActivityClass, "sendTwitter", "(Ljava/lang/String;)V",
        HostRegistry::TwoStringsMethod([&calls](const std::string&, const std::string&) { ++calls; }));
    EXPECT_FALSE(cUnityAdsHelper::canShow());
    EXPECT_FALSE(cUnityAdsHelper::isShow());
    cAppHelper::sendTwitter("message", "/tmp/screenshot.jpg");
    // Unlike the three methods above, this one is not registered in any form.
    cAppHelper::deleteScreenShot();
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(registry_.liveRefs(), 0u);
    // A failed lookup makes no strings.
    for (const std::string& step : registry_.journal())
        EXPECT_EQ(step.rfind("newString", 0), std::string::npos) << step;
}

// The two texts differ, so swapped arguments would fail the comparison. The first also holds
// multi-byte characters, which must arrive unchanged.
TEST_F(HostBridgeTest, SendPassesTextsInOrderAndReleasesStringsBeforeTheClass) {
    std::vector<std::string> received;
    registry_.addMethod(kHostActivityClass, "sendFacebook", kSigTwoStrings,
                        HostRegistry::TwoStringsMethod([&](const std::string& a, const std::string& b) {
                            received = {a, b};
                        }));
    cAppHelper::sendFacebook("https://example.invalid/ねこ", "/data/screenshot.jpg");
    EXPECT_EQ(received, (std::vector<std::string>{"https://example.invalid/ねこ", "/data/screenshot.jpg"}));
    // The whole journal is compared, so an extra, missing or reordered step fails. The class and
    // the two strings are the three things held, and each has one release; the method lookup has
    // none.
    const std::vector<std::string> expected = {
        std::string("findClass ") + kHostActivityClass,
        std::string("findStaticMethod sendFacebook ") + kSigTwoStrings,
        "newString https://example.invalid/ねこ",
        "newString /data/screenshot.jpg",
        "call sendFacebook",
        "release https://example.invalid/ねこ",
        "release /data/screenshot.jpg",
        std::string("release ") + kHostActivityClass,
    };
    EXPECT_EQ(registry_.journal(), expected);
    EXPECT_EQ(registry_.liveRefs(), 0u);
}

TEST_F(HostBridgeTest, ShareOperationsLogTheirEntryEvenWithoutAHost) {
    // With no host, no lookup can succeed, so the log lines checked below cannot depend on finding
    // a method.
    setHost(nullptr);
    cAppHelper::sendTwitter("m", "p");
    cAppHelper::sendFacebook("u", "p");
    cAppHelper::deleteScreenShot();
    const px::Log& log = engine_->log();
    EXPECT_TRUE(log.contains("[Purrlux]in cAppHelper::sendTwitter()"));
    EXPECT_TRUE(log.contains("[Purrlux]in cAppHelper::sendFacebook()"));
    EXPECT_TRUE(log.contains("[Purrlux]in cAppHelper::deleteScreenShot()"));
    // The share wait relies on this being true with any host.
    EXPECT_TRUE(cAppHelper::isPopSNS());
}

TEST_F(HostBridgeTest, VoidOperationsReachTheHost) {
    int shows = 0, deletes = 0;
    registry_.addMethod(kHostActivityClass, "showMovieAd", kSigVoid,
                        HostRegistry::VoidMethod([&] { ++shows; }));
    registry_.addMethod(kHostActivityClass, "deleteScreenShot", kSigVoid,
                        HostRegistry::VoidMethod([&] { ++deletes; }));
    cUnityAdsHelper::show();
    cAppHelper::deleteScreenShot();
    EXPECT_EQ(shows, 1);
    EXPECT_EQ(deletes, 1);
    EXPECT_EQ(registry_.liveRefs(), 0u);
}

// A host that never mentions the cats' files has them all; a host's answer
// outside 0..100 is held to it, and one of another shape counts as missing.
TEST_F(HostBridgeTest, CatDataPercentIsAllInWithoutTheMethodAndHeldTo0To100) {
    EXPECT_EQ(cAssetHelper::catDataPercent(), cAssetHelper::kAllIn);
    EXPECT_TRUE(cAssetHelper::catDataReady());
    // If the signature were ignored, this answer of 1 would be read as one percent instead of all
    // in.
    addBoolean("getCatDataPercent", 1, kSigBoolean);
    EXPECT_EQ(cAssetHelper::catDataPercent(), cAssetHelper::kAllIn) << "a method of another signature";

    struct Case {
        std::int32_t hostAnswer;
        int expected;
        bool ready;
    };
    // The range is applied before readiness is judged: 250 becomes 100 and is ready, -7 becomes 0
    // and is not, and 99 is the highest answer that still counts as not ready.
    for (const Case c : {Case{0, 0, false}, Case{42, 42, false}, Case{99, 99, false}, Case{100, 100, true},
                         Case{250, 100, true}, Case{-7, 0, false}}) {
        // Each pass registers the same class, name and signature again and relies on the new
        // method replacing the old one. If the first stayed in force, each later case would still
        // see 0.
        registry_.addMethod(kHostActivityClass, "getCatDataPercent", kSigInt,
                            HostRegistry::IntMethod([c] { return c.hostAnswer; }));
        EXPECT_EQ(cAssetHelper::catDataPercent(), c.expected) << "host answer " << c.hostAnswer;
        EXPECT_EQ(cAssetHelper::catDataReady(), c.ready) << "host answer " << c.hostAnswer;
    }
    EXPECT_EQ(registry_.liveRefs(), 0u);
}

}  // namespace
}  // namespace purrlux
