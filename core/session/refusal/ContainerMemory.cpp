/*
 * Keeps the remembered containers as one preference text that is parsed afresh for a lookup or
 * change instead of being cached. get, remember and forget take the lock, build the entry key and
 * load the live entries; a change writes the whole set back. urlFor and sourceFailed work on top
 * of them and take no lock themselves, because the mutex is not recursive and holding it across
 * get or forget would lock it twice.
 */
#include "core/session/refusal/ContainerMemory.h"

#include "core/base/Clock.h"
#include "core/base/NumberText.h"
#include "core/prefs/Preferences.h"
#include "core/session/refusal/NonMediaBody.h"
#include "core/text/Ascii.h"

#include <algorithm>
#include <vector>

namespace ondrel {

namespace {

// The inverse of name(), exact in case; the two must change together, or stored lines stop being
// readable.
std::optional<ContainerMemory::C> containerFromName(std::string_view text) {
    if (text == "HLS") return ContainerMemory::C::hls;
    if (text == "TS") return ContainerMemory::C::ts;
    return std::nullopt;
}

} // namespace

ContainerMemory::ContainerMemory(Preferences& prefs, const Clock& clock, int64_t ttl, std::string key)
    : prefs_(prefs)
    , clock_(clock)
    , ttl_(ttl)
    , key_(std::move(key)) {}

std::string_view ContainerMemory::name(C container) {
    return container == C::hls ? "HLS" : "TS";
}

// Callers hold the lock, since the first id with an address creates channelKey_ here. Other ids
// pass through unchanged and need no key.
std::optional<std::string> ContainerMemory::storedId(std::string_view channelId) {
    if (!ChannelKey::holdsAddress(channelId)) return std::string(channelId);
    if (!channelKey_) channelKey_ = ChannelKey::of(prefs_);
    return channelKey_->stored(channelId);
}

std::optional<std::string> ContainerMemory::entryKey(int64_t playlistId, std::string_view channelId) {
    const std::optional<std::string> id = storedId(channelId);
    if (!id) return std::nullopt;
    std::string key = std::to_string(playlistId);
    key += SEPARATOR;
    key += *id;
    return key;
}

ContainerMemory::Entries ContainerMemory::load(int64_t now) {
    Entries entries;
    // The split lines and fields are views into this string, so it has to live until the loop
    // ends.
    const std::string stored = prefs_.text(key_).value_or("");
    for (const std::string_view line : numtext::split(stored, '\n')) {
        if (line.empty()) continue;
        const std::vector<std::string_view> fields = numtext::split(line, SEPARATOR);
        // An id that itself contained the separator would give more than four fields, and its line
        // is dropped.
        if (fields.size() != 4) continue;
        const std::optional<C> container = containerFromName(fields[2]);
        const std::optional<int64_t> expiry = numtext::readInteger(fields[3]);
        // An entry ends at its expiry, not after it: remembered at 1000 with the default lifetime,
        // it expires at 604801000 and is last valid at 604800999. Dropped lines stay in the stored
        // text until the next save.
        if (!container || !expiry || *expiry <= now) continue;
        const std::optional<std::string> id = storedId(fields[1]);
        if (!id) continue;
        std::string key(fields[0]);
        key += SEPARATOR;
        key += *id;
        entries[std::move(key)] = {*container, *expiry};
    }
    return entries;
}

void ContainerMemory::save(const Entries& entries) {
    using Entry = std::pair<std::string_view, std::pair<C, int64_t>>;
    // The views point at the keys of `entries`, which therefore must not change while the text is
    // built.
    std::vector<Entry> kept(entries.begin(), entries.end());
    if (kept.size() > MAX_LINES) {
        // Over the limit, the entries that expire last survive: of 301, the one with the earliest
        // expiry goes. Ties keep the map's key order.
        std::ranges::stable_sort(
            kept, [](const Entry& a, const Entry& b) { return a.second.second > b.second.second; });
        kept.resize(MAX_LINES);
    }
    std::string text;
    for (const auto& [key, value] : kept) {
        if (!text.empty()) text += '\n';
        text += key;
        text += SEPARATOR;
        text += name(value.first);
        text += SEPARATOR;
        text += std::to_string(value.second);
    }
    prefs_.set(key_, std::move(text));
}

std::optional<ContainerMemory::C> ContainerMemory::get(int64_t playlistId, std::string_view channelId) {
    std::lock_guard guard(lock_);
    const std::optional<std::string> key = entryKey(playlistId, channelId);
    if (!key) return std::nullopt;
    const Entries entries = load(clock_.wallMs());
    const auto found = entries.find(*key);
    if (found == entries.end()) return std::nullopt;
    return found->second.first;
}

void ContainerMemory::remember(int64_t playlistId, std::string_view channelId, C container) {
    std::lock_guard guard(lock_);
    std::optional<std::string> key = entryKey(playlistId, channelId);
    if (!key) return;
    const int64_t now = clock_.wallMs();
    Entries entries = load(now);
    // Remembering again replaces the container and starts a full new lifetime.
    entries[std::move(*key)] = {container, now + ttl_};
    save(entries);
}

bool ContainerMemory::forget(int64_t playlistId, std::string_view channelId) {
    std::lock_guard guard(lock_);
    const std::optional<std::string> key = entryKey(playlistId, channelId);
    if (!key) return false;
    Entries entries = load(clock_.wallMs());
    // An expired entry was already left out by load(), so it counts as not found and causes no
    // write.
    if (entries.erase(*key) == 0) return false;
    save(entries);
    return true;
}

std::string ContainerMemory::urlFor(int64_t playlistId, std::string_view channelId, const std::string& url) {
    const std::optional<C> remembered = get(playlistId, channelId);
    if (!remembered) return url;
    const std::optional<C> current = containerOf(url);
    // Switching needs a recognised container that differs from the remembered one: with TS
    // remembered, a .m3u8 address is switched, while a .ts address or one without either ending is
    // returned as it came.
    if (!current || *current == *remembered) return url;
    return NonMediaBody::otherContainerUrl(url).value_or(url);
}

bool ContainerMemory::sourceFailed(int64_t playlistId, std::string_view channelId, std::string_view ownUrl,
                                   std::string_view failedUrl, std::optional<int> httpCode) {
    if (!isContainerFailure(false, httpCode)) return false;
    const std::optional<std::string> switched = NonMediaBody::otherContainerUrl(ownUrl);
    // Only the switched form of the channel's own address speaks against the entry; a failure of
    // the own address itself, or of another copy, leaves it in place.
    if (!switched || *switched != failedUrl) return false;
    return forget(playlistId, channelId);
}

std::optional<ContainerMemory::C> ContainerMemory::containerOf(std::string_view url) {
    // Lowering the path first lets an ending such as ".M3U8" count as HLS.
    const std::string lowered = text::asciiLowered(NonMediaBody::path(url));
    if (lowered.ends_with(".m3u8")) return C::hls;
    if (lowered.ends_with(".ts")) return C::ts;
    return std::nullopt;
}

bool ContainerMemory::isContainerFailure(bool nonMedia, std::optional<int> httpCode) {
    // An absent code equals none of these numbers, so an error without an HTTP answer does not
    // blame the container unless nonMedia is set.
    return nonMedia || httpCode == 400 || httpCode == 404 || httpCode == 410 || httpCode == 415;
}

} // namespace ondrel
