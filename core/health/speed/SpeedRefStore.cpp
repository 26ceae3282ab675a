/*
 * Keeps two records per network under its hashed key: the latest complete figure in lastByNet_ and
 * the sample history in ref_, both mirrored as text in kv_. The operations on a network take
 * lock_, and those that use either record call load first, which fills both from kv_ once and
 * drops stale networks. record updates the last figure on looser terms than the history and writes
 * back only the text that changed. shared and setShared manage one process-wide pointer under a
 * separate lock.
 */
#include "core/health/speed/SpeedRefStore.h"

#include "core/base/Clock.h"
#include "core/base/NumberText.h"
#include "core/health/netpath/NetKey.h"
#include "core/health/netpath/NetPathWatch.h"
#include "core/health/netpath/PreferenceLink.h"
#include "core/net/UrlCoding.h"
#include "core/text/Utf.h"

#include <cmath>

namespace ondrel {

namespace {

// Guards only the pointer in sharedSlot; what the store itself holds is guarded by its own lock_.
std::mutex sharedLock;

std::shared_ptr<SpeedRefStore>& sharedSlot() {
    static std::shared_ptr<SpeedRefStore> store;
    return store;
}

bool usableLastKey(std::string_view key) {
    return !text::trim(key).empty() && key != NetKey::UNKNOWN;
}

// Rejects NaN and infinity as well as zero and negative figures, so none of them reaches the
// stored text.
bool positiveFigure(double mbps) {
    return std::isfinite(mbps) && mbps > 0;
}

// Letters and digits stay; stored keys are hexadecimal and pass unchanged.
std::string percentEncoded(std::string_view key) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : key) {
        // The unsigned cast keeps bytes above 0x7F from giving a negative index into digits.
        const auto b = static_cast<unsigned char>(c);
        if ((b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z')) {
            out += c;
        } else {
            out += '%';
            out += digits[b >> 4];
            out += digits[b & 0x0F];
        }
    }
    return out;
}

// None for a "%" without two hexadecimal digits.
std::optional<std::string> percentDecodedStrict(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        // Both digits must lie inside the text, so a trailing "%4" fails here before it is read.
        if (i + 2 >= text.size()) return std::nullopt;
        const int hi = net::hexDigitValue(text[i + 1]);
        const int lo = net::hexDigitValue(text[i + 2]);
        if (hi < 0 || lo < 0) return std::nullopt;
        // "%3B" gives 3 * 16 + 11 = 59, which is ';'. The extra step of 2 skips the digits, so a
        // decoded '%' is not decoded again.
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
    }
    return out;
}

} // namespace

// kv and privacy are used without a null check, so both must be set. An empty currentKey becomes a
// function that returns none; such a store keeps last figures but adds no history samples.
SpeedRefStore::SpeedRefStore(std::shared_ptr<SpeedKv> kv, std::shared_ptr<NetKeyPrivacy> privacy,
                             const Clock& clock, CurrentKey currentKey)
    : kv_(std::move(kv))
    , privacy_(std::move(privacy))
    , clock_(clock)
    , currentKey_(currentKey ? std::move(currentKey) : CurrentKey([] { return std::nullopt; }))
    , ref_(clock) {}

std::shared_ptr<SpeedRefStore> SpeedRefStore::overPreferences(Preferences& preferences) {
    return overPreferences(std::make_shared<PreferenceLink>(preferences));
}

// The store and its privacy records get separate SpeedDefaultsKv objects over the same link.
std::shared_ptr<SpeedRefStore> SpeedRefStore::overPreferences(const std::shared_ptr<PreferenceLink>& link) {
    return std::make_shared<SpeedRefStore>(
        std::make_shared<SpeedDefaultsKv>(link),
        std::make_shared<NetKeyPrivacy>(std::make_shared<SpeedDefaultsKv>(link)), Clock::system(),
        [] { return NetPathWatch::shared().key(); });
}

std::shared_ptr<SpeedRefStore> SpeedRefStore::shared() {
    std::lock_guard guard(sharedLock);
    // Created while the lock is held, so two first callers get the same store. Its history and
    // privacy records share one memory object.
    if (!sharedSlot()) {
        auto memory = std::make_shared<SpeedMemoryKv>();
        sharedSlot() =
            std::make_shared<SpeedRefStore>(memory, std::make_shared<NetKeyPrivacy>(memory), Clock::system(),
                                            [] { return NetPathWatch::shared().key(); });
    }
    return sharedSlot();
}

void SpeedRefStore::setShared(std::shared_ptr<SpeedRefStore> store) {
    std::lock_guard guard(sharedLock);
    // Callers that already hold the previous store keep it alive and go on using it; only later
    // calls to shared return the new one.
    sharedSlot() = std::move(store);
}

std::optional<std::string> SpeedRefStore::privateKey(const std::optional<std::string>& key) {
    if (!NetKey::known(key)) return std::nullopt;
    return privacy_->hashed(key);
}

void SpeedRefStore::load() {
    if (loaded_) return;
    loaded_ = true;
    ref_.decode(kv_->getString(KEY));
    lastByNet_ = decodeLast(kv_->getString(LAST_KEY));
    const std::set<std::string> stale = privacy_->takeStale(clock_.wallMs());
    if (stale.empty()) return;
    // SpeedReference cannot remove a single network, so the history is written out without the
    // stale keys and read back. The temporary text outlives the call and is separate from ref_,
    // which decode clears first.
    ref_.decode(ref_.encode([&](const std::string& key) { return !stale.contains(key); }));
    std::erase_if(lastByNet_, [&](const auto& entry) { return stale.contains(entry.first); });
    // Both texts are saved at once, so the stale networks do not come back at the next start. With
    // nothing stale, load writes nothing.
    kv_->setString(KEY, ref_.encode());
    kv_->setString(LAST_KEY, encodeLast(lastByNet_));
    for (const std::string& h : stale)
        kv_->remove(std::string(LAST_LB_PREFIX) + h);
}

bool SpeedRefStore::lastIsLowerBound(const std::optional<std::string>& key) {
    std::lock_guard guard(lock_);
    const auto h = privateKey(key);
    if (!h) return false;
    // The flag has no copy in memory; it is read straight from kv_ under the prefix plus the hash.
    return kv_->getBool(std::string(LAST_LB_PREFIX) + *h);
}

std::optional<double> SpeedRefStore::lastMbpsFor(const std::optional<std::string>& key) {
    std::lock_guard guard(lock_);
    load();
    const auto h = privateKey(key);
    if (!h) return std::nullopt;
    for (const auto& [k, mbps] : lastByNet_)
        if (k == *h) return mbps;
    return std::nullopt;
}

bool SpeedRefStore::record(const std::optional<std::string>& key, double mbps, bool complete,
                           bool duringStall, bool lowerBound) {
    std::lock_guard guard(lock_);
    load();
    const auto h = privateKey(key);
    if (!h) return false;
    // A lower bound or a figure taken during a stall is kept here too. The flag is written only
    // together with a new figure, so it describes the one stored.
    if (complete && positiveFigure(mbps) && putLast(lastByNet_, h, mbps)) {
        kv_->setString(LAST_KEY, encodeLast(lastByNet_));
        kv_->setBool(std::string(LAST_LB_PREFIX) + *h, lowerBound);
    }
    // After the hashing, never inside it: the watcher's lock comes last.
    const auto current = currentKey_();
    // Plain keys are compared, because currentKey_ returns an unhashed one. If the device changed
    // networks during the test, the sample stays out of the history.
    const bool sameNetwork = current && *current == *key;
    // Comes before the early returns, so a failed or lower-bound test also reaches touch.
    privacy_->touch(h, clock_.wallMs());
    if (lowerBound) return false;
    if (!positiveFigure(mbps) || !complete || !sameNetwork || duringStall) return false;
    // The conditions were checked above, so fixed values are passed.
    if (!ref_.record(*h, mbps, true, false, false)) return false;
    kv_->setString(KEY, ref_.encode());
    return true;
}

std::optional<SpeedReference::Stats> SpeedRefStore::stats(const std::optional<std::string>& key) {
    std::lock_guard guard(lock_);
    load();
    const auto h = privateKey(key);
    if (!h) return std::nullopt;
    // Reading moves the network to the end of ref_'s order in memory; kv_ sees the new order at
    // the next save of the history.
    return ref_.stats(*h);
}

SpeedReference::Level SpeedRefStore::classify(const std::optional<std::string>& key, double mbps) {
    std::lock_guard guard(lock_);
    load();
    const auto h = privateKey(key);
    if (!h) return SpeedReference::Level::UNKNOWN;
    const auto r = ref_.reference(*h, clock_.wallMs());
    if (!r) return SpeedReference::Level::UNKNOWN;
    // A figure that is not a number fails the comparison and counts as low.
    return mbps >= 0.6 * *r ? SpeedReference::Level::NORMAL : SpeedReference::Level::LOW;
}

size_t SpeedRefStore::sampleCount(const std::optional<std::string>& key) {
    std::lock_guard guard(lock_);
    load();
    const auto h = privateKey(key);
    if (!h) return 0;
    return ref_.sampleCount(*h);
}

void SpeedRefStore::clearHistory() {
    std::lock_guard guard(lock_);
    kv_->remove(REPORT_HISTORY_KEY);
    // Must come before the removals below, since its purge may write KEY and LAST_KEY. It also
    // sets loaded_, so later calls start from the emptied records.
    load();
    ref_.decode(std::nullopt);
    lastByNet_.clear();
    privacy_->clearAll();
    kv_->remove(KEY);
    kv_->remove(LAST_KEY);
    // Found by prefix, because lastByNet_ is already empty and never held more than eight
    // networks.
    for (const std::string& k : kv_->keys(LAST_LB_PREFIX))
        kv_->remove(k);
    for (const std::string& k : kv_->keys(IDLE_RTT_PREFIX))
        kv_->remove(k);
}

bool SpeedRefStore::recordBaseline(SpeedReference& ref, const std::string& key, double mbps, bool complete,
                                   bool duringStall, bool changed, bool lowerBound) {
    if (lowerBound) return false;
    return ref.record(key, mbps, complete, duringStall, changed);
}

std::string SpeedRefStore::encodeLast(const Last& last) {
    std::string out;
    for (size_t i = 0; i < last.size(); ++i) {
        if (i > 0) out += ';';
        out += percentEncoded(last[i].first) + ',' + numtext::shortest(last[i].second);
    }
    return out;
}

SpeedRefStore::Last SpeedRefStore::decodeLast(const std::optional<std::string>& text) {
    Last last;
    if (!text || text::trim(*text).empty()) return last;
    for (const std::string_view piece : numtext::split(*text, ';')) {
        const auto fields = numtext::split(piece, ',');
        if (fields.size() != 2) continue;
        const auto key = percentDecodedStrict(fields[0]);
        const auto mbps = numtext::readDouble(fields[1]);
        if (!key || !mbps || !positiveFigure(*mbps) || !usableLastKey(*key)) continue;
        // A repeated key keeps its later figure and position: "a,10;b,20;a,30" yields b with 20,
        // then a with 30.
        std::erase_if(last, [&](const auto& entry) { return entry.first == *key; });
        last.emplace_back(*key, *mbps);
    }
    if (last.size() > LAST_MAX_NETS) last.erase(last.begin(), last.end() - LAST_MAX_NETS);
    return last;
}

bool SpeedRefStore::putLast(Last& last, const std::optional<std::string>& key, double mbps) {
    if (!key || !usableLastKey(*key) || !positiveFigure(mbps)) return false;
    // Removing and appending makes the front the network updated longest ago, which is the one a
    // ninth network pushes out.
    std::erase_if(last, [&](const auto& entry) { return entry.first == *key; });
    last.emplace_back(*key, mbps);
    if (last.size() > LAST_MAX_NETS) last.erase(last.begin(), last.end() - LAST_MAX_NETS);
    return true;
}

} // namespace ondrel
