/*
 * Keeps expiring marks for pairs of scope and URL in one text of the key-value store, with a
 * parsed copy in memory. mark, isSuspect and clear take the lock, build the key, bring the copy up
 * to date through load and, when they change something, store the whole set through write. The
 * private helpers do not lock, so they must be called with the lock held; taking it again would
 * lock up the non-recursive mutex.
 */
#include "core/health/recovery/SuspectCopies.h"

#include "core/base/NumberText.h"
#include "core/base/Saturating.h"
#include "core/net/UrlCoding.h"
#include "core/text/Utf.h"

#include <charconv>
#include <vector>

namespace ondrel {

namespace {

constexpr char FIELD = '\x01';
constexpr char LINE = '\n';

// Unsigned arithmetic wraps by definition, where a signed overflow would be undefined. "ab" gives
// 97 * 31 + 98 = 3105, so its urlHash is "c21:2".
uint32_t hashOfUnits(std::u16string_view units) {
    uint32_t h = 0;
    for (const char16_t unit : units)
        h = h * 31u + unit;
    return h;
}

} // namespace

SuspectCopies::SuspectCopies(std::shared_ptr<KvStore> store, const Clock& clock, int64_t ttlMs,
                             std::string key, ScopeForm scopeForm)
    : store_(std::move(store))
    , clock_(clock)
    , ttlMs_(ttlMs)
    , key_(std::move(key))
    , scopeForm_(std::move(scopeForm)) {}

int32_t SuspectCopies::javaHashCode(std::string_view text) {
    return static_cast<int32_t>(hashOfUnits(text::toUtf16(text)));
}

std::string SuspectCopies::urlHash(std::string_view url) {
    const std::u16string units = text::toUtf16(url);
    // A 32-bit value needs at most 8 hex digits, so the conversion cannot run out of room.
    char buffer[16];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, hashOfUnits(units), 16).ptr;
    std::string out(buffer, end);
    out += ':';
    out += std::to_string(units.size());
    return out;
}

std::optional<std::string> SuspectCopies::storedScope(std::string_view scope) const {
    if (!scopeForm_) return std::string(scope);
    return scopeForm_(scope);
}

std::optional<std::string> SuspectCopies::markKey(std::string_view scope, std::string_view url) const {
    const std::optional<std::string> stored = storedScope(scope);
    if (!stored) return std::nullopt;
    std::string key = net::pathSegmentEncoded(*stored);
    key += FIELD;
    key += urlHash(url);
    return key;
}

SuspectCopies::Marks SuspectCopies::parse(std::string_view text) const {
    Marks marks;
    for (const std::string_view line : numtext::split(text, LINE)) {
        const std::vector<std::string_view> parts = numtext::split(line, FIELD);
        // A malformed line is skipped alone, the others still count; it disappears from the store
        // at the next write.
        if (parts.size() != 3 || parts[2].empty()) continue;
        const std::optional<int64_t> expiry = numtext::readInteger(parts[2]);
        if (!expiry) continue;
        std::string key(parts[0]);
        if (scopeForm_) {
            // A line of an earlier form is read, and written back, in the stored form.
            const std::string scope = net::percentDecoded(parts[0]);
            const std::optional<std::string> stored = scopeForm_(scope);
            if (!stored) continue;
            if (*stored != scope) key = net::pathSegmentEncoded(*stored);
        }
        key += FIELD;
        key += parts[1];
        const auto [it, added] = marks.try_emplace(std::move(key), *expiry);
        // Two scopes may share one stored form, so their lines can meet under one key.
        if (!added && it->second < *expiry) it->second = *expiry;
    }
    return marks;
}

SuspectCopies::Marks& SuspectCopies::load() {
    // The revision is read before the text: a write in between only costs one more look.
    const std::optional<uint64_t> revision = store_->revision();
    // A store that gives no revision has its text fetched and compared each time, but an unchanged
    // text is not parsed again.
    if (loaded_ && revision && revision == revision_) return marks_;
    std::optional<std::string> text = store_->getString(key_);
    if (!loaded_ || text != text_) {
        marks_ = text ? parse(*text) : Marks{};
        text_ = std::move(text);
        loaded_ = true;
    }
    revision_ = revision;
    return marks_;
}

void SuspectCopies::write(Marks& marks, int64_t now) {
    std::string text;
    for (auto it = marks.begin(); it != marks.end();) {
        // Expired marks are dropped here; a mark has already expired at the very millisecond of
        // its expiry.
        if (now >= it->second) {
            it = marks.erase(it);
            continue;
        }
        if (!text.empty()) text += LINE;
        text += it->first;
        text += FIELD;
        text += std::to_string(it->second);
        ++it;
    }
    // Should the store fail, the next call reads it again.
    loaded_ = false;
    store_->putString(key_, text);
    text_ = std::move(text);
    // The revision after this write is not known here, so the next load fetches the text once,
    // finds it equal and notes the revision.
    revision_.reset();
    loaded_ = true;
}

void SuspectCopies::mark(std::string_view scope, std::string_view url, std::optional<int64_t> ttlMs) {
    std::lock_guard guard(lock_);
    std::optional<std::string> key = markKey(scope, url);
    if (!key) return;
    Marks& marks = load();
    const int64_t now = clock_.wallMs();
    // A lifetime of zero or less removes the mark, since write drops it at once.
    marks.insert_or_assign(std::move(*key), saturatingAdd(now, ttlMs.value_or(ttlMs_)));
    write(marks, now);
}

bool SuspectCopies::isSuspect(std::string_view scope, std::string_view url) {
    std::lock_guard guard(lock_);
    const std::optional<std::string> key = markKey(scope, url);
    if (!key) return false;
    const Marks& marks = load();
    const int64_t now = clock_.wallMs();
    const auto it = marks.find(*key);
    // An expired mark only reads as absent; it stays stored until a later write.
    return it != marks.end() && now < it->second;
}

void SuspectCopies::clear(std::string_view scope, std::string_view url) {
    std::lock_guard guard(lock_);
    const std::optional<std::string> key = markKey(scope, url);
    if (!key) return;
    Marks& marks = load();
    const int64_t now = clock_.wallMs();
    const auto it = marks.find(*key);
    if (it == marks.end() || now >= it->second) return;
    marks.erase(it);
    write(marks, now);
}

} // namespace ondrel
