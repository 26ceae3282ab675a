#pragma once

#include "core/records/Channel.h"
#include "core/records/EpgEvent.h"
#include "core/session/channel/RecentChannel.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The side panels of the full-window player: each one's title and rows, with the section
// header above a row and the second line under its label, worked out from the sessions and
// the player at drawing time.
namespace ondrel::PanelRows {

using Text = std::function<std::string(std::string_view key)>;

struct Row {
    std::string id{}; // unique within the panel
    std::string label{};
    std::optional<std::string> header{};
    std::optional<std::string> detail{};
    bool on = false;
    // What a click acts on: the track id of a track row, the position in the session's list of
    // a programme or recent row.
    int64_t arg = 0;
    friend bool operator==(const Row&, const Row&) = default;
};

struct Panel {
    std::string title;
    std::vector<Row> rows;
    friend bool operator==(const Panel&, const Panel&) = default;
};

// One entry of the player's audio or subtitle list.
struct Track {
    int id = 0;
    std::string name;
};

// "a<id>" per audio track, on for the current one.
Panel audio(const std::vector<Track>& tracks, int current, const Text& text);
// "s<id>" per subtitle entry, the switch-off entry (negative id) labelled "I18n.toggleAus".
Panel subs(const std::vector<Track>& tracks, int current, const Text& text);
// "e<start>" per programme with the time span as its second line; a day header in the
// pattern "EEEE, d. MMMM" of the language above every row whose day differs from the row's
// before it.
Panel archive(const std::string& channelName, const std::vector<EpgEvent>& events,
              const std::optional<EpgEvent>& current, const std::string& lang);
// "r<id>" per recent channel with its running programme, else "I18n.noInformation", as its
// second line.
Panel recent(const std::vector<RecentChannel>& rows, const std::map<std::string, std::string>& nowTitles,
             const Text& text);

// The channel a click on a recent row plays: the catalog's channel when there is one, else
// the one rebuilt from the record; none for an adult channel (its own flag or an adult group)
// while adult content is locked.
std::optional<Channel> recentChannel(const RecentChannel& row, const std::optional<Channel>& inCatalog,
                                     bool adultUnlocked);

// A film of the film list: its cleaned title, then two spaces and the trimmed year when it is
// given and the cleaned title does not end with it already, else two spaces and a date found in
// the name.
std::string filmLabel(const std::string& name, const std::optional<std::string>& year);

// What a panel request of the self-test mode opens.
enum class Request { none, archive, recent, audio, subs, list };
Request request(std::string_view text, bool archiveSession);

} // namespace ondrel::PanelRows
