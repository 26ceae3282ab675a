/*
 * Wires the parts to one another with callbacks and gathers their news into one stream of Change
 * values for the owner. A favourites change, or a published field that affects the live list,
 * first invalidates that list and is then reported.
 */
#include "core/model/ModelParts.h"

#include <utility>

namespace ondrel {
namespace {

AdultLock::Setup withLockWiring(AdultLock::Setup setup, std::function<void()> refresh,
                                std::function<void()> changed) {
    setup.refreshCountryIndex = std::move(refresh);
    setup.changed = std::move(changed);
    return setup;
}

FavoritesModel::Setup withFavoritesWiring(FavoritesModel::Setup setup, std::function<void()> changed) {
    setup.changed = std::move(changed);
    return setup;
}

} // namespace

// The callbacks given to lock_ and favorites_ reach live_, which is built after both, so neither
// may call them from its constructor. Reordering the members in the class changes what is ready
// when.
ModelParts::ModelParts(ModelContext context, Setup setup)
    : context_(std::move(context))
    , changed_(std::move(setup.changed))
    , notices_(context_)
    , lock_(
          context_, notices_,
          withLockWiring(
              std::move(setup.lock), [this] { live_.refreshCountryIndex(); }, [this] { tell(Change::lock); }))
    , favorites_(context_, notices_,
                 withFavoritesWiring(std::move(setup.favorites),
                                     [this] {
                                         // Invalidated before the news goes out, so a listener
                                         // that reads the list at once finds it already marked
                                         // stale.
                                         live_.invalidate();
                                         tell(Change::favourites);
                                         tell(Change::lists);
                                     }))
    , live_(context_, favorites_, lock_)
    , move_(
          context_, live_, favorites_, notices_, [this] { tell(Change::movingGroup); },
          [this] { tell(Change::lists); })
    , guide_(context_, [this] { tell(Change::programsLoading); })
    , playback_(context_, [&] {
        Playback::Setup p = std::move(setup.playback);
        // These four replace whatever the caller put in the same fields; the session makers and
        // the engine pass through unchanged.
        p.visible = [this]() -> const std::vector<const Channel*>& { return live_.visible(); };
        p.loadPrograms = [this] { guide_.loadPrograms(); };
        p.loadFavs = [this] { favorites_.loadFavs(); };
        p.changed = [this] { tell(Change::sessions); };
        return p;
    }()) {}

ModelParts::~ModelParts() = default;

void ModelParts::tell(Change change) const {
    if (changed_) changed_(change);
}

void ModelParts::fieldChanged(ModelState::Field field) {
    if (!live_.affectedBy(field)) return;
    live_.invalidate(field);
    tell(Change::lists);
}

} // namespace ondrel
