#pragma once

#include "core/records/Channel.h"
#include "core/records/EpgEvent.h"

#include <optional>
#include <string>

// What the bands along the bottom of the full-window player show, worked out from the
// session's values at drawing time.
namespace ondrel::BandValues {

struct ArchiveInput {
    std::optional<EpgEvent> event{};        // the programme being replayed
    std::optional<double> engineDuration{}; // seconds, absent while the stream reports none
    double enginePosition = 0;              // seconds
    std::optional<double> seekTarget{};     // a pending seek, seconds
    std::string channelName{};              // raw name of the session's channel
    std::string lang{};                     // interface language code
};

struct Archive {
    double duration = 0; // seconds
    double position = 0; // seconds
    double fraction = 0; // position / duration, at most 1; 0 without a duration
    std::string elapsed; // "HH:MM:SS"
    std::string total;
    std::string title;                   // the programme's, else the cleaned channel name
    std::optional<std::string> timePill; // only with a programme
    friend bool operator==(const Archive&, const Archive&) = default;
};

Archive archive(const ArchiveInput& in);

// "Mo., 01.03.  20:00–21:30": the start date in "EEE, dd.MM." of the language, two spaces,
// start and end time joined by an en dash.
std::string timePill(const EpgEvent& event, const std::string& lang);

struct LiveInput {
    std::optional<Channel> channel{};
    std::optional<EpgEvent> now{};
    std::optional<EpgEvent> next{};
    std::string channelName{}; // the display name of the channel
    std::string noInformation{};
    std::string unitMin{};
    int64_t nowSec = 0;
};

struct Live {
    std::string title;               // the running programme's, else the no-information text
    std::string label;               // number, name and, with a programme, its times
    std::optional<std::string> next; // the next programme's line
    bool progress = false;           // a running programme draws its progress bar
    double share = 0;                // of the running programme
    std::optional<std::string> logo;
    friend bool operator==(const Live&, const Live&) = default;
};

Live live(const LiveInput& in);

} // namespace ondrel::BandValues
