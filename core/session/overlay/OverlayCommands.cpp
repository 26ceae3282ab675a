/*
 * Maps button ids and panel row clicks to steps without carrying them out, so the decisions stay
 * free of player and session state. A film session takes precedence over the live and catch-up
 * meanings of the same id. The name functions turn a step into the string the views compare.
 */
#include "core/session/overlay/OverlayCommands.h"

namespace ondrel::OverlayCommands {

Command command(std::string_view id, bool film, bool archive) {
    if (id == "fit") return {film ? Step::filmFit : Step::channelFit};
    if (id == "fav") return {film ? Step::filmFavorite : Step::channelFavorite};
    // Audio has a command only for films; otherwise the default Command with Step::none comes
    // back.
    if (id == "audio") return film ? Command{Step::filmPanel, "audio"} : Command{};
    if (id == "cc") return {film ? Step::filmPanel : Step::panel, "subs"};
    if (id == "list") {
        if (film) return {Step::filmPanel, "list"};
        // For live playback the list button opens no panel but leaves full screen; only a replay
        // has its own programme list.
        return {archive ? Step::archivePanel : Step::closeFullscreen};
    }
    if (id == "recent") return {Step::recentPanel};
    if (id == "full") return {Step::toggleFullscreen};
    return {};
}

Pick pick(std::string_view panel, bool filmPanel, int64_t arg, std::string_view rowId) {
    // Whether the panel closes depends on the row id alone, so it is settled before the step and
    // goes with each result.
    const bool closePanel = rowId != "s-rule";
    if (filmPanel) return {PickStep::filmRow, closePanel};
    if (panel == "audio") return {PickStep::audioTrack, closePanel};
    if (panel == "subs") return {PickStep::subtitle, closePanel};
    // This test must stay below audio and subs: the subtitle switch-off row carries its negative
    // id as arg and would otherwise do nothing.
    if (arg < 0) return {PickStep::none, closePanel};
    if (panel == "archive") return {PickStep::archiveRow, closePanel};
    if (panel == "recent") return {PickStep::recentRow, closePanel};
    return {PickStep::none, closePanel};
}

std::string_view name(Step step) {
    switch (step) {
    case Step::none:
        return "none";
    case Step::filmFit:
        return "filmFit";
    case Step::channelFit:
        return "channelFit";
    case Step::filmFavorite:
        return "filmFavorite";
    case Step::channelFavorite:
        return "channelFavorite";
    case Step::filmPanel:
        return "filmPanel";
    case Step::panel:
        return "panel";
    case Step::archivePanel:
        return "archivePanel";
    case Step::recentPanel:
        return "recentPanel";
    case Step::closeFullscreen:
        return "closeFullscreen";
    case Step::toggleFullscreen:
        return "toggleFullscreen";
    }
    // Reached only for a value outside the enumerators. Without a default label, compilers can
    // warn when a new step has no name here.
    return "none";
}

std::string_view name(PickStep step) {
    switch (step) {
    case PickStep::none:
        return "none";
    case PickStep::filmRow:
        return "filmRow";
    case PickStep::audioTrack:
        return "audioTrack";
    case PickStep::subtitle:
        return "subtitle";
    case PickStep::archiveRow:
        return "archiveRow";
    case PickStep::recentRow:
        return "recentRow";
    }
    return "none";
}

} // namespace ondrel::OverlayCommands
