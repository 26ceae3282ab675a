/*
 * Turns refusals by the speed-test service into a stored end time and answers from it whether a
 * test may run. onRateLimited() moves that end, the blocking queries read it, and onTestStarted()
 * stores a second time that only the background check uses. Times are wall-clock milliseconds,
 * with 0 meaning none stored. The public operations on them take the one lock and then call
 * blockedNow() or remainingMs(), which expect it held; as the lock is not recursive, none of these
 * operations may call another.
 */
#include "core/health/speed/SpeedBackoff.h"

#include "core/base/NumberText.h"
#include "core/base/Saturating.h"
#include "core/health/netpath/PreferenceLink.h"
#include "core/net/HttpDate.h"
#include "core/prefs/Preferences.h"
#include "core/text/Ascii.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/unistr.h>

namespace ondrel {

namespace {

// Each operation reads and then writes the stored times. One lock for every back-off, since two
// over the same preferences share those times: answers that arrive at once are taken one by one.
std::mutex& storedTimesLock() {
    static std::mutex lock;
    return lock;
}

} // namespace

SpeedBackoff::DefaultsStore::DefaultsStore(Preferences& preferences)
    : link_(std::make_shared<PreferenceLink>(preferences)) {}

SpeedBackoff::DefaultsStore::DefaultsStore(std::shared_ptr<PreferenceLink> link)
    : link_(std::move(link)) {}

int64_t SpeedBackoff::DefaultsStore::getLong(std::string_view key) {
    int64_t value = 0;
    // If the link does not run the callback, the value stays 0, which reads as no block and no
    // earlier test.
    link_->with([&](Preferences& preferences) { value = preferences.integer(key); });
    return value;
}

void SpeedBackoff::DefaultsStore::putLong(std::string_view key, int64_t value) {
    link_->with([&](Preferences& preferences) { preferences.set(key, value); });
}

int64_t SpeedBackoff::MemoryStore::getLong(std::string_view key) {
    std::lock_guard guard(lock_);
    const auto it = values_.find(key);
    return it == values_.end() ? 0 : it->second;
}

void SpeedBackoff::MemoryStore::putLong(std::string_view key, int64_t value) {
    std::lock_guard guard(lock_);
    values_.insert_or_assign(std::string(key), value);
}

SpeedBackoff::SpeedBackoff(std::shared_ptr<Store> store, const Clock& clock)
    : store_(std::move(store))
    , clock_(clock) {}

bool SpeedBackoff::blocked() {
    std::lock_guard guard(storedTimesLock());
    return blockedNow();
}

bool SpeedBackoff::blockedNow() {
    const int64_t until = store_->getLong(BLOCKED_UNTIL_KEY);
    if (until == 0) return false;
    const int64_t now = clock_.wallMs();
    // Saturating, so that an extreme stored value cannot overflow. An end exactly at now gives 0
    // and no longer blocks.
    const int64_t d = saturatingSub(until, now);
    if (d <= MAX_WINDOW_MS) return d > 0;
    // Further ahead than any block can be, e.g. after the clock was set back: cut it to 6 h.
    store_->putLong(BLOCKED_UNTIL_KEY, saturatingAdd(now, MAX_WINDOW_MS));
    return true;
}

int64_t SpeedBackoff::remainingMs() {
    const int64_t until = store_->getLong(BLOCKED_UNTIL_KEY);
    if (until == 0) return 0;
    const int64_t now = clock_.wallMs();
    const int64_t d = saturatingSub(until, now);
    if (d <= MAX_WINDOW_MS) return std::max<int64_t>(d, 0);
    // The same repair as in blockedNow(): an end 10 h ahead is rewritten to 6 h from now, and 6 h
    // is the answer.
    store_->putLong(BLOCKED_UNTIL_KEY, saturatingAdd(now, MAX_WINDOW_MS));
    return MAX_WINDOW_MS;
}

int64_t SpeedBackoff::blockedForMs() {
    std::lock_guard guard(storedTimesLock());
    return remainingMs();
}

void SpeedBackoff::onRateLimited(std::optional<std::string_view> retryAfter) {
    std::lock_guard guard(storedTimesLock());
    const int64_t now = clock_.wallMs();
    // One reading of the clock serves both the date arithmetic and the new end. "5" becomes 5000
    // ms and is raised to 60 s, a date already past gives 0 and so 60 s too, while "-5" gives none
    // and so 900 s.
    const auto asked = parseRetryAfterMs(retryAfter, now);
    const int64_t w = !asked ? DEFAULT_429_MS : std::clamp(*asked, MIN_WINDOW_MS, MAX_WINDOW_MS);
    remainingMs(); // repairs a stored end too far ahead before it is compared
    // A later answer may lengthen a block, never shorten it.
    store_->putLong(BLOCKED_UNTIL_KEY, std::max(store_->getLong(BLOCKED_UNTIL_KEY), saturatingAdd(now, w)));
}

void SpeedBackoff::onTestStarted() {
    std::lock_guard guard(storedTimesLock());
    store_->putLong(LAST_TEST_KEY, clock_.wallMs());
}

bool SpeedBackoff::backgroundAllowed() {
    std::lock_guard guard(storedTimesLock());
    if (blockedNow()) return false;
    const int64_t last = store_->getLong(LAST_TEST_KEY);
    // With no test so far one may start at once; otherwise a gap of exactly 3,600,000 ms is
    // enough.
    return last == 0 || saturatingSub(clock_.wallMs(), last) >= BG_MIN_GAP_MS;
}

std::optional<int64_t> SpeedBackoff::parseRetryAfterMs(std::optional<std::string_view> header,
                                                       int64_t nowMs) {
    const std::string_view text = text::trimSpacesTabs(header.value_or(std::string_view()));
    if (text.empty()) return std::nullopt;
    std::string_view digits = text;
    // The sign is dropped only for the check that the rest is all digits; readInteger() gets the
    // whole text. A lone "-" leaves nothing and is tried as a date.
    if (digits.front() == '+' || digits.front() == '-') digits.remove_prefix(1);
    const bool numeric = !digits.empty() && std::all_of(digits.begin(), digits.end(),
                                                        [](char c) { return c >= '0' && c <= '9'; });
    if (numeric) {
        const auto seconds = numtext::readInteger(text);
        if (!seconds) {
            // Too many digits for 64 bits: a huge wait, or a huge negative one.
            if (text[0] == '-') return std::nullopt;
            return std::numeric_limits<int64_t>::max();
        }
        if (*seconds < 0) return std::nullopt;
        // Compared before multiplying, since the product in milliseconds could overflow;
        // onRateLimited() cuts the maximum to 6 h.
        if (*seconds > std::numeric_limits<int64_t>::max() / 1000) return std::numeric_limits<int64_t>::max();
        return *seconds * 1000;
    }
    const auto date = net::parseHttpDate(text);
    if (!date) return std::nullopt;
    return std::max<int64_t>(saturatingSub(*date, nowMs), 0);
}

} // namespace ondrel
