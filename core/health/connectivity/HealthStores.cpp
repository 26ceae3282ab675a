/*
 * Installs the shared stores over one common preference link and, at its end, takes them down
 * again in a fixed order: transfers, link, then the shared slots.
 */
#include "core/health/connectivity/HealthStores.h"

#include "core/health/connectivity/IdleRttStore.h"
#include "core/health/http/ProbeSession.h"
#include "core/health/netpath/PreferenceLink.h"
#include "core/health/speed/SpeedBackoff.h"
#include "core/health/speed/SpeedProbe.h"
#include "core/health/speed/SpeedRefStore.h"

namespace ondrel {

HealthStores::HealthStores(Preferences& preferences, std::shared_ptr<ProbeSession> session)
    : link_(std::make_shared<PreferenceLink>(preferences))
    , session_(session ? std::move(session) : ProbeSession::shared()) {
    IdleRttStore::setShared(IdleRttStore::overPreferences(link_));
    SpeedRefStore::setShared(SpeedRefStore::overPreferences(link_));
    SpeedProbe::setSharedBackoff(
        std::make_shared<SpeedBackoff>(std::make_shared<SpeedBackoff::DefaultsStore>(link_)));
}

HealthStores::~HealthStores() {
    // The tests first, so that none of them writes a result on its way out.
    session_->close();
    // Closed before the slots are reset, because callers may still hold a store they fetched
    // earlier; emptying a slot does not take that store away from them.
    link_->close();
    IdleRttStore::setShared(nullptr);
    SpeedRefStore::setShared(nullptr);
    SpeedProbe::setSharedBackoff(nullptr);
}

} // namespace ondrel
