/*
 * Decides whether an input event belongs to the player or goes on to the views, and carries out
 * the player's actions through the target. The checks run in a fixed order: full screen, dialogs,
 * the kind of event, then the key. Playback from the archive or of a film claims a few keys before
 * the general ones apply. Wheel turns add up in a remainder kept between events.
 */
#include "core/model/window/InputRules.h"

#include "core/model/window/InputTarget.h"

#include <algorithm>
#include <cmath>

namespace ondrel {

InputRules::Outcome InputRules::handle(const InputEvent& event, InputTarget* target) {
    if (!target) return Outcome::continues;
    InputTarget& t = *target;
    const bool keyDown = event.kind == InputEvent::Kind::keyDown;

    // Outside full screen a single case is taken: Escape with the guide open and no dialog over it
    // closes the guide.
    if (!t.fullscreen()) {
        if (!keyDown || event.key != PlayerKey::escape || !t.guideOpen()) return Outcome::continues;
        if (t.modalOpen()) return Outcome::continues;
        t.closeGuide();
        return Outcome::consumed;
    }
    // A dialog over the player (PIN, name, update offer) gets its keys, and the player nothing.
    if (t.modalOpen()) return Outcome::continues;

    switch (event.kind) {
    case InputEvent::Kind::mouseMoved:
        t.pokeOsd();
        return Outcome::continues;
    case InputEvent::Kind::wheel:
        // With a panel open the wheel is left to the views, and the kept remainder does not
        // change.
        if (t.panelOpen()) return Outcome::continues;
        volumeWheel(event, t);
        return Outcome::consumed;
    case InputEvent::Kind::keyDown:
        break;
    }
    // The menu handles its own shortcuts.
    if (event.command) return Outcome::continues;
    // This has to come before the display is revealed, so that typing a PIN does not bring it up.
    if (t.pinPromptPending()) return Outcome::continues;
    // Every remaining key reveals the display, also one that then goes on to the views.
    t.pokeOsd();
    if (!event.key) return Outcome::continues;
    return key(*event.key, t);
}

// Catch-up is asked first, then film; both take only left, right and space. Other keys fall
// through to the general switch, so Escape or mute works the same in each case.
InputRules::Outcome InputRules::key(PlayerKey key, InputTarget& t) {
    if (t.catchUpPlaying()) {
        switch (key) {
        case PlayerKey::right:
            t.archiveNudge(+10);
            return Outcome::consumed;
        case PlayerKey::left:
            t.archiveNudge(-10);
            return Outcome::consumed;
        case PlayerKey::space:
            t.archiveTogglePause();
            return Outcome::consumed;
        default:
            break;
        }
    }
    if (t.filmPlaying()) {
        switch (key) {
        case PlayerKey::right:
            t.filmNudge(+10);
            return Outcome::consumed;
        case PlayerKey::left:
            t.filmNudge(-10);
            return Outcome::consumed;
        case PlayerKey::space:
            t.filmTogglePause();
            return Outcome::consumed;
        default:
            break;
        }
    }
    switch (key) {
    case PlayerKey::f:
        t.toggleWindowFullscreen();
        break;
    case PlayerKey::m:
        t.toggleMute();
        break;
    case PlayerKey::space:
        t.togglePause();
        break;
    case PlayerKey::escape:
        // Inside the system full screen Escape leaves that first; the player stays.
        if (t.windowInSystemFullScreen()) {
            t.toggleWindowFullscreen();
        } else {
            t.closeFullscreen();
        }
        break;
    case PlayerKey::left:
        t.skip(-10);
        break;
    case PlayerKey::right:
        t.skip(+10);
        break;
    // On a live channel down and up change the channel by +1 and -1; otherwise they change the
    // volume by 10.
    case PlayerKey::down:
        if (t.playerLive()) {
            t.zap(+1);
        } else {
            t.setVolume(t.playerVolume() - 10);
        }
        break;
    case PlayerKey::up:
        if (t.playerLive()) {
            t.zap(-1);
        } else {
            t.setVolume(t.playerVolume() + 10);
        }
        break;
    }
    return Outcome::consumed;
}

// Only whole steps reach the volume; the fraction waits for the next event. Two precise turns of 3
// pixels add 0.75 each: the first changes nothing, the second reaches 1.5, gives one step and
// leaves 0.5. One line on a plain wheel gives two steps.
void InputRules::volumeWheel(const InputEvent& event, InputTarget& t) {
    // A delta that is not finite counts as 0, since it would otherwise stay in the running sum and
    // spoil every later turn.
    double delta = std::isfinite(event.delta) ? event.delta : 0;
    if (event.inverted) delta = -delta;
    wheel_ += delta * (event.precise ? 0.25 : 2.0);
    // Rounding toward zero treats both directions alike: -1.5 gives -1 and keeps -0.5.
    const double steps = std::trunc(wheel_);
    if (steps == 0) return;
    wheel_ -= steps;
    // In doubles until kept within 0...100, so a huge turn cannot overflow an int.
    const int volume = static_cast<int>(std::clamp(t.playerVolume() + steps, 0.0, 100.0));
    t.setVolume(volume);
    t.showVolume(volume);
}

} // namespace ondrel
