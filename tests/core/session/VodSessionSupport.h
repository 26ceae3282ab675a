/*
 * Puts film and episode sessions on the live tests' fixture, so that a scripted engine, a test
 * clock and hand-run queues stand in for real playback. A test builds catalog data with film,
 * series and episodeOf, passes it to makeVod and starts the session itself. It then scripts engine
 * readings through next or plays and checks the outcome through seeks and the session's getters.
 * The sessions share the fixture's engine, store, preferences and timers, so one test can run
 * several over the same state.
 */
#pragma once

#include "core/session/vod/VodSession.h"
#include "tests/core/session/LiveSessionSupport.h"

#include <memory>
#include <string>
#include <vector>

namespace ondrel::test {

// A film or episode session over the scripted engine, with the live sessions' catalog,
// preferences, clock, timers and queues.
class VodSessionTest : public LiveSessionTest {
protected:
    // The live services are a local copy here, so their two members can be moved out. Texts come
    // back as their key in angle brackets, which lets a test see which key was chosen.
    VodSession::Services vodServices() {
        // The background queue and the display hold are the live sessions'.
        LiveSession::Services live = services();
        return VodSession::Services{
            .prefs = *prefs,
            .clock = clock,
            .timers = timers,
            .main = main,
            .background = std::move(live.background),
            .keepAwake = std::move(live.keepAwake),
            .text = [](std::string_view key) -> std::string {
                // This text needs its placeholder, so that tests can read the error code the
                // session fills in.
                if (key == VodSession::kPlayErrorKey) return "Error (%s)";
                return "<" + std::string(key) + ">";
            },
            .language = [this] { return uiLanguage; },
        };
    }

    CatalogItem film(const std::string& sourceId, std::optional<std::string> url = std::nullopt) const {
        CatalogItem item;
        // Playlist id, kind and source id make up the key under which resume points are stored, so
        // two calls with one source id mean the same film.
        item.id = std::to_string(*playlist.id) + ":vod:" + sourceId;
        item.kind = CatalogKind::vod;
        item.playlistId = *playlist.id;
        item.name = "Der Film " + sourceId;
        item.category = "Action";
        item.streamUrl = url ? *url : "http://127.0.0.1:9/movie/u/p/" + sourceId + ".mp4";
        return item;
    }

    CatalogItem series() const {
        CatalogItem item;
        item.id = std::to_string(*playlist.id) + ":series:5";
        item.kind = CatalogKind::series;
        item.playlistId = *playlist.id;
        item.name = "Dark";
        return item;
    }

    static EpisodeRef episodeOf(int64_t season, int64_t number) {
        // Season and number are joined without a separator: season 2 episode 1 gives ep21. Keep
        // both to one digit, since 1 and 23 would give the same id as 12 and 3.
        const std::string id = "ep" + std::to_string(season) + std::to_string(number);
        return EpisodeRef{.id = id,
                          .season = season,
                          .episode = number,
                          .title = "Episode " + std::to_string(number),
                          .streamUrl = "http://127.0.0.1:9/series/u/p/" + id + ".mkv"};
    }

    // Season 1 with episodes 1 to 3, season 2 with episodes 1 and 2.
    static SeriesDetail twoSeasons() {
        SeriesDetail d;
        d.seriesId = "5";
        d.seasons.push_back(
            SeasonRef{.number = 1, .episodes = {episodeOf(1, 1), episodeOf(1, 2), episodeOf(1, 3)}});
        d.seasons.push_back(SeasonRef{.number = 2, .episodes = {episodeOf(2, 1), episodeOf(2, 2)}});
        return d;
    }

    std::shared_ptr<VodSession> makeVod(const CatalogItem& item,
                                        std::optional<EpisodeRef> episode = std::nullopt,
                                        std::optional<SeriesDetail> detail = std::nullopt,
                                        double startSec = 0, VodSession::PanelFilms films = {}) {
        // The fixture owns the engine; the session only borrows it.
        std::shared_ptr<Engine> borrowed(std::shared_ptr<Engine>{}, &engine);
        return VodSession::make(borrowed, *store, item, episode, detail, startSec, std::move(films),
                                vodServices());
    }

    // The engine's next tick gives the step.
    void next(ScriptedEngine::Step step) { engine.atTick(engine.ticks() + 1, std::move(step)); }

    // The stream shows its first picture and plays at the position.
    void plays(double at, double length = 3600) {
        next({.state = PlaybackState::playing(),
              .position = at,
              .duration = length,
              .seekable = true,
              .firstFrame = true});
        // The step is only queued until time moves, so this half second is what brings it to the
        // session.
        halfSecond();
    }

    // Keeps the order of the calls and any repeats, so a test can also prove that a seek was sent
    // once.
    std::vector<std::string> seeks() const {
        std::vector<std::string> out;
        for (const std::string& call : engine.callTexts())
            if (call.starts_with("seek ")) out.push_back(call);
        return out;
    }

    // Read anew on each request for the language, so a test may change it while a session runs.
    std::string uiLanguage = "en";
};

} // namespace ondrel::test
