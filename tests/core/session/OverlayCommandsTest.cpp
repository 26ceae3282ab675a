#include "core/session/overlay/OverlayCommands.h"

#include <gtest/gtest.h>

namespace ondrel {
namespace {

using OverlayCommands::Command;
using OverlayCommands::Pick;
using OverlayCommands::PickStep;
using OverlayCommands::Step;

TEST(OverlayCommandsTest, TopBarButtonsFollowWhatPlays) {
    struct Case {
        const char* id;
        bool film;
        bool archive;
        Command expected;
    };
    const Case cases[] = {
        {"fit", true, false, {Step::filmFit}},
        {"fit", false, false, {Step::channelFit}},
        {"fit", false, true, {Step::channelFit}},
        {"fav", true, false, {Step::filmFavorite}},
        {"fav", false, true, {Step::channelFavorite}},
        {"audio", true, false, {Step::filmPanel, "audio"}},
        // Only a film session has an audio panel of its own.
        {"audio", false, false, {Step::none}},
        {"cc", true, false, {Step::filmPanel, "subs"}},
        {"cc", false, false, {Step::panel, "subs"}},
        {"cc", false, true, {Step::panel, "subs"}},
        // A film's list wins over a catch-up session's; without either the list button leaves.
        {"list", true, true, {Step::filmPanel, "list"}},
        {"list", false, true, {Step::archivePanel}},
        {"list", false, false, {Step::closeFullscreen}},
        {"recent", false, false, {Step::recentPanel}},
        {"recent", true, false, {Step::recentPanel}},
        {"full", true, false, {Step::toggleFullscreen}},
        {"full", false, true, {Step::toggleFullscreen}},
        {"", false, false, {Step::none}},
        {"FIT", false, false, {Step::none}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OverlayCommands::command(c.id, c.film, c.archive), c.expected)
            << c.id << " film=" << c.film << " archive=" << c.archive;
}

TEST(OverlayCommandsTest, PanelClicksGoToTheOpenPanel) {
    struct Case {
        const char* panel;
        bool filmPanel;
        int64_t arg;
        const char* rowId;
        Pick expected;
    };
    const Case cases[] = {
        // A film session's panel takes every click, whatever the overlay's own panel says.
        {"", true, -1, "f1", {PickStep::filmRow, true}},
        {"audio", true, 3, "a3", {PickStep::filmRow, true}},
        // Track panels hand the argument on even when it is negative: the switch-off entry.
        {"audio", false, 2, "a2", {PickStep::audioTrack, true}},
        {"subs", false, -1, "s-1", {PickStep::subtitle, true}},
        {"subs", false, 0, "s0", {PickStep::subtitle, true}},
        {"archive", false, 0, "e1709323200", {PickStep::archiveRow, true}},
        {"archive", false, -1, "e0", {PickStep::none, true}},
        {"recent", false, 4, "r4", {PickStep::recentRow, true}},
        {"recent", false, -1, "r", {PickStep::none, true}},
        {"", false, 1, "x", {PickStep::none, true}},
        // The subtitle panel's rule row keeps the panel open.
        {"subs", false, -1, "s-rule", {PickStep::subtitle, false}},
        {"", false, -1, "s-rule", {PickStep::none, false}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OverlayCommands::pick(c.panel, c.filmPanel, c.arg, c.rowId), c.expected)
            << c.panel << " film=" << c.filmPanel << " arg=" << c.arg << " row=" << c.rowId;
}

} // namespace
} // namespace ondrel
