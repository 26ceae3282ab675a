/*
 * Replaces network keys by salted hashes and remembers when each hash was last seen. The salt is
 * made on first use and kept in the store, so a key gives the same hash until clearAll removes it.
 * touch records a sighting, and takeStale removes and returns the hashes not seen for too long.
 * The list of sightings is stored as one line of text, and each change reads, edits and rewrites
 * it under the lock.
 */
#include "health/NetKeyPrivacy.h"

#include "health/NetKey.h"
#include "health/NumberText.h"
#include "health/Saturating.h"
#include "health/Sha256Hex.h"
#include "text/Utf.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <random>
#include <sys/random.h>

namespace ondrel {

namespace {

std::array<unsigned char, 16> randomBytes() {
    std::array<unsigned char, 16> bytes{};
    size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::getrandom(bytes.data() + got, bytes.size() - got, 0);
        if (n > 0) {
            // A short read or an interrupting signal leads to another round for the missing bytes;
            // other errors leave the loop.
            got += static_cast<size_t>(n);
        } else if (n < 0 && errno != EINTR) {
            break;
        }
    }
    if (got < bytes.size()) {
        // Without getrandom(2) the standard device is the best source left; a salt is needed.
        std::random_device device;
        for (unsigned char& b : bytes)
            b = static_cast<unsigned char>(device());
    }
    return bytes;
}

} // namespace

NetKeyPrivacy::NetKeyPrivacy(std::shared_ptr<SpeedKv> kv)
    : kv_(std::move(kv)) {}

std::recursive_mutex& NetKeyPrivacy::lock() const {
    // One mutex for all instances, as two of them over the same store could otherwise each make a
    // salt. Recursive because hashed holds it while calling salt.
    static std::recursive_mutex shared;
    return shared;
}

std::string NetKeyPrivacy::hash(std::string_view salt, std::string_view key) {
    std::string input(salt);
    // The zero byte marks where the salt ends: without it "ab" + "c" and "a" + "bc" would hash
    // alike. Eight digest bytes give 16 hex digits.
    input += '\0';
    input += key;
    return sha256Hex(input, 8);
}

std::string NetKeyPrivacy::salt() {
    std::lock_guard guard(lock());
    // Any stored text is the salt, even an empty one.
    if (auto stored = kv_->getString(SALT)) return *stored;
    static constexpr char digits[] = "0123456789abcdef";
    std::string made;
    for (const unsigned char b : randomBytes()) {
        made += digits[b >> 4];
        made += digits[b & 0x0F];
    }
    kv_->setString(SALT, made);
    return made;
}

std::optional<std::string> NetKeyPrivacy::hashed(const std::optional<std::string>& key) {
    std::lock_guard guard(lock());
    // An absent or unknown key passes through unhashed, and no salt is made for it.
    if (!NetKey::known(key)) return key;
    return hash(salt(), *key);
}

void NetKeyPrivacy::touch(const std::optional<std::string>& hashedKey, int64_t nowMs) {
    std::lock_guard guard(lock());
    if (!NetKey::known(hashedKey)) return;
    Seen seen = decodeSeen(kv_->getString(SEEN));
    // Removing the old entry before appending keeps the list ordered by last touch, so the trim
    // below drops the longest untouched from the front.
    std::erase_if(seen, [&](const auto& entry) { return entry.first == *hashedKey; });
    seen.emplace_back(*hashedKey, nowMs);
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

void NetKeyPrivacy::clearAll() {
    std::lock_guard guard(lock());
    kv_->remove(SALT);
    kv_->remove(SEEN);
}

// Two entries read "a,5;b,7". The hex digits that hash yields contain neither separator.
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
        // A piece without exactly two fields or a readable time is skipped and the rest still
        // counts; of duplicate keys the last one wins.
        const auto fields = numtext::split(piece, ',');
        if (fields.size() != 2 || fields[1].empty()) continue;
        const auto ms = numtext::readInteger(fields[1]);
        if (!ms) continue;
        const std::string key(fields[0]);
        std::erase_if(seen, [&](const auto& entry) { return entry.first == key; });
        seen.emplace_back(key, *ms);
    }
    return seen;
}

std::set<std::string> NetKeyPrivacy::stale(const Seen& seen, int64_t nowMs, int64_t maxAgeMs) {
    std::set<std::string> old;
    for (const auto& [key, at] : seen)
        if (saturatingSub(nowMs, at) > maxAgeMs) old.insert(key);
    return old;
}

} // namespace ondrel
