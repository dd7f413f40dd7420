// The simulator's host activity.
#include "app/script/sim_host.h"

namespace purrlux::sim {

// Registers lambdas that capture `this` in the object's own registry, so the host must stay at one
// address; the header deletes copying for that reason. A video passes through three of them:
// showMovieAd starts it, IsShowMovieAd counts it down, CanReceiveRewardMovieAd pays out.
SimHost::SimHost() {
    const std::string cls = kHostActivityClass;
    registry_.addMethod(cls, "canShowMovieAd", kSigBoolean,
                        HostRegistry::BooleanMethod([this]() -> std::uint8_t {
                            const bool can = mode_ != VideoMode::Unavailable;
                            record("canShowMovieAd", nlohmann::ordered_json::array(), can);
                            return can ? 1 : 0;
                        }));
    registry_.addMethod(cls, "showMovieAd", kSigVoid, HostRegistry::VoidMethod([this] {
                            record("showMovieAd", nlohmann::ordered_json::array());
                            // The attempt is recorded even when no video can show, but the video
                            // state stays as it was.
                            if (mode_ == VideoMode::Unavailable) return;
                            videoShowing_ = true;
                            pollsLeft_ = kVideoPolls;
                            // The mode is read once, at the start, so changing it while a video is
                            // up does not alter that video's outcome.
                            rewardDue_ = mode_ == VideoMode::Watched;
                        }));
    registry_.addMethod(cls, "IsShowMovieAd", kSigBoolean,
                        HostRegistry::BooleanMethod([this]() -> std::uint8_t {
                            bool up = false;
                            if (videoShowing_) {
                                // With kVideoPolls at 3 the first three questions answer true; the
                                // fourth clears videoShowing_ and answers false. That fourth
                                // question is needed, because the reward is withheld while
                                // videoShowing_ is set.
                                if (pollsLeft_ > 0) {
                                    --pollsLeft_;
                                    up = true;
                                } else {
                                    videoShowing_ = false;
                                }
                            }
                            record("IsShowMovieAd", nlohmann::ordered_json::array(), up);
                            return up ? 1 : 0;
                        }));
    registry_.addMethod(cls, "CanReceiveRewardMovieAd", kSigBoolean,
                        HostRegistry::BooleanMethod([this]() -> std::uint8_t {
                            // A reward is handed out once per watched video.
                            const bool due = rewardDue_ && !videoShowing_;
                            // The flag is cleared before the answer goes out, so asking again
                            // gives false until another video is watched.
                            if (due) rewardDue_ = false;
                            record("CanReceiveRewardMovieAd", nlohmann::ordered_json::array(), due);
                            return due ? 1 : 0;
                        }));
    registry_.addMethod(
        cls, "sendTwitter", kSigTwoStrings,
        HostRegistry::TwoStringsMethod([this](const std::string& text, const std::string& image) {
            record("sendTwitter", nlohmann::ordered_json::array({text, image}));
        }));
    registry_.addMethod(
        cls, "sendFacebook", kSigTwoStrings,
        HostRegistry::TwoStringsMethod([this](const std::string& page, const std::string& image) {
            record("sendFacebook", nlohmann::ordered_json::array({page, image}));
        }));
    // Not recorded: the game asks before every screen that can show a cat,
    // and the answer is the script's own setting.
    registry_.addMethod(cls, "getCatDataPercent", kSigInt,
                        HostRegistry::IntMethod([this]() -> std::int32_t { return catPercent_; }));
    registry_.addMethod(cls, "deleteScreenShot", kSigVoid, HostRegistry::VoidMethod([this] {
                            record("deleteScreenShot", nlohmann::ordered_json::array());
                        }));
}

// A null result marks a void method and leaves the "result" key out. A boolean false is not null,
// so it is still written.
void SimHost::record(const char* method, nlohmann::ordered_json args, nlohmann::ordered_json result) {
    nlohmann::ordered_json call = {{"method", method}, {"args", std::move(args)}};
    if (!result.is_null()) call["result"] = std::move(result);
    calls_.push_back(std::move(call));
}

// Moving from a json value leaves it null, so the list is made an array again; otherwise a take
// with no calls in between would return null instead of [].
nlohmann::ordered_json SimHost::takeCalls() {
    nlohmann::ordered_json taken = std::move(calls_);
    calls_ = nlohmann::ordered_json::array();
    return taken;
}

// A reward earned but not yet collected is dropped as well. The cat percentage and the recorded
// calls are kept.
void SimHost::resetSession() {
    videoShowing_ = false;
    pollsLeft_ = 0;
    rewardDue_ = false;
}

// `out` is untouched when the word is unknown. checkArguments in script.cpp lists the same three
// words, so a new mode has to be added in both places.
bool parseVideoMode(const std::string& text, VideoMode& out) {
    if (text == "watched") {
        out = VideoMode::Watched;
    } else if (text == "closed") {
        out = VideoMode::Closed;
    } else if (text == "unavailable") {
        out = VideoMode::Unavailable;
    } else {
        return false;
    }
    return true;
}

}  // namespace purrlux::sim
