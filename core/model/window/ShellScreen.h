#pragma once

#include "core/model/window/AppPhase.h"

#include <string_view>

namespace ondrel {

// Which screen the main window shows for the list gate and the screen phase.
struct ShellScreen {
    enum class Kind {
        gate,    // the device's ID and key while the panel has no playlist for it
        loading, // with the playlist's name in phase loading, else the icon alone
        failure, // the failure text with retry and settings
        black,   // the full-window player covers the window
        tabs,    // the rail and the selected tab
    };

    Kind kind = Kind::gate;
    bool loadingText = false;

    // A failed start wins over the gate: it is never shown as an endless wait for the panel.
    static ShellScreen choose(ListGate gate, const AppPhase& phase, bool fullscreen);
    // "gate", "loading", "failure", "black", "tabs".
    static std::string_view name(Kind kind);
    // The video layer exists only over the ready screens.
    static bool videoLayer(ListGate gate, const AppPhase& phase) {
        return gate == ListGate::open && phase.kind == AppPhase::Kind::ready;
    }

    friend bool operator==(const ShellScreen&, const ShellScreen&) = default;
};

// The gate card's icon and texts for a gate value that shows it.
struct GateCard {
    std::string_view icon;
    std::string_view titleKey;
    std::string_view messageKey;

    static GateCard of(ListGate gate);
};

} // namespace ondrel
