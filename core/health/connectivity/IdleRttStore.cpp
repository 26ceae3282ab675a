/*
 * Keeps one connect time per network as text in a key-value store, keyed by PREFIX and the hashed
 * network key. record() and get() build that key in the same way, and age is judged only on
 * reading. The process-wide instance sits in a slot guarded by a mutex and falls back to memory
 * when the slot is empty.
 */
#include "core/health/connectivity/IdleRttStore.h"

#include "core/base/NumberText.h"
#include "core/base/Saturating.h"
#include "core/health/netpath/NetKey.h"
#include "core/health/netpath/PreferenceLink.h"

#include <mutex>

namespace ondrel {

namespace {

std::mutex sharedLock;

// Hold sharedLock while using the returned reference.
std::shared_ptr<IdleRttStore>& sharedSlot() {
    static std::shared_ptr<IdleRttStore> store;
    return store;
}

bool usableId(const std::optional<std::string>& id) {
    return id && NetKey::known(std::string_view(*id));
}

} // namespace

IdleRttStore::IdleRttStore(std::shared_ptr<SpeedKv> kv, std::shared_ptr<NetKeyPrivacy> privacy,
                           const Clock& clock)
    : kv_(std::move(kv))
    , privacy_(std::move(privacy))
    , clock_(clock) {}

std::shared_ptr<IdleRttStore> IdleRttStore::overPreferences(Preferences& preferences) {
    return overPreferences(std::make_shared<PreferenceLink>(preferences));
}

// Both key-value objects share the link, so the times and the privacy data depend on the same
// connection to the preferences.
std::shared_ptr<IdleRttStore> IdleRttStore::overPreferences(const std::shared_ptr<PreferenceLink>& link) {
    return std::make_shared<IdleRttStore>(
        std::make_shared<SpeedDefaultsKv>(link),
        std::make_shared<NetKeyPrivacy>(std::make_shared<SpeedDefaultsKv>(link)));
}

std::shared_ptr<IdleRttStore> IdleRttStore::shared() {
    std::lock_guard guard(sharedLock);
    // Also true after setShared(nullptr), so the next caller gets a fresh, empty in-memory store.
    if (!sharedSlot()) {
        auto memory = std::make_shared<SpeedMemoryKv>();
        sharedSlot() = std::make_shared<IdleRttStore>(memory, std::make_shared<NetKeyPrivacy>(memory));
    }
    return sharedSlot();
}

void IdleRttStore::setShared(std::shared_ptr<IdleRttStore> store) {
    std::lock_guard guard(sharedLock);
    sharedSlot() = std::move(store);
}

std::optional<std::string> IdleRttStore::privateId(const std::optional<std::string>& netKey) {
    // hashed() holds the privacy lock while it reads the salt and lets go before we store.
    return privacy_->hashed(netKey);
}

void IdleRttStore::record(const std::optional<std::string>& netKey, int64_t ms) {
    if (!netKey) return;
    const auto id = privateId(netKey);
    if (!usableId(id) || ms <= 0) return;
    // One reading of the clock serves both the touch and the stored time.
    const int64_t now = clock_.wallMs();
    privacy_->touch(id, now);
    kv_->setString(std::string(PREFIX) + *id, encode(ms, now));
}

std::optional<int64_t> IdleRttStore::get(const std::optional<std::string>& netKey) {
    if (!netKey) return std::nullopt;
    const auto id = privateId(netKey);
    if (!usableId(id)) return std::nullopt;
    return decode(kv_->getString(std::string(PREFIX) + *id), clock_.wallMs(), MAX_AGE_MS);
}

void IdleRttStore::clear() {
    // Goes by the prefix because the key-value store may be shared: the in-memory set-up gives the
    // same one to the privacy object.
    for (const std::string& key : kv_->keys(PREFIX))
        kv_->remove(key);
}

std::string IdleRttStore::encode(int64_t ms, int64_t atMs) {
    return std::to_string(ms) + ";" + std::to_string(atMs);
}

// Text "23;1000" read at 5000 has age 4000 and gives 23 if maxAgeMs is at least 4000. Malformed
// text counts as no value.
std::optional<int64_t> IdleRttStore::decode(const std::optional<std::string>& text, int64_t nowMs,
                                            int64_t maxAgeMs) {
    if (!text) return std::nullopt;
    const auto pieces = numtext::split(*text, ';');
    if (pieces.size() != 2) return std::nullopt;
    const auto ms = numtext::readInteger(pieces[0]);
    if (!ms || *ms <= 0) return std::nullopt;
    const auto at = numtext::readInteger(pieces[1]);
    if (!at) return std::nullopt;
    const int64_t age = saturatingSub(nowMs, *at);
    // A negative age means the entry was stamped later than the present clock reading, for
    // instance after the clock was set back. An age of exactly maxAgeMs still passes.
    if (age < 0 || age > maxAgeMs) return std::nullopt;
    return ms;
}

} // namespace ondrel
