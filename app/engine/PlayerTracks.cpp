/*
 * Keeps a copy of the controller's track lists and current choices, and tells the views when that
 * copy changes. The controller's signals and the setters all lead to refresh(), the one place that
 * reads the lists and emits changed(). The getters answer from the copy, so they show what the
 * last refresh() saw.
 */
#include "app/engine/PlayerTracks.h"

#include "app/engine/PlayerController.h"

#include <QVariantMap>

namespace ondrel {
namespace {

QVariantList listOf(const std::vector<PlayerController::TrackEntry>& entries) {
    QVariantList out;
    for (const auto& e : entries)
        out.push_back(QVariantMap{{"id", e.id}, {"name", e.name}});
    return out;
}

} // namespace

QObject* PlayerTracks::player() const {
    return player_.data();
}

void PlayerTracks::setPlayer(QObject* player) {
    // An object of another type casts to null and counts as no player.
    auto* controller = qobject_cast<PlayerController*>(player);
    if (controller == player_) return;
    // Without this the old controller's signals would go on triggering refresh() here.
    if (player_) disconnect(player_, nullptr, this, nullptr);
    player_ = controller;
    if (player_) {
        connect(player_, &PlayerController::stateChanged, this, &PlayerTracks::refresh);
        connect(player_, &PlayerController::techChanged, this, &PlayerTracks::refresh);
        connect(player_, &PlayerController::liveChanged, this, &PlayerTracks::refresh);
        connect(player_, &PlayerController::tracksChanged, this, &PlayerTracks::refresh);
    }
    refresh();
}

QVariantList PlayerTracks::subtitleIds() const {
    QVariantList ids;
    for (const QVariant& entry : subs_)
        ids.push_back(entry.toMap().value("id"));
    return ids;
}

void PlayerTracks::setAudio(int id) {
    if (player_) player_->setCurrentAudioTrack(id);
    // The choice is read back from the controller, not taken from the id, so the copy holds what
    // the controller reports.
    refresh();
}

void PlayerTracks::setSub(int id) {
    if (player_) player_->setCurrentSubtitleTrack(id);
    refresh();
}

void PlayerTracks::refresh() {
    QVariantList audio = player_ ? listOf(player_->audioTracks()) : QVariantList();
    QVariantList subs = player_ ? listOf(player_->subTracks()) : QVariantList();
    const int currentAudio = player_ ? player_->currentAudioTrack() : -1;
    const int currentSub = player_ ? player_->currentSubtitleTrack() : -1;
    // Several signals can arrive for one change; comparing first keeps the views from redrawing
    // for equal lists.
    if (audio == audio_ && subs == subs_ && currentAudio == currentAudio_ && currentSub == currentSub_)
        return;
    audio_ = std::move(audio);
    subs_ = std::move(subs);
    currentAudio_ = currentAudio;
    currentSub_ = currentSub;
    emit changed();
}

} // namespace ondrel
