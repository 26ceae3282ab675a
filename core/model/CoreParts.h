#pragma once

namespace ondrel {

class AppCore;
struct Channel;

// What AppCore reaches beyond its own state: the playback, the guide, the favourites and the
// player, which live in the parts made around it. Each call does nothing unless overridden;
// the guide sync is AppCore's own unless overridden.
class CoreParts {
public:
    virtual ~CoreParts() = default;

    virtual void play(const Channel& /*channel*/) {}
    // Ends the sessions and stops the player.
    virtual void stopPlayback() {}
    virtual void syncEpg(AppCore& core);
    virtual void refreshNow() {}
    virtual void loadFavs() {}
    // The playing channel's programmes.
    virtual void loadPrograms() {}
    // Whether a film or episode session exists.
    virtual bool vodActive() const { return false; }
    // Ends the live session.
    virtual void endLive() {}
    virtual void stopPlayer() {}
};

} // namespace ondrel
