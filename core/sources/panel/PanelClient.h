#pragma once

#include "core/net/Http.h"
#include "core/sources/panel/DeviceIdentity.h"
#include "core/sources/panel/PanelList.h"
#include "core/sources/panel/PanelMessage.h"
#include "core/sources/panel/SupportOp.h"

#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ondrel {

class Preferences;

// An ask of the web panel that failed; never an answer without playlists.
// Texts: "No panel service configured", "Invalid response", or those of net::HttpError.
class PanelError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The web-panel service's client. Every call is one blocking POST of JSON carrying the
// device's "mac" and "key"; meant for worker threads, safe from several at once.
class PanelClient {
public:
    static constexpr const char* kBaseUrlKey = "panel_base_url";
    static constexpr const char* kDefaultName = "Standard";
    // A longer list name is cut at a character boundary; more lists make an invalid answer.
    static constexpr size_t kMaxNameBytes = 1024;
    static constexpr size_t kMaxLists = 1000;

    struct XtreamLink {
        std::string host; // "<scheme>://<host>[:<port>]"
        std::string username;
        std::string password;
        friend bool operator==(const XtreamLink&, const XtreamLink&) = default;
    };

    // One Xtream account for the list status: user name and expiry in milliseconds when known.
    using ListStatus = std::pair<std::string, std::optional<int64_t>>;

    // An empty base makes no request at all. `http` carries the transfer bounds and the
    // cancellation the program gives its clients.
    PanelClient(std::string baseUrl, DeviceIdentity identity, bool enabled = true, net::HttpClient http = {});

    // The "panel_base_url" preference when not blank, else the build's default; absent with neither.
    static std::optional<std::string> configuredBaseUrl(const Preferences& prefs);

    const DeviceIdentity& identity() const { return identity_; }
    bool configured() const { return enabled_ && !baseUrl_.empty(); }

    // The device's playlists. Throws PanelError or net::HttpError for every failure (no
    // service, transport error, status outside 2xx, an answer that is not a JSON object).
    std::vector<PanelList> fetchLists() const;

    std::vector<PanelMessage> fetchMessages() const;
    // The identity is added to the body, replacing keys of the same name.
    std::optional<std::pair<long, nlohmann::json>> supportPost(std::string_view path,
                                                               nlohmann::ordered_json body) const;
    std::optional<SupportPoll> supportPoll(const std::optional<std::string>& id, int64_t since) const;
    std::optional<long> supportAnswer(const std::string& id, bool accept) const;
    // 0 when the request failed.
    long supportSnapshot(const std::string& id, const nlohmann::ordered_json& snapshot) const;
    void supportAck(const std::string& id, int64_t seq, bool ok,
                    const std::optional<std::string>& result) const;
    void supportEnd(const std::string& id) const;
    void reportListStatus(const std::vector<ListStatus>& lists) const;

    // Answer readers, pure and never failing, except that a "playlists" array of more than
    // kMaxLists elements throws PanelError "Invalid response". Names and addresses are read
    // only from JSON strings; an address that is not http or https gives no list.
    static std::string numberedName(int position) { return "Liste " + std::to_string(position); }
    static std::vector<PanelList> parseLists(const nlohmann::json& object,
                                             const std::string& defaultName = kDefaultName,
                                             const std::function<std::string(int)>& numbered = numberedName);
    static std::vector<PanelList>
    fromPlaylists(const nlohmann::json& array,
                  const std::function<std::string(int)>& numbered = numberedName);
    static std::optional<XtreamLink> parseXtreamGetPhp(std::string_view url);
    static std::vector<PanelMessage> parseMessages(const nlohmann::json& answer);
    static SupportPoll parsePoll(const nlohmann::json& answer);

private:
    // Status and body of one POST; throws net::HttpError on transport failures.
    net::HttpResponse post(std::string_view path, nlohmann::ordered_json body) const;

    std::string baseUrl_;
    DeviceIdentity identity_;
    bool enabled_;
    net::HttpClient http_;
};

} // namespace ondrel
