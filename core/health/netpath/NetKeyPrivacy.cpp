/*
 * Replaces network keys with salted hashes and keeps a dated list of the hashes seen, both as
 * texts in one key-value store. hashed() draws or reads the salt and gives the form that touch()
 * records; takeStale() later removes and returns the entries that have grown too old. Each change
 * to the list decodes the whole text, edits it and writes it back, so it runs under the shared
 * lock.
 */
#include "core/health/netpath/NetKeyPrivacy.h"

#include "core/base/NumberText.h"
#include "core/base/Saturating.h"
#include "core/base/SecureRandom.h"
#include "core/base/Sha256Hex.h"
#include "core/health/netpath/NetKey.h"
#include "core/text/Utf.h"

#include <algorithm>
#include <array>

namespace ondrel {

NetKeyPrivacy::NetKeyPrivacy(std::shared_ptr<SpeedKv> kv, RandomSource random)
    : kv_(std::move(kv))
    , random_(random ? std::move(random) : RandomSource(fillSecureRandom)) {}

std::recursive_mutex& NetKeyPrivacy::lock() const {
    static std::recursive_mutex shared;
    return shared;
}

std::string NetKeyPrivacy::hash(std::string_view salt, std::string_view key) {
    std::string input(salt);
    // The NUL marks where the salt ends; without it "ab" with "c" and "a" with "bc" would hash
    // alike.
    input += '\0';
    input += key;
    return sha256Hex(input, 8);
}

std::optional<std::string> NetKeyPrivacy::salt() {
    std::lock_guard guard(lock());
    // Anyone can recompute hashes under an empty salt: it is left in place but never used.
    if (auto stored = kv_->getString(SALT)) {
        if (stored->empty()) return std::nullopt;
        return stored;
    }
    std::array<unsigned char, 16> bytes{};
    // A failed draw stores nothing, so the next call tries again.
    if (!random_(bytes.data(), bytes.size())) return std::nullopt;
    static constexpr char digits[] = "0123456789abcdef";
    std::string made;
    for (const unsigned char b : bytes) {
        // High half first: 0xA7 becomes "a7", and 16 bytes make 32 digits.
        made += digits[b >> 4];
        made += digits[b & 0x0F];
    }
    kv_->setString(SALT, made);
    return made;
}

std::optional<std::string> NetKeyPrivacy::hashed(const std::optional<std::string>& key) {
    std::lock_guard guard(lock());
    if (!NetKey::known(key)) return key;
    // salt() takes the same lock again, which is why the mutex has to be recursive.
    const auto s = salt();
    if (!s) return std::nullopt;
    return hash(*s, *key);
}

void NetKeyPrivacy::touch(const std::optional<std::string>& hashedKey, int64_t nowMs) {
    std::lock_guard guard(lock());
    if (!NetKey::known(hashedKey)) return;
    Seen seen = decodeSeen(kv_->getString(SEEN));
    // Dropping the old entry before appending keeps one entry per key and the most recently
    // touched last.
    std::erase_if(seen, [&](const auto& entry) { return entry.first == *hashedKey; });
    seen.emplace_back(*hashedKey, nowMs);
    // The front goes first: with 17 entries, only the first is erased.
    if (seen.size() > MAX_SEEN) seen.erase(seen.begin(), seen.end() - MAX_SEEN);
    kv_->setString(SEEN, encodeSeen(seen));
}

std::set<std::string> NetKeyPrivacy::takeStale(int64_t nowMs) {
    std::lock_guard guard(lock());
    Seen seen = decodeSeen(kv_->getString(SEEN));
    std::set<std::string> old = stale(seen, nowMs, MAX_AGE_MS);
    if (!old.empty()) {
        std::erase_if(seen, [&](const auto& entry) { return old.contains(entry.first); });
        kv_->setString(SEEN, encodeSeen(seen));
    }
    return old;
}

// The next known key draws a new salt, so hashes made before this no longer match.
void NetKeyPrivacy::clearAll() {
    std::lock_guard guard(lock());
    kv_->remove(SALT);
    kv_->remove(SEEN);
}

std::string NetKeyPrivacy::encodeSeen(const Seen& seen) {
    std::string out;
    for (size_t i = 0; i < seen.size(); ++i) {
        if (i > 0) out += ';';
        out += seen[i].first + ',' + std::to_string(seen[i].second);
    }
    return out;
}

NetKeyPrivacy::Seen NetKeyPrivacy::decodeSeen(const std::optional<std::string>& text) {
    Seen seen;
    if (!text || text::trim(*text).empty()) return seen;
    for (const std::string_view piece : numtext::split(*text, ';')) {
        const auto fields = numtext::split(piece, ',');
        // A damaged piece is skipped alone; the rest of the list survives.
        if (fields.size() != 2 || fields[1].empty()) continue;
        const auto ms = numtext::readInteger(fields[1]);
        if (!ms) continue;
        const std::string key(fields[0]);
        // For a repeated key the later piece wins and takes the later place.
        std::erase_if(seen, [&](const auto& entry) { return entry.first == key; });
        seen.emplace_back(key, *ms);
    }
    return seen;
}

std::set<std::string> NetKeyPrivacy::stale(const Seen& seen, int64_t nowMs, int64_t maxAgeMs) {
    std::set<std::string> old;
    // An entry exactly maxAgeMs old stays and goes one millisecond later. A time ahead of nowMs
    // gives a negative age and stays too.
    for (const auto& [key, at] : seen)
        if (saturatingSub(nowMs, at) > maxAgeMs) old.insert(key);
    return old;
}

} // namespace ondrel
