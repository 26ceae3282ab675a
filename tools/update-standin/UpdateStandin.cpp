/*
 * Plays the update service over a local HTTP server. offer() builds a JSON answer and answer()
 * stores it, while question() returns the stored text and status to requests with the right key.
 * Packages take a separate path: addPackage() signs the bytes and registers them with the server,
 * and the address it returns can be passed to offer().
 */
#include "tools/update-standin/UpdateStandin.h"

#include "tools/update-standin/TarGzWriter.h"

#include <nlohmann/json.hpp>

namespace ondrel::tools {

UpdateStandin::UpdateStandin(std::string key)
    : key_(std::move(key)) {
    server_.route("GET", "/api/update/ondrel-player-linux",
                  [this](const test::RecordedRequest& request) { return question(request); });
}

std::string UpdateStandin::baseUrl() const {
    return "http://127.0.0.1:" + std::to_string(server_.port());
}

test::TestResponse UpdateStandin::question(const test::RecordedRequest& request) {
    // key_ is const, so this check needs no lock.
    if (request.queryParam("key") != key_) return test::TestResponse::text("unknown key", 403);
    std::lock_guard guard(mutex_);
    test::TestResponse response = test::TestResponse::text(body_, status_);
    response.headers = {{"Content-Type", "application/json"}};
    return response;
}

void UpdateStandin::answer(std::string body, int status) {
    // Body and status change under one lock, so a question can't pair a new body with an old
    // status.
    std::lock_guard guard(mutex_);
    body_ = std::move(body);
    status_ = status;
}

void UpdateStandin::offer(int64_t versionCode, const std::string& versionName, const std::string& url,
                          std::optional<int64_t> sizeBytes) {
    nlohmann::json body = {{"versionCode", versionCode}, {"versionName", versionName}, {"url", url}};
    if (sizeBytes) body["sizeBytes"] = *sizeBytes;
    answer(body.dump());
}

std::string UpdateStandin::addPackage(const std::string& name, std::string bytes, Signature signature) {
    const std::string path = "/pkg/" + name;
    if (signature != Signature::none) {
        std::string detached = sign(bytes);
        // Flipping the lowest bit, say 0x5c to 0x5d, keeps the length at 64 bytes but makes
        // verification fail.
        if (signature == Signature::bad) detached[0] = static_cast<char>(detached[0] ^ 0x01);
        server_.serve(path + ".sig", test::TestResponse::text(detached));
    }
    // The bytes are moved away here, so signing has to come first.
    server_.serve(path, test::TestResponse::text(std::move(bytes)));
    return baseUrl() + path;
}

std::string UpdateStandin::programPackage(const std::string& appId, int64_t versionCode,
                                          const std::string& program) {
    const nlohmann::json manifest = {{"id", appId}, {"versionCode", versionCode}};
    return TarGzWriter()
        .directory("./")
        .file("./ondrel-update.json", manifest.dump() + "\n")
        .file("./ondrel-player", program, 0755)
        .gzip();
}

} // namespace ondrel::tools
