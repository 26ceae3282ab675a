#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace ondrel::test {

// One request as the server received it.
struct RecordedRequest {
    std::string method; // "GET", "POST", ...
    std::string path;   // without the query, e.g. "/player_api.php"
    std::string query;  // raw text after '?', "" when none
    std::string target; // path and query exactly as sent
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;

    // Case-insensitive header lookup; the first one of a repeated name.
    std::optional<std::string> header(std::string_view name) const;
    // Value of one query parameter, percent- and '+'-decoded; nullopt when absent.
    std::optional<std::string> queryParam(std::string_view name) const;
};

// What a handler answers. The body comes from `file` if set, else `generator` if set,
// else `body`. Content-Length is sent unless `chunked` (or a handler-supplied header
// says otherwise); the connection is closed after every response.
struct TestResponse {
    int status = 200;
    std::vector<std::pair<std::string, std::string>> headers; // e.g. {"Content-Type", "text/plain"}
    std::string body;
    std::optional<std::filesystem::path> file;
    // Produces the body piece by piece: return the next piece, or nullopt at the end.
    // With a generator and no `contentLength`, the body is sent chunked.
    std::function<std::optional<std::string>()> generator;
    // Content-Length to announce instead of the real size (for generators, or to lie).
    std::optional<size_t> contentLength;
    bool chunked = false;

    // Slow steady body: send `dripBytes` bytes every `dripIntervalMs` milliseconds.
    size_t dripBytes = 0;
    int dripIntervalMs = 0;
    // Send the headers, then hold the connection open without sending anything.
    bool stallAfterHeaders = false;
    // Send this many body bytes, then hold the connection open without sending more.
    std::optional<size_t> stallAfterBytes;
    // Send this many body bytes, then close the connection (Content-Length promises more).
    std::optional<size_t> closeAfterBytes;
    // Send these raw bytes instead of an HTTP response (status, headers, body ignored).
    std::optional<std::string> raw;

    static TestResponse text(std::string body, int status = 200);
    static TestResponse redirect(std::string location, int status = 302);
};

using Handler = std::function<TestResponse(const RecordedRequest&)>;

// A real HTTP/1.1 server on 127.0.0.1 with an ephemeral port, one thread per connection.
// Starts on construction, stops in the destructor (promptly, even with stalled bodies).
// Without a matching route or fallback it answers 404. Handlers run on server threads.
class HttpTestServer {
public:
    // Port 0 takes a free one; a given port that is taken throws.
    explicit HttpTestServer(uint16_t port = 0);
    ~HttpTestServer();
    HttpTestServer(const HttpTestServer&) = delete;
    HttpTestServer& operator=(const HttpTestServer&) = delete;

    uint16_t port() const { return port_; }
    // "http://127.0.0.1:<port><path>"; `path` starts with '/' and may hold a query.
    std::string url(std::string_view path = "/") const;

    // Exact path match (the query is ignored for matching); a later route for the same
    // method and path replaces the earlier one. Method "*" matches any method.
    void route(std::string method, std::string path, Handler handler);
    // Shorthand: GET `path` answers `response` every time.
    void serve(std::string path, TestResponse response);
    void setFallback(Handler handler);

    // The request log, oldest first.
    std::vector<RecordedRequest> requests() const;
    size_t requestCount() const;
    size_t requestCount(std::string_view path) const;
    std::optional<RecordedRequest> lastRequest(std::string_view path) const;
    void clearLog();

private:
    struct Connection;

    void acceptLoop();
    void handle(Connection& connection);
    Handler findHandler(const RecordedRequest& request) const;
    void reapFinished();

    int listenFd_ = -1;
    int wakeFd_[2] = {-1, -1}; // written on shutdown to wake stalled responders
    uint16_t port_ = 0;
    std::atomic<bool> stopping_{false};
    std::thread acceptThread_;

    mutable std::mutex mutex_;
    std::map<std::pair<std::string, std::string>, Handler> routes_;
    Handler fallback_;
    std::vector<RecordedRequest> log_;
    std::vector<std::unique_ptr<Connection>> connections_;
};

} // namespace ondrel::test
