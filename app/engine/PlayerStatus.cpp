/*
 * Derives simple values for the views from a PlayerController. No value is stored here: the
 * getters ask the controller on each read, and the constructor only passes its change signals on.
 * The guarded pointer turns null when the controller is destroyed, so the getters and the setter
 * test it first.
 */
#include "app/engine/PlayerStatus.h"

#include "app/engine/PlayerController.h"

namespace ondrel {

using State = PlayerController::State;

PlayerStatus::PlayerStatus(PlayerController* player, QObject* parent)
    : QObject(parent)
    , player_(player) {
    if (!player) return;
    // Opening and failed both derive from the state, so one stateChanged announces both, even when
    // neither value changed.
    connect(player, &PlayerController::stateChanged, this, &PlayerStatus::openingChanged);
    connect(player, &PlayerController::stateChanged, this, &PlayerStatus::failedChanged);
    connect(player, &PlayerController::liveChanged, this, &PlayerStatus::playingLiveChanged);
    connect(player, &PlayerController::fitChanged, this, &PlayerStatus::fitChanged);
}

bool PlayerStatus::opening() const {
    return player_ && (player_->state() == State::opening || player_->state() == State::buffering);
}

bool PlayerStatus::failed() const {
    return player_ && player_->state() == State::error;
}

bool PlayerStatus::playingLive() const {
    return player_ && player_->live();
}

int PlayerStatus::fit() const {
    return player_ ? player_->fit() : 0;
}

void PlayerStatus::setFit(int mode) {
    if (player_) player_->setFit(mode);
}

} // namespace ondrel
