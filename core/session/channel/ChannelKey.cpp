/*
 * Turns channel ids into text fit for storing and matches stored text against ids. The salt that
 * of() reads or makes goes into each hash, so stored() and names() agree only while it stays the
 * same.
 */
#include "core/session/channel/ChannelKey.h"

#include "core/base/Hex.h"
#include "core/base/SecureRandom.h"
#include "core/base/Sha256Hex.h"
#include "core/prefs/Preferences.h"

#include <array>
#include <cstdint>

namespace ondrel {

ChannelKey ChannelKey::of(Preferences& prefs) {
    // A text under 32 characters counts as no salt and is replaced, after which hashes made with
    // it no longer match.
    if (const std::optional<std::string> salt = prefs.text(kSaltKey); salt && salt->size() >= 32)
        return ChannelKey(*salt);
    std::array<uint8_t, 16> bytes{};
    if (!fillSecureRandom(bytes.data(), bytes.size())) return ChannelKey(std::string());
    std::string salt;
    for (const uint8_t b : bytes)
        appendHexByte(salt, b);
    prefs.set(kSaltKey, salt);
    return ChannelKey(std::move(salt));
}

std::optional<std::string> ChannelKey::stored(std::string_view id) const {
    if (!holdsAddress(id)) return std::string(id);
    if (salt_.empty()) return std::nullopt;
    std::string text = salt_;
    text.push_back('\0');
    text.append(id);
    return std::string(kHashPrefix) + sha256Hex(text, 12);
}

bool ChannelKey::names(std::string_view storedText, std::string_view id) const {
    if (!holdsAddress(id)) return storedText == id;
    if (!isHashed(storedText)) return storedText == id; // written before ids were hashed
    // Without a salt there is no hash to compare, so a hashed text then names no address-holding
    // id.
    const std::optional<std::string> mine = stored(id);
    return mine && *mine == storedText;
}

std::function<std::optional<std::string>(std::string_view id)> ChannelKey::storedForm() const {
    return [key = *this](std::string_view id) { return key.stored(id); };
}

} // namespace ondrel
