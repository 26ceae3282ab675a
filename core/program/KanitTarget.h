#pragma once

#include "core/records/Channel.h"
#include "core/records/EpgEvent.h"
#include "core/records/FavList.h"
#include "core/vod/VodSort.h"

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace ondrel {

// What the self-test run's steps read and call of the application: the model, its live
// session, the player and the window. Main thread only.
class KanitTarget {
public:
    // The live session as the trace lines show it.
    struct Session {
        bool archive = false; // catch-up mode
        Channel channel{};
        // The channel names of the previous and next zap neighbour.
        std::optional<std::pair<std::string, std::string>> neighbours{};
        std::optional<double> seekTarget{};
        double position = 0;              // the engine's, in seconds
        std::optional<double> duration{}; // the engine's, in seconds
        std::optional<EpgEvent> archiveEvent{};
        bool archiveLoading = false;
        std::optional<std::string> archiveError{};
        size_t recentRows = 0;
    };
    // What the player reports at the end of the run.
    struct PlayerFacts {
        std::string state = "idle";
        int64_t timeMs = -1;
        bool videoOut = false;
        int width = 0;
        int height = 0;
        int audioTracks = 0;
        int outputVolume = -1; // -1: no audio output
    };
    // A synthetic wheel turn handed to the program's event handling.
    struct WheelTurn {
        double dy = 0; // the event's vertical delta, in lines
        bool inverted = false;
        int volumeBefore = 0;
        int volumeAfter = 0;
    };

    virtual ~KanitTarget() = default;

    // The model's lists and selection.
    virtual const std::vector<Channel>& channels() const = 0;
    virtual const std::vector<std::string>& groups() const = 0;
    virtual std::optional<std::string> group() const = 0;
    virtual void setGroup(const std::string& key) = 0;
    virtual void showGroupRows() = 0;
    virtual void setLiveSort(VodSort sort) = 0;
    virtual std::vector<std::string> visibleNames() = 0;
    virtual std::vector<std::string> shownGroupIds() = 0;
    virtual void setCountryOn(bool on) = 0;
    virtual void pickCountry(const std::string& key) = 0;
    virtual void refreshCountryIndex() = 0;
    virtual void startMove(const std::string& key) = 0;
    virtual void dropMoveFirst() = 0;

    // Favourites.
    virtual void setMultiFavLists(bool on) = 0;
    virtual bool multiFavLists() const = 0;
    virtual void loadFavs() = 0;
    virtual std::vector<FavList> pickerLists() = 0;
    virtual void createFavList(const std::string& name) = 0;
    virtual const std::vector<FavList>& favLists() const = 0;
    virtual const std::map<int64_t, int64_t>& favCounts() const = 0;
    virtual const std::map<std::string, std::set<int64_t>>& favMem() const = 0;
    virtual void toggle(const Channel& channel, const FavList& list) = 0;
    virtual std::string favLabel(const std::string& key) const = 0;
    // A user text by key, in the interface language.
    virtual std::string text(const std::string& key) const = 0;

    // Playback.
    virtual std::optional<Channel> playing() const = 0;
    virtual const std::vector<EpgEvent>& programs() const = 0;
    virtual bool archivePlayable(const EpgEvent& event, const Channel& channel, int64_t nowSec) const = 0;
    virtual void play(const Channel& channel) = 0;
    virtual void zap(int step) = 0;
    virtual void playCatchUp(const Channel& channel, const EpgEvent& event) = 0;
    virtual bool fullscreen() const = 0;
    virtual void setFullscreen(bool on) = 0;
    virtual void closeFullscreen() = 0;
    virtual std::optional<Session> session() const = 0;
    virtual void archiveNudge(double seconds) = 0;
    // The film session ends, then the live session.
    virtual void endSessions() = 0;

    // The window, the on-screen display and the player.
    virtual void setGuideOpen(bool open) = 0;
    virtual void pokeOsd() = 0;
    virtual void requestPanel(const std::string& name) = 0;
    // None when no event could be made.
    virtual std::optional<WheelTurn> turnWheel(int32_t lines) = 0;
    virtual PlayerFacts player() const = 0;
    virtual void stopPlayer() = 0;
    // Writes a picture of the largest visible window to the path; a failure writes nothing.
    virtual void savePicture(const std::string& path) = 0;
    virtual int64_t nowSec() const = 0;
    // The application's normal quit.
    virtual void quit() = 0;
};

} // namespace ondrel
