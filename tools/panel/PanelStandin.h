#pragma once

#include "tests/support/HttpTestServer.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace ondrel::tools {

// The web-panel service on 127.0.0.1 (ephemeral port): it answers the device calls under
// "/api/app/" for the devices it was told about, each known by its ID ("mac") and key.
// A device entry with the ID "*" and key "*" serves every device (the demo run). Unknown
// devices get an answer without playlists, as a real panel gives a device not yet paired.
// Safe from any thread; the server threads answer from the same state.
class PanelStandin {
public:
    struct Ack {
        std::string id;
        int64_t seq = 0;
        bool ok = false;
        std::optional<std::string> result;
    };

    PanelStandin();

    // "http://127.0.0.1:<port>", the value of the "panel_base_url" preference.
    std::string baseUrl() const;
    test::HttpTestServer& server() { return server_; }

    // The device's playlists as the panel lists them: [{"name", "url", "isDefault"}, ...].
    void assign(const std::string& mac, const std::string& key, nlohmann::json playlists);
    // The whole playlist answer, for other forms ({"source": {...}}).
    void setAnswer(const std::string& mac, const std::string& key, nlohmann::json answer);
    void setMessages(const std::string& mac, const std::string& key, nlohmann::json messages);
    // Every playlist ask answers this status (with a plain-text body) until cleared with 0.
    void failWith(int status);
    // Loads devices from {"devices": [{"mac", "key", "playlists", "messages"}]}.
    void load(const nlohmann::json& config);

    // Remote support, driven by the test as the agent on the panel would.
    void requestSupport(const std::string& mac, const std::string& id, const std::string& origin,
                        const std::string& by);
    void queueOp(const std::string& mac, int64_t seq, const std::string& type, nlohmann::json payload);
    void endSupport(const std::string& mac, const std::string& text);

    // What devices sent.
    std::optional<bool> answered(const std::string& mac) const;
    std::vector<Ack> acks(const std::string& mac) const;
    std::optional<nlohmann::json> lastSnapshot(const std::string& mac) const;
    std::vector<nlohmann::json> listStatus(const std::string& mac) const;

private:
    struct Support {
        std::string id{};
        std::string origin{};
        std::string by{};
        std::optional<bool> accepted{};
        std::vector<nlohmann::json> ops{};
        std::optional<std::string> ended{};
        std::vector<Ack> acks{};
        std::optional<nlohmann::json> snapshot{};
    };
    struct Device {
        std::string key;
        nlohmann::json answer = {{"playlists", nlohmann::json::array()}};
        nlohmann::json messages = nlohmann::json::array();
        Support support;
        std::vector<nlohmann::json> listStatus;
    };

    // The device a request names, or nullptr (lock held).
    Device* find(const nlohmann::json& body);
    test::TestResponse handle(const std::string& call, const test::RecordedRequest& request);
    test::TestResponse support(const std::string& call, Device& device, const nlohmann::json& body);

    mutable std::mutex mutex_;
    std::map<std::string, Device> devices_; // by "mac"
    int failStatus_ = 0;
    test::HttpTestServer server_; // last, so it stops before the state goes
};

} // namespace ondrel::tools
