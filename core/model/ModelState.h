#pragma once

#include "core/lists/groups/GroupCountry.h"
#include "core/model/window/AppPhase.h"
#include "core/records/Channel.h"
#include "core/records/ChannelList.h"
#include "core/records/EpgEvent.h"
#include "core/records/FavList.h"
#include "core/records/Playlist.h"
#include "core/records/RunningEvents.h"
#include "core/vod/VodSort.h"

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace ondrel {

// The model's published state: what the screens show. Main thread only.
struct ModelState {
    // Names the published field that changed.
    enum class Field {
        phase,
        channels,
        groups,
        group,
        showGroups,
        playing,
        countryIndex,
        countryOn,
        countrySel,
        playlists,
        activeId,
        nowTitles,
        programs,
        catalogVersion,
        busy,
        themeKey,
        fullscreen,
        hiddenGroups,
        hiddenChannels,
        favLists,
        gate,
        panelChecking,
        liveSort,
        langTick,
        toast,
    };

    static constexpr const char* kDefaultTheme = "stahlblau";

    AppPhase phase{};
    ChannelList channels{};             // the shown list, separator rows included
    std::vector<std::string> groups{};  // live group titles in display order
    std::optional<std::string> group{}; // a title, "\x01fav:<id>", or all channels
    bool showGroups = false;
    std::optional<Channel> playing{};
    GroupCountry::Index countryIndex{};
    bool countryOn = false;
    std::string countrySel = GroupCountry::all;
    std::vector<Playlist> playlists{};
    std::optional<int64_t> activeId{};
    RunningEvents nowTitles{}; // by guide id
    std::vector<EpgEvent> programs{};
    int64_t catalogVersion = 0;
    std::optional<std::string> busy{}; // progress text while a playlist loads
    std::string themeKey = kDefaultTheme;
    bool fullscreen = false;
    std::set<std::string> hiddenGroups{};
    std::set<std::string> hiddenChannels{};
    std::vector<FavList> favLists{};
    ListGate gate = ListGate::checking;
    bool panelChecking = false;
    VodSort liveSort = VodSort::standard;
    int64_t langTick = 0;
    std::optional<std::string> toast{}; // the notice at the bottom of the window

    // Not published: group title -> decoded label code, rebuilt by every show.
    std::unordered_map<std::string, std::string> groupCodes{};

    // The playlist of `playlists` whose id is activeId.
    std::optional<Playlist> active() const;
};

} // namespace ondrel
