#pragma once

#include "core/net/Http.h"
#include "core/update/UpdateInfo.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Asking the update service: the request, what the answer says, and the installed build it
// is compared with.
namespace ondrel::UpdateCheck {

inline constexpr std::string_view kPath = "/api/update/ondrel-player-linux";
inline constexpr double kTimeoutSec = 20;
// An answer is a few hundred bytes; a larger body is no answer.
inline constexpr uint64_t kMaxAnswerBytes = uint64_t{1} << 20;

// The access key of the build: present only when it is not empty. Without it updates are off.
std::optional<std::string> accessKey(std::string_view buildKey);

// The base address followed by the path and the key as its one query item; absent when the
// base is not an https address, or an http one of a loopback host.
std::optional<std::string> requestUrl(std::string_view baseUrl, std::string_view key);
std::string userAgent(std::string_view version);
std::optional<net::HttpRequest> request(std::string_view baseUrl, std::string_view key,
                                        std::string_view version);

// The installed build number: the build's text read as a decimal integer, else 0; in the
// self-test mode a readable override wins.
int64_t currentCode(std::string_view buildNumber, std::optional<int64_t> selfTestOverride);

struct Answer {
    std::optional<UpdateInfo> info;
    long status = 0; // 0 without an HTTP response
};

// Blocking; for a worker thread. A body that decodes is used whatever the status.
Answer ask(const net::HttpRequest& request);

// "GUNCELLEME sorgu http=<status> uzak=<name>/<code> yerel=<current>", "uzak=-" without an answer.
std::string queryLine(long status, const std::optional<UpdateInfo>& info, int64_t currentCode);

} // namespace ondrel::UpdateCheck
