#pragma once

#include "core/base/TimerSource.h"
#include "core/engine/MediaTrack.h"
#include "core/session/player/Published.h"
#include "core/session/vod/BookmarkWriter.h"
#include "core/vod/CatalogItem.h"
#include "core/vod/LangPrefStore.h"
#include "core/vod/SeriesDetail.h"
#include "core/vod/VodLang.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ondrel {

class CatalogStore;
class Clock;
class Engine;
class MainQueue;
class Preferences;

// The playback session of one film or of one episode of a series over the player's engine: it
// opens the stream, resumes at the stored position, reopens failed opens and long stalls with
// growing waits, saves the position as a bookmark, moves on to the next episode of a season,
// mirrors the tracks with the remembered languages and publishes what the player overlay
// shows. Its half-second tick polls the engine; nothing is pushed to it. Main thread only.
class VodSession : public std::enable_shared_from_this<VodSession> {
public:
    using PanelFilms = std::function<std::vector<CatalogItem>()>;
    // Creates the session on the player's engine; startSec is the
    // start position in seconds and panelFilms supplies the films of the player's list panel.
    // Nothing plays before start().
    using Maker = std::function<std::shared_ptr<VodSession>(
        CatalogStore& store, const CatalogItem& item, const std::optional<EpisodeRef>& episode,
        const std::optional<SeriesDetail>& detail, double startSec, PanelFilms panelFilms)>;

    // The side panels of the player, in this order.
    enum class Panel { list, audio, subs };

    // What the system's media controls are offered every two seconds.
    struct NowPlaying {
        std::string title;
        std::optional<std::string> subtitle;
        double position = 0;
        std::optional<double> duration;
        bool paused = false;
    };

    // What the session uses of the program around it.
    struct Services {
        Preferences& prefs;
        const Clock& clock;
        TimerSource& timers;
        MainQueue& main;
        // Runs work off the main thread (the favourite reads and writes, the bookmarks, the
        // recently watched mark of a film picked in the player).
        std::function<void(std::function<void()>)> background;
        // Holds (true) or releases (false) the display awake for an owner.
        std::function<void(const void* owner, bool hold)> keepAwake{};
        // The text of a key in the interface language, and that language's code; the
        // process's lookup by default.
        std::function<std::string(std::string_view)> text{};
        std::function<std::string()> language{};
        // The system's media controls: registration (with the next-episode command of a
        // series), updates and the end; nothing by default.
        std::function<void(std::function<void()> next)> mediaBegin{};
        std::function<void(const NowPlaying&)> mediaUpdate{};
        std::function<void()> mediaEnd{};
    };

    static constexpr const char* kPlayErrorKey = "I18n.playError";
    static constexpr std::chrono::milliseconds kTickInterval{500};
    static constexpr std::chrono::milliseconds kHideDelay{10000};
    static constexpr std::chrono::milliseconds kSeekDebounce{500};
    static constexpr int64_t kBookmarkEveryMs = 15000;
    static constexpr int64_t kStallSampleMs = 2000;
    static constexpr int kStallTicks = 3;
    // Opens without a first picture before the error text stays.
    static constexpr int kFinalRetry = 7;

    // The session keeps the engine as long as it lives; no other session drives it meanwhile.
    static std::shared_ptr<VodSession> make(std::shared_ptr<Engine> engine, CatalogStore& store,
                                            const CatalogItem& item, const std::optional<EpisodeRef>& episode,
                                            const std::optional<SeriesDetail>& detail, double startSec,
                                            PanelFilms panelFilms, Services services);
    VodSession(std::shared_ptr<Engine> engine, CatalogStore& store, const CatalogItem& item,
               const std::optional<EpisodeRef>& episode, const std::optional<SeriesDetail>& detail,
               double startSec, PanelFilms panelFilms, Services services);
    virtual ~VodSession();
    VodSession(const VodSession&) = delete;
    VodSession& operator=(const VodSession&) = delete;

    // The model drives a session through these four; its tests record them.
    // Opens the item at the start position, starts the half-second tick and the system media
    // controls; whoever asks for the play marks it recently watched. Called once, on a session
    // owned by a shared pointer.
    virtual void start();
    // Stops the tick and pending tasks, saves the resume point unless the item was watched to
    // the end, stops the engine and releases the display-sleep claim.
    virtual void end();
    // Runs `done` on the main thread once the catalog writes handed over so far (the bookmark
    // of end() among them) have landed; the session need not live that long.
    void afterWrites(std::function<void()> done);
    // A relative seek, kept within 0 and the duration, sent 0.5 s after the last call.
    virtual void nudge(double seconds);
    virtual void togglePause();

    // Playback (VodSession.cpp).
    void openCurrent(double at);
    void tick();
    void onError(std::optional<int> httpCode, int64_t nowMs);
    void saveBookmark();
    void armHide();
    // Shows the controls unless locked, to hide again 10 s after the first picture; or hides
    // them at once.
    void showDisplay();
    void hideDisplay();
    void pushSystemMedia();
    bool isSeries() const { return episode().has_value(); }

    // Episodes and films (VodEpisodes.cpp).
    void onEnded();
    // Moves by an offset in the series' episodes, across seasons.
    void step(int delta);
    void playEpisode(const EpisodeRef& ep);
    void playFilm(const CatalogItem& film);
    // The playing episode's place among all episodes of the detail; none for a film, without a
    // detail or when the episode is not listed.
    std::optional<size_t> index() const;
    // The series' display title while an episode plays, else empty.
    std::string subtitleText() const;

    // Tracks, languages and chips (VodTracks.cpp).
    void syncTracks();
    void applyLangPrefs();
    void apply(const VodLang::SubChoice& choice);
    void chooseAudio(const MediaTrack& track);
    // None: subtitles off.
    void chooseSub(const std::optional<MediaTrack>& track);
    std::optional<MediaTrack> activeAudio() const;
    std::string currentSubToken() const;
    bool ruleOn() const;
    std::string langKey() const;
    std::string audioLabel(const MediaTrack& track, size_t index) const;
    std::string subLabel(const MediaTrack& track, size_t index) const;
    static std::string audioSubLabel(const MediaTrack& track);
    // The language's name in the interface language, first letter upper-cased.
    std::optional<std::string> langName(const std::optional<std::string>& lang) const;
    // The resolution, video codec and audio codec chips of two stream descriptions.
    static std::vector<std::string> chipsFor(const std::string& video, const std::string& audio,
                                             bool settled);

    // Commands, toasts and favourites (VodCommands.cpp).
    // Seeks at once to a fraction (held within 0 and 1) of the duration, dropping a pending
    // relative seek.
    void scrub(double fraction);
    void cycleFit();
    void setFit(int mode, std::optional<int> toastMs);
    void say(const std::string& text, int ms);
    void openPanel(Panel panel);
    void toggleFavorite();
    void refreshFav();
    std::function<void()> onFavoritesChanged = [] {};

    Engine& engine() const { return *engine_; }
    CatalogStore& store;
    const std::optional<SeriesDetail> detail;
    const PanelFilms panelFilms;
    LangPrefStore& prefs() { return langStore_; }

    // The film, or the series whose episode plays; playFilm replaces it.
    Published<CatalogItem> item;
    Published<std::optional<EpisodeRef>> episode;
    Published<bool> osdVisible{true};
    Published<bool> loading{true};
    Published<std::optional<std::string>> errorText;
    Published<bool> paused{false};
    Published<double> position{0};
    Published<double> duration{0};
    Published<std::optional<double>> seekTarget;
    Published<bool> wantsExit{false};
    Published<int> retries{0};
    Published<int> debugOpens{0};
    Published<std::optional<Panel>> panel;
    Published<std::vector<MediaTrack>> audioTracks;
    Published<std::vector<MediaTrack>> subTracks;
    Published<int> audioSel{-1};
    Published<int> subSel{-1};
    Published<std::optional<std::string>> toast;
    Published<std::vector<std::string>> techChips;
    // Nothing locks a film session; the overlay reads them like the live session's.
    Published<bool> locked{false};
    Published<bool> lockBadge{false};
    Published<int> fit;
    Published<bool> favOn{false};

    // Read by the tests.
    std::optional<double> pendingResume() const { return pendingResume_; }
    double lastGood() const { return lastGood_; }
    int64_t reopenAt() const { return reopenAt_; }
    bool everPlayed() const { return everPlayed_; }
    bool finished() const { return finished_; }
    bool stopped() const { return stopped_; }
    bool langApplied() const { return langApplied_; }
    // The running time the details give, in seconds; judged against when the engine gives none.
    std::optional<double> detailsLength() const;

private:
    int64_t now() const;
    std::string text(std::string_view key) const;
    std::string streamName() const;
    std::string contentKey() const;
    void applyFit();
    std::vector<LangTrack> langTracks(const std::vector<MediaTrack>& tracks) const;
    void selectAudio(int id);
    void selectSub(int id);
    // Reads the film's running time from its cached details, off the main thread.
    void readFilmLength();
    template <class F>
    std::function<void()> weakly(F work);

    const std::shared_ptr<Engine> engine_;
    Services services_;
    PreferencesLangStore langStore_;
    BookmarkWriter bookmarks_;

    std::unique_ptr<TimerSource::Handle> ticker_;
    std::unique_ptr<TimerSource::Handle> hideTask_;
    std::unique_ptr<TimerSource::Handle> seekCommit_;
    std::unique_ptr<TimerSource::Handle> toastTask_;
    std::optional<double> pendingResume_;
    int64_t seenErr_ = 0;
    double lastGood_ = 0;
    int64_t lastSaveMs_ = 0;
    int64_t reopenAt_ = 0;
    bool everPlayed_ = false;
    int stall_ = 0;
    int64_t lastStallTick_ = 0;
    bool stopped_ = true;
    bool finished_ = false;
    bool langApplied_ = false;
    int smCount_ = 0;
    int favGen_ = 0;
    // The film's running time from its details, and the film it was read for.
    std::optional<double> filmLength_;
    std::string filmLengthOf_;
};

// Work that runs only while the session still exists; it does not keep the session alive.
template <class F>
std::function<void()> VodSession::weakly(F work) {
    return [weak = weak_from_this(), work = std::move(work)]() mutable {
        if (const std::shared_ptr<VodSession> self = weak.lock()) work(*self);
    };
}

} // namespace ondrel
