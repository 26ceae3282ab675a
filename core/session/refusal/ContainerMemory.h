#pragma once

#include "core/session/channel/ChannelKey.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace ondrel {

class Clock;
class Preferences;

// Which container (HLS or TS) finally played, per playlist and channel, for seven days, so
// the next tune starts with it; a container that later fails hard is forgotten. Stored as one
// text: lines "<playlist id>\x01<channel id>\x01HLS|TS\x01<expiry epoch ms>" joined by "\n",
// a channel id that holds an address in its stored form (ChannelKey); a line written with such
// an id in the clear is read in that form and stored so at the next write. Every operation
// holds the lock from reading to writing, so any thread may use it.
class ContainerMemory final {
public:
    enum class C { hls, ts };

    static constexpr int64_t ttlMs = 604800000;
    static constexpr std::string_view KEY = "container_memory";
    static constexpr char SEPARATOR = '\x01';
    static constexpr size_t MAX_LINES = 300;

    // `prefs` and `clock` must outlive the memory; entries expire on its wall clock.
    ContainerMemory(Preferences& prefs, const Clock& clock, int64_t ttl = ttlMs,
                    std::string key = std::string(KEY));

    std::optional<C> get(int64_t playlistId, std::string_view channelId);
    void remember(int64_t playlistId, std::string_view channelId, C container);
    // Writes only when an entry was removed; answers whether one was.
    bool forget(int64_t playlistId, std::string_view channelId);
    // The address in the remembered container, else the address itself.
    std::string urlFor(int64_t playlistId, std::string_view channelId, const std::string& url);
    // A source in the other container than the channel's own address failed in a way that
    // blames the container (400, 404, 410, 415): its entry goes, whoever handles the error.
    // Answers whether an entry was removed.
    bool sourceFailed(int64_t playlistId, std::string_view channelId, std::string_view ownUrl,
                      std::string_view failedUrl, std::optional<int> httpCode);

    // "HLS", "TS".
    static std::string_view name(C container);
    static std::optional<C> containerOf(std::string_view url);
    static bool isContainerFailure(bool nonMedia, std::optional<int> httpCode);

private:
    using Entries = std::map<std::string, std::pair<C, int64_t>>;

    // None when the id may not be stored.
    std::optional<std::string> entryKey(int64_t playlistId, std::string_view channelId);
    std::optional<std::string> storedId(std::string_view channelId);
    // Live entries only; later lines of the same channel replace earlier ones.
    Entries load(int64_t now);
    void save(const Entries& entries);

    Preferences& prefs_;
    const Clock& clock_;
    int64_t ttl_;
    std::string key_;
    // Made at the first id that holds an address.
    std::optional<ChannelKey> channelKey_;
    std::mutex lock_;
};

} // namespace ondrel
