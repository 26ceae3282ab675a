#pragma once

#include <string>

// What the middle of the full-window player shows, and the sizes of the overlay that depend on
// the canvas (design units).
namespace ondrel::CentreStatus {

enum class Case {
    film,    // the film session's own loading, error and notice
    archive, // the catch-up session's own loading and error
    cards,   // the live status cards
    loading, // the generic loading icon
    error,   // the generic error text
    none,
};

struct Input {
    bool film = false;
    bool archive = false;
    bool playerLive = false;
    bool liveSession = false;
    bool opening = false; // the player opens or buffers
    bool failed = false;  // the player's state is error
};

// The first case that applies, in the order of the enumeration.
Case of(const Input& in);
// "film", "archive", "cards", "loading", "error", "none".
const char* name(Case c);
// The generic error text's key: the no-answer title while the player plays live, else the
// play-error format (filled with an em dash).
std::string errorKey(bool playerLive);

// The top of the zap arrows: 110 + (h − 272 − 110 − 120) / 2, truncated, at least 110.
int zapInset(int h);
// The side panel's width: min(w / 2, 760), integer division.
int panelWidth(int w);

} // namespace ondrel::CentreStatus
