/*
 * Answers HTTP requests on the loopback interface for tests, including slow, stalled, cut-off and
 * raw answers. One accept thread polls the listening socket and starts a thread per connection,
 * which parses one request, logs it, looks up a handler and sends the response through Wire.
 * mutex_ guards the routes, the fallback, the log and the connection list, and is free while a
 * handler runs. Stopping writes a byte to the wake pipe that is not read back, so polls on it
 * return at once from then on. A connection's socket is closed by whoever joins its thread.
 */
#include "HttpTestServer.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace ondrel::test {

namespace {

// Folds only the letters A to Z, so the result does not depend on the locale.
bool equalsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

std::string trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return std::string(s);
}

// Turns "a%20b+c" into "a b c". A percent sign without two hex digits after it is kept as it
// stands, so "%zz" and a final "%4" come out unchanged.
std::string percentDecode(std::string_view s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '+') {
            out += ' ';
        } else if (s[i] == '%' && i + 2 < s.size()) {
            auto hex = [](char c) -> int {
                if (c >= '0' && c <= '9') return c - '0';
                if (c >= 'a' && c <= 'f') return c - 'a' + 10;
                if (c >= 'A' && c <= 'F') return c - 'A' + 10;
                return -1;
            };
            int hi = hex(s[i + 1]), lo = hex(s[i + 2]);
            if (hi < 0 || lo < 0) {
                out += s[i];
                continue;
            }
            out += char(hi * 16 + lo);
            // Skips the two digits; the loop's own step passes the percent sign.
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

const char* reason(int status) {
    switch (status) {
    case 200:
        return "OK";
    case 204:
        return "No Content";
    case 206:
        return "Partial Content";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 304:
        return "Not Modified";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 500:
        return "Internal Server Error";
    case 503:
        return "Service Unavailable";
    default:
        return "Status";
    }
}

// Produces the body in pieces; nullopt at the end.
using Source = std::function<std::optional<std::string>()>;

} // namespace

std::optional<std::string> RecordedRequest::header(std::string_view name) const {
    for (const auto& [key, value] : headers)
        if (equalsIgnoreCase(key, name)) return value;
    return std::nullopt;
}

// Walks the pairs from left to right and returns the first whose decoded key matches. In
// "a&b=x%20y" the parameter b gives "x y", and a, which has no "=", gives an empty string, not
// nullopt.
std::optional<std::string> RecordedRequest::queryParam(std::string_view name) const {
    std::string_view rest = query;
    while (!rest.empty()) {
        size_t amp = rest.find('&');
        std::string_view pair = rest.substr(0, amp);
        rest = amp == std::string_view::npos ? std::string_view() : rest.substr(amp + 1);
        size_t eq = pair.find('=');
        std::string key = percentDecode(pair.substr(0, eq));
        if (key == name)
            return eq == std::string_view::npos ? std::string() : percentDecode(pair.substr(eq + 1));
    }
    return std::nullopt;
}

TestResponse TestResponse::text(std::string body, int status) {
    TestResponse response;
    response.status = status;
    response.headers = {{"Content-Type", "text/plain"}};
    response.body = std::move(body);
    return response;
}

TestResponse TestResponse::redirect(std::string location, int status) {
    TestResponse response;
    response.status = status;
    response.headers = {{"Location", std::move(location)}};
    return response;
}

// Held through a unique_ptr, so its address stays the same while the list grows and the thread can
// keep a plain pointer to it. The descriptor is closed only after the join, so its number cannot
// be reused while the thread still works with it.
struct HttpTestServer::Connection {
    int fd = -1;
    std::thread thread;
    // Set by the connection's thread as its last step and read by the accept thread, hence atomic.
    std::atomic<bool> finished{false};
};

namespace {

// I/O on one client socket that gives up as soon as the server stops.
class Wire {
public:
    Wire(int fd, int wakeFd)
        : fd_(fd)
        , wakeFd_(wakeFd) {}

    // Waits for `events` on the socket up to `timeoutMs` (-1 = no limit). False when the
    // server is stopping.
    bool wait(short events, int timeoutMs, bool* ready = nullptr) const {
        // The wake pipe is watched along with the socket, so even a wait without a time limit ends
        // when the server stops.
        pollfd fds[2] = {{fd_, events, 0}, {wakeFd_, POLLIN, 0}};
        int rc;
        do {
            rc = ::poll(fds, 2, timeoutMs);
        } while (rc < 0 && errno == EINTR);
        if (rc < 0 || (fds[1].revents & POLLIN)) return false;
        // Errors and hang-ups count as ready too; the send or receive that follows then reports
        // them. After a timeout this is false while the call still returns true.
        if (ready) *ready = fds[0].revents != 0;
        return true;
    }

    bool sendAll(std::string_view data) const {
        while (!data.empty()) {
            bool ready = false;
            if (!wait(POLLOUT, -1, &ready)) return false;
            // MSG_NOSIGNAL turns a write to a closed connection into an error instead of a SIGPIPE
            // that would end the test process. MSG_DONTWAIT keeps the blocking inside wait(),
            // where a stop is noticed.
            ssize_t n = ::send(fd_, data.data(), data.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n < 0) {
                if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) continue;
                return false;
            }
            // send() may take only part of the data; the rest goes out in the next round.
            data.remove_prefix(size_t(n));
        }
        return true;
    }

    // Appends what arrives to `buffer`; false on end of stream, error or stop.
    bool receive(std::string& buffer) const {
        for (;;) {
            bool ready = false;
            if (!wait(POLLIN, -1, &ready)) return false;
            char chunk[16384];
            ssize_t n = ::recv(fd_, chunk, sizeof chunk, MSG_DONTWAIT);
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) continue;
            if (n <= 0) return false;
            buffer.append(chunk, size_t(n));
            return true;
        }
    }

    // Sleeps up to `ms`; false when the server stops meanwhile.
    bool pause(int ms) const {
        pollfd fd = {wakeFd_, POLLIN, 0};
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        for (;;) {
            // Worked out anew in each round, so a poll cut short by a signal does not lengthen the
            // pause.
            auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            if (left.count() <= 0) return true;
            int rc = ::poll(&fd, 1, int(left.count()));
            if (rc > 0) return false;
        }
    }

    // Holds the connection open until the client goes away or the server stops.
    void hold() const {
        for (;;) {
            bool ready = false;
            if (!wait(POLLIN, -1, &ready)) return;
            // What the client still sends is read and dropped, because unread data would make
            // every poll return at once and would hide the end of the stream.
            char chunk[4096];
            ssize_t n = ::recv(fd_, chunk, sizeof chunk, MSG_DONTWAIT);
            if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) return;
        }
    }

private:
    int fd_;
    int wakeFd_;
};

// Reads one request; nullopt when the client sent nothing usable.
std::optional<RecordedRequest> readRequest(const Wire& wire) {
    std::string buffer;
    size_t headerEnd;
    // The blank line may arrive split over several reads, so the whole buffer is searched again
    // after each one. A head that has not ended once the buffer is over 1 MiB is given up.
    while ((headerEnd = buffer.find("\r\n\r\n")) == std::string::npos) {
        if (buffer.size() > 1 << 20 || !wire.receive(buffer)) return std::nullopt;
    }
    RecordedRequest request;
    std::string_view head(buffer.data(), headerEnd);
    size_t lineEnd = head.find("\r\n");
    std::string_view requestLine = head.substr(0, lineEnd);
    // For "GET /a?b=1 HTTP/1.1" the spaces are at 3 and 10, which gives the method "GET" and the
    // six-character target "/a?b=1", then the path "/a" and the query "b=1".
    size_t sp1 = requestLine.find(' ');
    size_t sp2 = requestLine.find(' ', sp1 == std::string_view::npos ? sp1 : sp1 + 1);
    if (sp1 == std::string_view::npos || sp2 == std::string_view::npos) return std::nullopt;
    request.method = std::string(requestLine.substr(0, sp1));
    request.target = std::string(requestLine.substr(sp1 + 1, sp2 - sp1 - 1));
    size_t q = request.target.find('?');
    request.path = request.target.substr(0, q);
    if (q != std::string::npos) request.query = request.target.substr(q + 1);

    std::string_view rest = lineEnd == std::string_view::npos ? std::string_view() : head.substr(lineEnd + 2);
    while (!rest.empty()) {
        size_t end = rest.find("\r\n");
        std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 2);
        size_t colon = line.find(':');
        // A line without a colon is skipped and does not fail the request.
        if (colon == std::string_view::npos) continue;
        request.headers.emplace_back(trim(line.substr(0, colon)), trim(line.substr(colon + 1)));
    }

    // Reads do not stop at the blank line, so the start of the body may already be in the buffer.
    std::string body = buffer.substr(headerEnd + 4);
    auto encoding = request.header("Transfer-Encoding");
    if (encoding && equalsIgnoreCase(*encoding, "chunked")) {
        // Decode a chunked request body.
        std::string decoded;
        size_t pos = 0;
        for (;;) {
            size_t eol;
            while ((eol = body.find("\r\n", pos)) == std::string::npos)
                if (!wire.receive(body)) return std::nullopt;
            // The size is hexadecimal: a line "1a" announces 26 bytes.
            size_t size = std::stoul(body.substr(pos, eol - pos), nullptr, 16);
            pos = eol + 2;
            // The 2 stands for the line break that closes a chunk. It is waited for after the
            // zero-size chunk as well, so the closing blank line is consumed.
            while (body.size() < pos + size + 2)
                if (!wire.receive(body)) return std::nullopt;
            decoded += body.substr(pos, size);
            pos += size + 2;
            if (size == 0) break;
        }
        request.body = std::move(decoded);
    } else if (auto length = request.header("Content-Length")) {
        size_t want = std::stoul(*length);
        // A client that sent this header may hold the body back until it gets the interim answer,
        // so it has to go out before the wait for the body.
        if (auto expect = request.header("Expect"); expect && equalsIgnoreCase(*expect, "100-continue"))
            if (!wire.sendAll("HTTP/1.1 100 Continue\r\n\r\n")) return std::nullopt;
        while (body.size() < want)
            if (!wire.receive(body)) return std::nullopt;
        // Drops bytes beyond the announced length; the connection serves a single request, so
        // nothing else needs them.
        body.resize(want);
        request.body = std::move(body);
    }
    return request;
}

// Gives the three kinds of body one form, a function that sendResponse() calls until it returns
// nullopt. The state sits behind shared pointers because std::function needs a copyable callable,
// which a stream is not, and copies then share one read position.
Source bodySource(const TestResponse& response) {
    if (response.file) {
        auto in = std::make_shared<std::ifstream>(*response.file, std::ios::binary);
        if (!*in) throw std::runtime_error("test server: cannot open " + response.file->string());
        return [in]() -> std::optional<std::string> {
            std::string piece(65536, '\0');
            in->read(piece.data(), std::streamsize(piece.size()));
            // The last read of a file is usually short, so the piece is cut to what was read. A
            // read that gives nothing marks the end.
            piece.resize(size_t(in->gcount()));
            if (piece.empty()) return std::nullopt;
            return piece;
        };
    }
    if (response.generator) return response.generator;
    // An empty body counts as delivered from the start, so the source ends without handing out an
    // empty piece.
    auto done = std::make_shared<bool>(response.body.empty());
    auto body = std::make_shared<std::string>(response.body);
    return [done, body]() -> std::optional<std::string> {
        if (*done) return std::nullopt;
        *done = true;
        return std::move(*body);
    };
}

// An announced length wins over the real one. For a missing file, file_size() throws, and as
// sendResponse() asks before it sends the head, handle() can still answer with a clean 500.
std::optional<size_t> knownLength(const TestResponse& response) {
    if (response.contentLength) return response.contentLength;
    if (response.file) return size_t(std::filesystem::file_size(*response.file));
    if (response.generator) return std::nullopt;
    return response.body.size();
}

void sendResponse(const Wire& wire, const TestResponse& response, bool headRequest) {
    if (response.raw) {
        wire.sendAll(*response.raw);
        return;
    }
    bool handlerLength = false, handlerEncoding = false;
    for (const auto& [name, value] : response.headers) {
        handlerLength |= equalsIgnoreCase(name, "Content-Length");
        handlerEncoding |= equalsIgnoreCase(name, "Transfer-Encoding");
    }
    std::optional<size_t> length = knownLength(response);
    // With no length from either side the client could not tell a complete body from a broken one,
    // so chunks are used even when the handler did not ask for them.
    bool chunked = response.chunked || (!length && !handlerLength);

    std::string head = "HTTP/1.1 " + std::to_string(response.status) + " " + reason(response.status) + "\r\n";
    for (const auto& [name, value] : response.headers)
        head += name + ": " + value + "\r\n";
    if (chunked && !handlerEncoding) head += "Transfer-Encoding: chunked\r\n";
    if (!chunked && !handlerLength && length) head += "Content-Length: " + std::to_string(*length) + "\r\n";
    head += "Connection: close\r\n\r\n";
    if (!wire.sendAll(head)) return;
    // A HEAD answer carries the same headers as GET, its length included, but no body.
    if (headRequest) return;
    if (response.stallAfterHeaders) {
        wire.hold();
        return;
    }

    Source source = bodySource(response);
    // The smaller of the two limits ends the body: stalling after 10 bytes and closing after 4
    // gives 4.
    std::optional<size_t> cutAt = response.stallAfterBytes;
    if (response.closeAfterBytes && (!cutAt || *response.closeAfterBytes < *cutAt))
        cutAt = response.closeAfterBytes;
    size_t sent = 0;
    auto sendPiece = [&](std::string_view piece) {
        // An empty chunk would be written as size 0, which is the mark for the end of the body.
        if (piece.empty()) return true;
        if (chunked) {
            char size[32];
            std::snprintf(size, sizeof size, "%zx\r\n", piece.size());
            return wire.sendAll(std::string(size) + std::string(piece) + "\r\n");
        }
        return wire.sendAll(piece);
    };

    bool cut = false;
    while (!cut) {
        std::optional<std::string> piece = source();
        if (!piece) break;
        std::string_view rest = *piece;
        while (!rest.empty()) {
            // With 10 bytes, dripBytes 4 and a cut at 6, the first round sends 4 and the second
            // min(4, 6 - 4) = 2, which reaches the cut. Without the cut the rounds send 4, 4 and
            // 2.
            size_t take = rest.size();
            if (response.dripBytes > 0) take = std::min(take, response.dripBytes);
            if (cutAt) take = std::min(take, *cutAt - sent);
            if (take > 0) {
                // The pause comes before every piece but the first, so the body starts without
                // delay and there is no wait after its last byte.
                if (response.dripBytes > 0 && sent > 0 && response.dripIntervalMs > 0 &&
                    !wire.pause(response.dripIntervalMs))
                    return;
                if (!sendPiece(rest.substr(0, take))) return;
                sent += take;
                rest.remove_prefix(take);
            }
            if (cutAt && sent >= *cutAt) {
                cut = true;
                break;
            }
        }
    }
    if (cut) {
        // Tells which limit was reached. With a stall at 10 and a close at 4, sent is 4 and the
        // connection closes; when both are equal, the stall wins.
        if (response.stallAfterBytes && sent >= *response.stallAfterBytes &&
            (!response.closeAfterBytes || *response.stallAfterBytes <= *response.closeAfterBytes))
            wire.hold();
        return; // closing now leaves the body short of what was announced
    }
    // Sent only for a complete body. The cut paths return earlier, so a client of a chunked answer
    // can see that the end is missing.
    if (chunked) wire.sendAll("0\r\n\r\n");
}

} // namespace

HttpTestServer::HttpTestServer(uint16_t port) {
    // Non-blocking at both ends, and closed on exec so that programs a test starts do not inherit
    // it.
    if (::pipe2(wakeFd_, O_CLOEXEC | O_NONBLOCK) != 0) throw std::runtime_error("test server: pipe failed");
    listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listenFd_ < 0) throw std::runtime_error("test server: socket failed");
    int one = 1;
    ::setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listenFd_, 64) != 0) {
        // Saved first, because the close() calls below may change errno.
        const int error = errno;
        // The destructor does not run for a constructor that throws.
        ::close(listenFd_);
        ::close(wakeFd_[0]);
        ::close(wakeFd_[1]);
        throw std::runtime_error(std::string("test server: bind/listen failed: ") + std::strerror(error));
    }
    // For port 0 the system picks the port at bind, so the real number has to be read back.
    socklen_t len = sizeof address;
    ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&address), &len);
    port_ = ntohs(address.sin_port);
    // Started last, since the thread uses the descriptors set up above.
    acceptThread_ = std::thread([this] { acceptLoop(); });
}

HttpTestServer::~HttpTestServer() {
    stopping_ = true;
    // The pipe stays readable from now on, which wakes every waiting connection thread.
    [[maybe_unused]] ssize_t n = ::write(wakeFd_[1], "x", 1);
    // Joined before the list is taken, so no connection can be added afterwards.
    if (acceptThread_.joinable()) acceptThread_.join();
    std::vector<std::unique_ptr<Connection>> connections;
    {
        std::lock_guard lock(mutex_);
        connections.swap(connections_);
    }
    // Joined without the lock: a connection thread may still need mutex_ to log its request or
    // find its handler, and holding it here would block both for good.
    for (auto& connection : connections) {
        if (connection->thread.joinable()) connection->thread.join();
        ::close(connection->fd);
    }
    ::close(listenFd_);
    ::close(wakeFd_[0]);
    ::close(wakeFd_[1]);
}

std::string HttpTestServer::url(std::string_view path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

void HttpTestServer::route(std::string method, std::string path, Handler handler) {
    std::lock_guard lock(mutex_);
    routes_[{std::move(method), std::move(path)}] = std::move(handler);
}

void HttpTestServer::serve(std::string path, TestResponse response) {
    // The handler keeps its own copy and returns a new one per request, so repeated requests get
    // the whole body again.
    route("GET", std::move(path), [response](const RecordedRequest&) { return response; });
}

void HttpTestServer::setFallback(Handler handler) {
    std::lock_guard lock(mutex_);
    fallback_ = std::move(handler);
}

std::vector<RecordedRequest> HttpTestServer::requests() const {
    std::lock_guard lock(mutex_);
    return log_;
}

size_t HttpTestServer::requestCount() const {
    std::lock_guard lock(mutex_);
    return log_.size();
}

size_t HttpTestServer::requestCount(std::string_view path) const {
    std::lock_guard lock(mutex_);
    size_t count = 0;
    for (const auto& request : log_)
        count += request.path == path;
    return count;
}

std::optional<RecordedRequest> HttpTestServer::lastRequest(std::string_view path) const {
    std::lock_guard lock(mutex_);
    for (auto it = log_.rbegin(); it != log_.rend(); ++it)
        if (it->path == path) return *it;
    return std::nullopt;
}

void HttpTestServer::clearLog() {
    std::lock_guard lock(mutex_);
    log_.clear();
}

// Tries the exact method, then "*", then GET for a HEAD request, and last the fallback, which may
// be empty. Returning a copy lets the handler run after the lock is released, so it may itself
// call route() or requests(), and replacing its route meanwhile does not touch it.
Handler HttpTestServer::findHandler(const RecordedRequest& request) const {
    std::lock_guard lock(mutex_);
    if (auto it = routes_.find({request.method, request.path}); it != routes_.end()) return it->second;
    if (auto it = routes_.find({"*", request.path}); it != routes_.end()) return it->second;
    if (request.method == "HEAD")
        if (auto it = routes_.find({"GET", request.path}); it != routes_.end()) return it->second;
    return fallback_;
}

void HttpTestServer::reapFinished() {
    std::vector<std::unique_ptr<Connection>> done;
    {
        std::lock_guard lock(mutex_);
        for (auto it = connections_.begin(); it != connections_.end();) {
            if ((*it)->finished) {
                done.push_back(std::move(*it));
                it = connections_.erase(it);
            } else {
                ++it;
            }
        }
    }
    // The finished flag is a thread's last step, so these joins are short. They run outside the
    // lock so that tests reading the log do not wait for them.
    for (auto& connection : done) {
        connection->thread.join();
        ::close(connection->fd);
    }
}

void HttpTestServer::acceptLoop() {
    while (!stopping_) {
        pollfd fds[2] = {{listenFd_, POLLIN, 0}, {wakeFd_[0], POLLIN, 0}};
        // The time limit lets finished connections be reaped within about half a second even when
        // no new client arrives.
        int rc = ::poll(fds, 2, 500);
        if (rc < 0 && errno != EINTR) break;
        if (fds[1].revents & POLLIN) break;
        reapFinished();
        if (!(fds[0].revents & POLLIN)) continue;
        int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        auto connection = std::make_unique<Connection>();
        connection->fd = fd;
        Connection* raw = connection.get();
        // Held until the thread object is stored. The new thread needs the same lock to log its
        // request, so it cannot get that far before then.
        std::lock_guard lock(mutex_);
        connections_.push_back(std::move(connection));
        raw->thread = std::thread([this, raw] {
            handle(*raw);
            raw->finished = true;
        });
    }
}

void HttpTestServer::handle(Connection& connection) {
    Wire wire(connection.fd, wakeFd_[0]);
    std::optional<RecordedRequest> request = readRequest(wire);
    if (!request) return;
    {
        std::lock_guard lock(mutex_);
        // Logged before the handler runs, so a test that has received an answer from a handler
        // finds its request in the log.
        log_.push_back(*request);
    }
    Handler handler = findHandler(*request);
    TestResponse response;
    // Exceptions from the handler as well as from preparing the body end up here, so they do not
    // leave the thread and end the test process.
    try {
        response = handler ? handler(*request) : TestResponse::text("not found", 404);
        sendResponse(wire, response, request->method == "HEAD");
    } catch (const std::exception&) {
        wire.sendAll(std::string("HTTP/1.1 500 Internal Server Error\r\nContent-Length: 0\r\nConnection: "
                                 "close\r\n\r\n"));
    }
    // Tell the client the response is over before the socket is closed by the reaper.
    ::shutdown(connection.fd, SHUT_WR);
}

} // namespace ondrel::test
