#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace ondrel {

class Preferences;

// The form in which a channel id goes into the preference file. An M3U channel's id holds its
// stream address, and with it whatever account the address carries; such an id is kept only
// as a salted one-way hash, which is enough to find the channel again. Every other id is kept
// as it is.
class ChannelKey {
public:
    // The install's salt, drawn from the secure random source on first need.
    static constexpr const char* kSaltKey = "channel_key_salt";
    static constexpr std::string_view kHashPrefix = "sha:";

    explicit ChannelKey(std::string salt)
        : salt_(std::move(salt)) {}
    // The salt stored in the preferences, made and stored when there is none. Without a
    // random source the key has no salt and stores no address-holding id at all.
    static ChannelKey of(Preferences& prefs);

    static bool holdsAddress(std::string_view id) { return id.find("://") != std::string_view::npos; }
    static bool isHashed(std::string_view stored) { return stored.starts_with(kHashPrefix); }

    // The stored form of an id; none when the id holds an address and there is no salt.
    std::optional<std::string> stored(std::string_view id) const;
    // Whether a stored text names the channel of this id: the id itself, or its hash.
    bool names(std::string_view stored, std::string_view id) const;
    // stored() as a function that keeps its own copy of the salt.
    std::function<std::optional<std::string>(std::string_view id)> storedForm() const;

private:
    std::string salt_;
};

} // namespace ondrel
