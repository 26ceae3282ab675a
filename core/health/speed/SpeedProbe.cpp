/*
 * Holds what the test runs share: their result, the handle that cancels them, the service's URLs
 * and the process-wide back-off. A run hands its current cancel action to the handle, and cancel()
 * calls it on the thread that asks. The back-off sits in one slot behind its own lock; callers get
 * a shared pointer, so one they hold survives a replacement.
 */
#include "core/health/speed/SpeedProbe.h"

#include "core/health/speed/SpeedBackoff.h"
#include "core/health/speed/SpeedTestEndpoint.h"

namespace ondrel {

SpeedProbe::Result::Result(float mbps, bool complete, int64_t bytes, bool unstable, bool slowRamp,
                           std::optional<float> decisionMbps, std::optional<VerdictOutcome> verdict,
                           bool capped)
    : mbps(mbps)
    , complete(complete)
    , bytes(bytes)
    , unstable(unstable)
    , slowRamp(slowRamp)
    , decisionMbps(decisionMbps.value_or(mbps))
    , verdict(std::move(verdict))
    , capped(capped) {}

bool SpeedProbe::Handle::cancelled() const {
    std::lock_guard guard(lock_);
    return cancelled_;
}

void SpeedProbe::Handle::cancel() {
    std::function<void()> action;
    {
        std::lock_guard guard(lock_);
        cancelled_ = true;
        // Copied so that it runs without the lock and may use the handle itself. It stays stored,
        // so a second cancel() runs it again.
        action = call_;
    }
    if (action) action();
}

void SpeedProbe::Handle::attach(std::function<void()> action) {
    if (replaceAction(action) && action) action();
}

bool SpeedProbe::Handle::replaceAction(std::function<void()> action) {
    std::lock_guard guard(lock_);
    // Storing and asking under one lock leaves no gap: a cancel() either comes later and finds
    // this action, or came earlier and is reported here.
    call_ = std::move(action);
    return cancelled_;
}

std::string SpeedProbe::url(const SpeedTestEndpoint& endpoint, std::string_view pathAndQuery) {
    const auto base = endpoint.baseUrl();
    if (!base) return {};
    return *base + std::string(pathAndQuery);
}

namespace {

std::mutex& backoffLock() {
    static std::mutex lock;
    return lock;
}

std::shared_ptr<SpeedBackoff>& backoffSlot() {
    static std::shared_ptr<SpeedBackoff> backoff;
    return backoff;
}

} // namespace

std::shared_ptr<SpeedBackoff> SpeedProbe::sharedBackoff(Preferences& preferences) {
    std::lock_guard guard(backoffLock());
    auto& backoff = backoffSlot();
    // Only the call that fills the slot uses its preferences; later ones get the back-off already
    // there.
    if (!backoff)
        backoff = std::make_shared<SpeedBackoff>(std::make_shared<SpeedBackoff::DefaultsStore>(preferences));
    return backoff;
}

std::shared_ptr<SpeedBackoff> SpeedProbe::sharedBackoff() {
    std::lock_guard guard(backoffLock());
    return backoffSlot();
}

void SpeedProbe::setSharedBackoff(std::shared_ptr<SpeedBackoff> backoff) {
    std::lock_guard guard(backoffLock());
    backoffSlot() = std::move(backoff);
}

} // namespace ondrel
