/*
 * Reduces gate, phase and full-window state to the one screen to show, and gives the gate card its
 * icon and text keys. The checks run in order of priority: failure, then the gate, then the phase,
 * and fullscreen counts only once the phase is ready.
 */
#include "core/model/window/ShellScreen.h"

namespace ondrel {

ShellScreen ShellScreen::choose(ListGate gate, const AppPhase& phase, bool fullscreen) {
    using P = AppPhase::Kind;
    if (phase.kind == P::failed) return {Kind::failure, false};
    if (gate != ListGate::open) return {Kind::gate, false};
    switch (phase.kind) {
    case P::loading:
        return {Kind::loading, true};
    case P::starting:
    case P::needSource:
        return {Kind::loading, false};
    // Already answered above the gate check; kept so that the switch names every phase it handles.
    case P::failed:
        return {Kind::failure, false};
    case P::ready:
        return {fullscreen ? Kind::black : Kind::tabs, false};
    }
    return {Kind::loading, false};
}

std::string_view ShellScreen::name(Kind kind) {
    switch (kind) {
    case Kind::gate:
        return "gate";
    case Kind::loading:
        return "loading";
    case Kind::failure:
        return "failure";
    case Kind::black:
        return "black";
    case Kind::tabs:
        return "tabs";
    }
    return "gate";
}

GateCard GateCard::of(ListGate gate) {
    if (gate == ListGate::noList) return {"od_bilgi", "I18n.noListTitle", "I18n.noListBody"};
    if (gate == ListGate::noPanel) return {"od_bilgi", "I18n.noPanelTitle", "I18n.noPanelBody"};
    // Every other gate value lands here, open included, so callers should ask only when the gate
    // card is shown.
    return {"od_kilit", "ReportMore.busy", "LiveStatus.connecting"};
}

} // namespace ondrel
