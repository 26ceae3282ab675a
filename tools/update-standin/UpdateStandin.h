#pragma once

#include "tests/support/HttpTestServer.h"
#include "tools/update-standin/UpdateSigner.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace ondrel::tools {

// The update service on 127.0.0.1 (ephemeral port): it answers the update question at
// "/api/update/ondrel-player-linux" for one access key and serves packages under "/pkg/",
// each with its detached signature at the same address plus ".sig", signed with a key pair
// made when the stand-in starts. Safe from any thread.
class UpdateStandin {
public:
    enum class Signature { good, bad, none };

    explicit UpdateStandin(std::string key = "test-key");

    // "http://127.0.0.1:<port>", the update service's base address.
    std::string baseUrl() const;
    std::string publicKeyHex() const { return signer_.publicKeyHex(); }
    test::HttpTestServer& server() { return server_; }

    // The answer given to a question with the right key, as it is sent (any text); other
    // keys get 403.
    void answer(std::string body, int status = 200);
    // An answer offering a version; the size is left out when absent.
    void offer(int64_t versionCode, const std::string& versionName, const std::string& url,
               std::optional<int64_t> sizeBytes = std::nullopt);
    // Serves the bytes at "/pkg/<name>" and answers their address.
    std::string addPackage(const std::string& name, std::string bytes, Signature signature = Signature::good);

    // A package of the program: the manifest and an executable "ondrel-player".
    static std::string programPackage(const std::string& appId, int64_t versionCode,
                                      const std::string& program);

    std::string sign(std::string_view bytes) const { return signer_.sign(bytes); }

private:
    test::TestResponse question(const test::RecordedRequest& request);

    const std::string key_;
    UpdateSigner signer_;
    mutable std::mutex mutex_;
    std::string body_ = "{}";
    int status_ = 404;
    test::HttpTestServer server_; // last, so it stops before the state goes
};

} // namespace ondrel::tools
