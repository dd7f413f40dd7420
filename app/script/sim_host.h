// The simulator's host activity: answers the video questions the way the
// script asked ("host video watched|closed|unavailable"), says how much of
// the cats' files is in ("host cats PERCENT", all by default, as a browser
// still downloading them would) and records every
// call the bridges make, with its arguments, for the next `dump`.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "platform/host_bridge.h"

namespace purrlux::sim {

enum class VideoMode {
    Unavailable,  // no video can be shown
    Watched,      // a video shows and is watched to its reward
    Closed,       // a video shows and is closed before the reward
};

class SimHost {
public:
    // How many times the game sees a started video as still up before it
    // is over (each frame of the video wait asks once).
    static constexpr int kVideoPolls = 3;

    SimHost();
    SimHost(const SimHost&) = delete;
    SimHost& operator=(const SimHost&) = delete;

    HostRegistry& registry() { return registry_; }
    void setVideoMode(VideoMode mode) { mode_ = mode; }
    VideoMode videoMode() const { return mode_; }
    // How much of the cats' files the host says is in ("host cats PERCENT");
    // 100, all of them, unless a script says otherwise.
    void setCatDataPercent(int percent) { catPercent_ = percent; }
    bool videoUp() const { return pollsLeft_ > 0 || videoShowing_; }

    // Calls since the last take, oldest first: [{"method": ..., "args": [...], "result": ...}].
    nlohmann::ordered_json takeCalls();
    // A process restart forgets a video in progress; the mode is the script's and stays.
    void resetSession();

private:
    void record(const char* method, nlohmann::ordered_json args, nlohmann::ordered_json result = nullptr);

    HostRegistry registry_;
    VideoMode mode_ = VideoMode::Unavailable;
    int catPercent_ = cAssetHelper::kAllIn;
    bool videoShowing_ = false;
    int pollsLeft_ = 0;
    bool rewardDue_ = false;
    nlohmann::ordered_json calls_ = nlohmann::ordered_json::array();
};

bool parseVideoMode(const std::string& text, VideoMode& out);

}  // namespace purrlux::sim
