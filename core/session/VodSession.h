#pragma once

#include "core/session/Published.h"
#include "core/vod/CatalogItem.h"
#include "core/vod/SeriesDetail.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace ondrel {

class CatalogStore;

// The playback session of one film or of one episode of a series, as the application model
// drives it. The session itself is built on this; the model makes it through a Maker, starts
// it and ends it. Main thread only.
class VodSession {
public:
    using PanelFilms = std::function<std::vector<CatalogItem>()>;
    // Creates the session on a new engine over the shared player controller; startSec is the
    // start position in seconds and panelFilms supplies the films of the player's list panel.
    // Nothing plays before start().
    using Maker = std::function<std::shared_ptr<VodSession>(
        CatalogStore& store, const CatalogItem& item, const std::optional<EpisodeRef>& episode,
        const std::optional<SeriesDetail>& detail, double startSec, PanelFilms panelFilms)>;

    virtual ~VodSession();
    VodSession(const VodSession&) = delete;
    VodSession& operator=(const VodSession&) = delete;

    // Marks the item recently watched, opens it at the start position, starts the half-second
    // tick and the system media controls.
    virtual void start() = 0;
    // Stops the tick and pending tasks, saves the resume point unless the item was watched to
    // the end, stops the engine and releases the display-sleep claim.
    virtual void end() = 0;
    // A relative seek, kept within 0 and the duration, sent after a short debounce.
    virtual void nudge(double seconds) = 0;
    virtual void togglePause() = 0;

    const CatalogItem item;
    // The episode being played; none for a film.
    Published<std::optional<EpisodeRef>> episode;

protected:
    VodSession(CatalogItem item, std::optional<EpisodeRef> episode);
};

} // namespace ondrel
