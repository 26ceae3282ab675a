#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ondrel::net {

// Response headers with case-insensitive names; a repeated header keeps its last value.
class HttpHeaders {
public:
    void set(std::string name, std::string value);
    std::optional<std::string> get(std::string_view name) const;
    const std::vector<std::pair<std::string, std::string>>& all() const { return headers_; }

private:
    std::vector<std::pair<std::string, std::string>> headers_;
};

// Shared between a transfer and whoever may stop it from another thread.
class CancelToken {
public:
    void cancel() { cancelled_.store(true); }
    bool cancelled() const { return cancelled_.load(); }

private:
    std::atomic<bool> cancelled_{false};
};

// Bounds of every transfer, whatever its request asks: an answer from outside never takes
// unbounded memory, disk or time. Past a size bound the transfer fails with "Invalid
// response", past the time bound with "Timed out".
struct HttpLimits {
    static constexpr uint64_t defaultMemoryBytes = uint64_t{512} << 20;
    static constexpr uint64_t defaultFileBytes = uint64_t{4} << 30;
    static constexpr double defaultTransferSec = 1800;
    // Preference keys; a missing or non-positive value keeps the default.
    static constexpr const char* memoryKey = "http_memory_cap_mb";
    static constexpr const char* fileKey = "http_file_cap_mb";
    static constexpr const char* transferKey = "http_transfer_limit_sec";

    uint64_t memoryBytes = defaultMemoryBytes; // body of fetch and stream
    uint64_t fileBytes = defaultFileBytes;     // body of download
    // Whole transfer; a request's own shorter resourceTimeoutSec wins (0 = no bound).
    double transferSec = defaultTransferSec;

    // The low-speed floor: from the answer's first byte on, a transfer that moves fewer than
    // lowSpeedBytesPerSec on average over lowSpeedSec fails with "Timed out", so a server that
    // drips cannot hold a download for the whole transfer bound. Off (0) unless a client
    // asks for it; the clients of playlists and guides take it from the settings.
    static constexpr uint64_t defaultLowSpeedBytesPerSec = 1024;
    static constexpr double defaultLowSpeedSec = 60;
    static constexpr const char* lowSpeedBytesKey = "http_low_speed_bytes_per_sec";
    static constexpr const char* lowSpeedTimeKey = "http_low_speed_sec";
    uint64_t lowSpeedBytesPerSec = 0;
    double lowSpeedSec = defaultLowSpeedSec;
};

struct HttpRequest {
    std::string url;
    std::string method = "GET"; // "GET" or "POST"
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body; // sent with POST
    std::string userAgent;
    // Longest wait for more data before the transfer fails, in seconds (0 = no limit).
    double timeoutSec = 60;
    // Bound for the whole transfer, in seconds (0 = only the client's limit).
    double resourceTimeoutSec = 0;
    // Read at most this many bytes of the body, then end the transfer successfully.
    std::optional<size_t> maxBytes;
    // When false, a status outside 200..299 is answered instead of thrown.
    bool requireSuccess = true;
    bool followRedirects = true;
    std::shared_ptr<CancelToken> cancel;
};

struct HttpResponse {
    long status = 0;
    HttpHeaders headers;
    std::string body;     // empty when the body went to a file or a callback
    std::string finalUrl; // after redirects
    uint64_t bytes = 0;   // body bytes received
};

// A failed transfer. what() is the short text the program shows or traces:
// "HTTP <code>", "Bad URL", "Invalid response", "Timed out", "Cancelled", or the
// transport's own message for other network failures. Never carries credentials.
class HttpError : public std::runtime_error {
public:
    enum class Kind { Status, BadUrl, InvalidResponse, Timeout, Cancelled, Network };
    HttpError(Kind kind, std::string text, long status = 0)
        : std::runtime_error(std::move(text))
        , kind_(kind)
        , status_(status) {}
    Kind kind() const { return kind_; }
    long status() const { return status_; }

private:
    Kind kind_;
    long status_;
};

// Blocking HTTP(S) over libcurl, meant for worker threads. Only http and https URLs are
// fetched; anything else is "Bad URL" before any connection. Each call is independent
// (no shared cookies or cache), safe from several threads at once.
class HttpClient {
public:
    // Body to memory.
    HttpResponse fetch(const HttpRequest& request) const;
    // Body to a file (created with mode 0600, replaced if present); removed again on failure.
    HttpResponse download(const HttpRequest& request, const std::filesystem::path& file) const;
    // Body handed over in pieces as they arrive; returning false stops the transfer,
    // which then ends as "Cancelled".
    HttpResponse stream(const HttpRequest& request,
                        const std::function<bool(std::string_view)>& onData) const;
    // Called with the status and headers before the first body byte (may be empty).
    std::function<void(const HttpResponse&)> onHeaders;
    HttpLimits limits;
    // Once set, ends every transfer of this client and of its copies as a request's own
    // cancel does ("Cancelled"), so whoever owns the client can stop all of them at once.
    std::shared_ptr<CancelToken> cancel;
};

// True for an absolute http:// or https:// address with a host.
bool isHttpUrl(std::string_view url);

} // namespace ondrel::net
