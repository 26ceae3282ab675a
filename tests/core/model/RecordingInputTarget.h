/*
 * Stands in for the window and player behind InputTarget. The queries answer from a state the test
 * fills in, and each command appends one line to calls, so a test can compare both which commands
 * came and in what order. Only closeGuide() and setVolume() also change the state; after any other
 * command the queries answer as before.
 */
#pragma once

#include "core/model/window/InputTarget.h"

#include <functional>
#include <string>
#include <vector>

namespace ondrel::test {

// An input target whose state a test sets and whose calls it reads back as text; the player's
// volume follows setVolume() the way the player keeps it (0...200).
class RecordingInputTarget final : public InputTarget {
public:
    // The defaults describe live playback in the preview with nothing open, so a test sets only
    // what differs.
    struct State {
        bool modal = false;
        bool fullscreen = false;
        bool guideOpen = false;
        bool pinPrompt = false;
        bool panelOpen = false;
        bool catchUp = false;
        bool film = false;
        bool live = true;
        int volume = 50;
        bool systemFullScreen = false;
    };

    State state;
    std::vector<std::string> calls;
    // When set, asked instead of state.modal.
    std::function<bool()> modalCheck;

    // An empty std::function counts as false, which selects the plain flag. A function lets the
    // answer change between two calls.
    bool modalOpen() const override { return modalCheck ? modalCheck() : state.modal; }
    bool fullscreen() const override { return state.fullscreen; }
    bool guideOpen() const override { return state.guideOpen; }
    bool pinPromptPending() const override { return state.pinPrompt; }
    bool panelOpen() const override { return state.panelOpen; }
    bool catchUpPlaying() const override { return state.catchUp; }
    bool filmPlaying() const override { return state.film; }
    bool playerLive() const override { return state.live; }
    int playerVolume() const override { return state.volume; }
    bool windowInSystemFullScreen() const override { return state.systemFullScreen; }

    // Clears the flag, so a guideOpen() query after it sees the guide closed.
    void closeGuide() override {
        state.guideOpen = false;
        calls.push_back("closeGuide");
    }
    void pokeOsd() override { calls.push_back("poke"); }
    void showVolume(int volume) override { calls.push_back("showVolume(" + std::to_string(volume) + ")"); }
    void togglePause() override { calls.push_back("togglePause"); }
    void toggleMute() override { calls.push_back("toggleMute"); }
    void skip(int seconds) override { calls.push_back("skip(" + signedText(seconds) + ")"); }
    // The state keeps the clamped value while the log keeps the requested one: setVolume(250)
    // leaves 200 in the state and logs "setVolume(250)".
    void setVolume(int volume) override {
        state.volume = volume < 0 ? 0 : volume > 200 ? 200 : volume;
        calls.push_back("setVolume(" + std::to_string(volume) + ")");
    }
    void zap(int step) override { calls.push_back("zap(" + signedText(step) + ")"); }
    void closeFullscreen() override { calls.push_back("closeFullscreen"); }
    // The cast drops the fraction, so a nudge of 0.5 is logged as "archiveNudge(0)".
    void archiveNudge(double seconds) override {
        calls.push_back("archiveNudge(" + signedText(static_cast<int>(seconds)) + ")");
    }
    void archiveTogglePause() override { calls.push_back("archiveTogglePause"); }
    void filmNudge(double seconds) override {
        calls.push_back("filmNudge(" + signedText(static_cast<int>(seconds)) + ")");
    }
    void filmTogglePause() override { calls.push_back("filmTogglePause"); }
    void toggleWindowFullscreen() override { calls.push_back("toggleWindowFullscreen"); }

private:
    // Puts a plus before positive values only: 10 gives "+10", 0 gives "0" and -10 gives "-10".
    static std::string signedText(int value) { return (value > 0 ? "+" : "") + std::to_string(value); }
};

} // namespace ondrel::test
