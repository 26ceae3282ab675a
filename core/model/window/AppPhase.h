#pragma once

#include <string>

namespace ondrel {

// The screen phase of the main window.
struct AppPhase {
    enum class Kind { loading, failed, starting, needSource, ready };

    Kind kind = Kind::starting;
    std::string text{}; // loading: the playlist's name; failed: the text shown

    static AppPhase loading(std::string name) { return {Kind::loading, std::move(name)}; }
    static AppPhase failed(std::string text) { return {Kind::failed, std::move(text)}; }
    static AppPhase starting() { return {}; }
    static AppPhase needSource() { return {Kind::needSource, {}}; }
    static AppPhase ready() { return {Kind::ready, {}}; }

    // "loading", "failed", "starting", "needSource", "ready".
    static const char* name(Kind kind);

    friend bool operator==(const AppPhase&, const AppPhase&) = default;
};

// Whether playlists can be opened.
enum class ListGate {
    open,     // the screens of the phase are shown
    checking, // the web panel has not answered this device yet
    noList,   // the device has no playlist
    noPanel,  // no web-panel address is configured, so there is no one to ask
};

// "open", "checking", "noList", "noPanel".
const char* name(ListGate gate);

} // namespace ondrel
