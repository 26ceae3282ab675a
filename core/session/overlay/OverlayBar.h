#pragma once

#include <string>
#include <vector>

// The top bar of the full-window player: which buttons it holds for what plays, and the
// picture-fit cycle of its "fit" button.
namespace ondrel::OverlayBar {

struct Item {
    std::string id;      // "fit", "fav", "audio", "cc", "list", "recent", "full"
    std::string icon;    // icon key
    std::string helpKey; // tooltip text key
    friend bool operator==(const Item&, const Item&) = default;
};

struct Input {
    bool film = false;              // a film or episode session exists
    bool series = false;            // ... and it plays an episode
    bool filmFav = false;           // ... and its item is a favourite
    bool archive = false;           // the live session replays a past programme
    bool playerLive = false;        // the player plays a live stream
    bool channelFav = false;        // the playing channel is a favourite
    std::vector<int> subtitleIds{}; // the player's subtitle entries; the switch-off one is negative
};

std::vector<Item> items(const Input& in);

// 0 source aspect → 1 zoom → 2 fill → 0; any other mode moves on the same way.
int nextFit(int mode);
// "I18n.fitModeFit", "I18n.fitModeZoom", "I18n.fitModeFill"; a mode outside 0...2 is named
// as the mode it stands for modulo 3.
std::string fitLabelKey(int mode);

} // namespace ondrel::OverlayBar
