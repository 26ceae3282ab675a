#pragma once

#include "core/model/AdultLock.h"
#include "core/model/AppCore.h"
#include "core/model/FavoritesModel.h"
#include "core/model/GroupMove.h"
#include "core/model/GuideModel.h"
#include "core/model/LiveList.h"
#include "core/model/ModelContext.h"
#include "core/model/Notices.h"
#include "core/model/Playback.h"

#include <functional>
#include <memory>

namespace ondrel {

// The parts of the application model around AppCore: the live list, manual ordering, the
// guide, the favourites, the playback commands, the adult lock and the notices, wired to one
// another. Made after the AppCore whose state they read and change; goes before it.
class ModelParts {
public:
    // What changed outside the published fields of AppCore.
    enum class Change { favourites, programsLoading, lock, movingGroup, sessions, lists };

    struct Setup {
        AdultLock::Setup lock{};
        FavoritesModel::Setup favorites{};
        Playback::Setup playback{}; // visible, loadPrograms, loadFavs and changed are filled here
        std::function<void(Change)> changed{};
    };

    ModelParts(ModelContext context, Setup setup);
    ~ModelParts();
    ModelParts(const ModelParts&) = delete;
    ModelParts& operator=(const ModelParts&) = delete;

    // Every change of a published field of AppCore comes through here.
    void fieldChanged(ModelState::Field field);

    ModelContext& context() { return context_; }
    Notices& notices() { return notices_; }
    AdultLock& lock() { return lock_; }
    FavoritesModel& favorites() { return favorites_; }
    LiveList& live() { return live_; }
    GroupMove& move() { return move_; }
    GuideModel& guide() { return guide_; }
    Playback& playback() { return playback_; }

private:
    void tell(Change change) const;

    ModelContext context_;
    std::function<void(Change)> changed_;
    Notices notices_;
    AdultLock lock_;
    FavoritesModel favorites_;
    LiveList live_;
    GroupMove move_;
    GuideModel guide_;
    Playback playback_;
};

} // namespace ondrel
