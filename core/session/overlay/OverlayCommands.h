#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// What the full-window player's overlay does for a button of its top bar and for a click on
// a row of its side panel, by what plays. The views carry the step out.
namespace ondrel::OverlayCommands {

enum class Step {
    none,
    filmFit,          // the film session cycles its fit
    channelFit,       // the player's fit moves on, and the new mode is said
    filmFavorite,     // the film session's item becomes a favourite or stops being one
    channelFavorite,  // the playing channel does
    filmPanel,        // the film session opens its panel `panel`
    panel,            // the overlay opens its own panel `panel`
    archivePanel,     // the catch-up session's programme list opens
    recentPanel,      // the recent channels open
    closeFullscreen,  // back to the window's screens
    toggleFullscreen, // the window leaves or enters full screen
};

struct Command {
    Step step = Step::none;
    std::string panel{}; // for filmPanel and panel: "audio", "subs" or "list"
    friend bool operator==(const Command&, const Command&) = default;
};

// `id` is a top bar item's id; `film` whether a film session exists, `archive` whether the
// live session replays a past programme.
Command command(std::string_view id, bool film, bool archive);

enum class PickStep {
    none,
    filmRow,    // the film panel acts on its row
    audioTrack, // the player takes the audio track `arg`
    subtitle,   // the player takes the subtitle entry `arg`
    archiveRow, // the catch-up session plays its programme `arg`
    recentRow,  // the model plays its recent channel `arg`
};

struct Pick {
    PickStep step = PickStep::none;
    bool closePanel = true;
    friend bool operator==(const Pick&, const Pick&) = default;
};

// A click on a row of the open panel `panel` ("audio", "subs", "archive" or "recent"), or of a
// film session's panel; `arg` is the row's argument, below 0 for a row that carries none.
// The subtitle panel's rule row ("s-rule") keeps the panel open.
Pick pick(std::string_view panel, bool filmPanel, int64_t arg, std::string_view rowId);

// The step's name as the views switch on it: its enumerator's spelling ("filmFit", "recentRow").
std::string_view name(Step step);
std::string_view name(PickStep step);

} // namespace ondrel::OverlayCommands
