/*
 * Runs a small HTTP server on the loopback that fetches streams for the player through libcurl.
 * relayed() packs a server's origin into a local address; one thread accepts connections, and each
 * connection gets its own thread, where serve() unpacks the address and performs the transfer. The
 * curl callbacks share one Exchange: the first body bytes decide whether the answer is media,
 * passed on as it arrives, or a playlist, collected whole and rewritten so that its addresses lead
 * back here. The destructor stops the acceptor first, then the connections.
 */
#include "app/engine/StreamRelay.h"

#include "core/engine/RelayPlaylist.h"
#include "core/text/Ascii.h"
#include "core/trace/Trace.h"

#include <algorithm>
#include <arpa/inet.h>
#include <curl/curl.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <random>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace ondrel {
namespace {

constexpr size_t kRequestLimit = 16 * 1024;
constexpr int kRedirectLimit = 10;
// Answers of the server that the player needs to read and seek a stream.
constexpr std::string_view kPassedHeaders[] = {"content-type",  "content-length", "content-range",
                                               "accept-ranges", "last-modified",  "etag"};

// Writes two lower-case digits per byte, so any origin fits into one path segment: "A" is 0x41 and
// becomes "41".
std::string hex(std::string_view text) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size() * 2);
    for (const char c : text) {
        out += digits[static_cast<unsigned char>(c) >> 4];
        out += digits[static_cast<unsigned char>(c) & 0xF];
    }
    return out;
}

// Reverses hex() and accepts only what it writes: "41" gives 4 * 16 + 1 = 65, "A". An odd length,
// an upper-case digit or any other character gives nothing.
std::optional<std::string> unhex(std::string_view text) {
    if (text.size() % 2 != 0) return std::nullopt;
    auto value = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    };
    std::string out;
    for (size_t i = 0; i < text.size(); i += 2) {
        const int high = value(text[i]);
        const int low = value(text[i + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        out += static_cast<char>(high * 16 + low);
    }
    return out;
}

bool sendAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        // send() may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a closed peer
        // into an error return; otherwise SIGPIPE could end the process.
        const ssize_t sent = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent <= 0) return false;
        bytes.remove_prefix(static_cast<size_t>(sent));
    }
    return true;
}

void answerStatus(int fd, int status, std::string_view reason) {
    sendAll(fd, "HTTP/1.1 " + std::to_string(status) + " " + std::string(reason) +
                    "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
}

// Finds the first header of that name, in any letter case. The search starts at the first line
// break, which skips the request line; a missing header and an empty one both give an empty
// string.
std::string headerValue(std::string_view request, std::string_view name) {
    size_t at = request.find("\r\n");
    while (at != std::string_view::npos && at + 2 < request.size()) {
        const size_t start = at + 2;
        const size_t end = request.find("\r\n", start);
        const std::string_view line = request.substr(start, end - start);
        const size_t colon = line.find(':');
        if (colon != std::string_view::npos && text::equalsIgnoringAsciiCase(line.substr(0, colon), name))
            return std::string(text::trimAscii(line.substr(colon + 1), " \t"));
        at = end;
    }
    return {};
}

// One request of the player, relayed to the server it names.
struct Exchange {
    int client = -1;
    CURL* curl = nullptr;
    const std::atomic<bool>* stopping = nullptr;
    size_t manifestLimit = 0;
    int status = 0;
    std::vector<std::pair<std::string, std::string>> headers;
    // Holds the first body bytes until decide() has enough of them to tell the kind.
    std::string head;
    // Empty until decide() has run; onBody() and serve() choose their path by it.
    std::optional<RelayPlaylist::Kind> kind;
    // Once set, the player has its status line, so no error answer may follow on this connection.
    bool headerSent = false;
    bool tooLarge = false;
    bool clientGone = false;
    std::string manifest;
};

size_t onHeader(char* data, size_t size, size_t count, void* user) {
    auto& exchange = *static_cast<Exchange*>(user);
    const std::string_view line(data, size * count);
    // Each answer of a redirect chain starts with its status line; only the last one counts.
    if (line.starts_with("HTTP/")) {
        exchange.headers.clear();
        return line.size();
    }
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos) return line.size();
    // curl hands over the raw line with its line break; names are lowered to match the lower-case
    // list of passed headers.
    const std::string name = text::asciiLowered(text::trimAscii(line.substr(0, colon), " \t"));
    for (const std::string_view passed : kPassedHeaders)
        if (name == passed)
            exchange.headers.emplace_back(name,
                                          std::string(text::trimAscii(line.substr(colon + 1), " \t\r\n")));
    return line.size();
}

std::string passedHeader(const Exchange& exchange, std::string_view name) {
    for (const auto& [key, value] : exchange.headers)
        if (key == name) return value;
    return {};
}

// Sends the status line and the kept headers. A given length replaces the server's, which no
// longer fits a rewritten playlist; without one the server's own length passes through. The reason
// text is only OK or Error: 206 reads "206 OK", 404 reads "404 Error".
bool sendHead(Exchange& exchange, std::optional<size_t> length) {
    std::string head =
        "HTTP/1.1 " + std::to_string(exchange.status) + (exchange.status < 400 ? " OK" : " Error");
    head += "\r\n";
    for (const auto& [name, value] : exchange.headers) {
        if (length && name == "content-length") continue;
        head += name + ": " + value + "\r\n";
    }
    if (length) head += "content-length: " + std::to_string(*length) + "\r\n";
    head += "connection: close\r\n\r\n";
    exchange.headerSent = true;
    return sendAll(exchange.client, head);
}

// Decides what the answer is once its first bytes are in; a media body goes on from here.
bool decide(Exchange& exchange, bool atEnd) {
    // Too few bytes to judge yet: true asks for more. At the end of the body serve() calls again
    // with atEnd, so a short or empty answer is decided too.
    if (exchange.head.size() < RelayPlaylist::sniffBytes && !atEnd) return true;
    long status = 0;
    curl_easy_getinfo(exchange.curl, CURLINFO_RESPONSE_CODE, &status);
    exchange.status = static_cast<int>(status);
    // Only a 2xx answer can be a playlist; the body of an error passes to the player unchanged.
    exchange.kind = exchange.status >= 200 && exchange.status < 300
                        ? RelayPlaylist::kindOf(passedHeader(exchange, "content-type"), exchange.head)
                        : RelayPlaylist::Kind::media;
    if (exchange.kind != RelayPlaylist::Kind::media) {
        // The bytes already read open the playlist; onBody() appends the rest.
        exchange.manifest = std::move(exchange.head);
        return true;
    }
    if (!sendHead(exchange, std::nullopt) || !sendAll(exchange.client, exchange.head)) {
        exchange.clientGone = true;
        return false;
    }
    exchange.head.clear();
    return true;
}

// Takes each piece of the body from curl. Returning fewer bytes than were given makes curl end the
// transfer with a write error, so the flags set before a 0 tell serve() the reason.
size_t onBody(char* data, size_t size, size_t count, void* user) {
    auto& exchange = *static_cast<Exchange*>(user);
    const std::string_view bytes(data, size * count);
    if (!exchange.kind) {
        exchange.head.append(bytes);
        return decide(exchange, false) ? bytes.size() : 0;
    }
    if (exchange.kind != RelayPlaylist::Kind::media) {
        // The test comes before the append, so the collected text does not grow past the limit
        // here.
        if (exchange.manifest.size() + bytes.size() > exchange.manifestLimit) {
            exchange.tooLarge = true;
            return 0;
        }
        exchange.manifest.append(bytes);
        return bytes.size();
    }
    if (!sendAll(exchange.client, bytes)) {
        exchange.clientGone = true;
        return 0;
    }
    return bytes.size();
}

// curl calls this regularly, also while no data arrives, so it can end a transfer whose server is
// silent. Any value but 0 aborts.
int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto& exchange = *static_cast<Exchange*>(user);
    if (exchange.stopping->load()) return 1;
    // The player closed its side while the server keeps it waiting.
    pollfd watched{exchange.client, POLLRDHUP, 0};
    // The zero timeout makes this a mere look at the socket; waiting here would hold up the
    // transfer.
    if (::poll(&watched, 1, 0) > 0 && (watched.revents & (POLLRDHUP | POLLHUP | POLLERR))) {
        exchange.clientGone = true;
        return 1;
    }
    return 0;
}

} // namespace

StreamRelay::StreamRelay() {
    std::random_device random;
    std::string seed;
    // Four words of 4 bytes make 16 random bytes, so the token has 32 hex digits. serve() answers
    // 404 to a path that does not start with it.
    for (int i = 0; i < 4; ++i) {
        const uint32_t word = random();
        seed.append(reinterpret_cast<const char*>(&word), sizeof word);
    }
    token_ = hex(seed);

    listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listenFd_ < 0) throw std::runtime_error("the stream relay could not open a socket");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free one; getsockname() below reads it back for relayed().
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listenFd_, 64) != 0 ||
        ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
        ::pipe2(wake_, O_CLOEXEC) != 0) {
        ::close(listenFd_);
        throw std::runtime_error("the stream relay could not listen on the loopback");
    }
    port_ = ntohs(address.sin_port);
    // Started last, because the loop uses the listening socket and the pipe at once.
    acceptor_ = std::thread([this] { acceptLoop(); });
}

StreamRelay::~StreamRelay() {
    // Set before the wake-up: running transfers see it in onProgress(), and the byte in the pipe
    // ends the acceptor's endless poll.
    stopping_.store(true);
    const char wake = 1;
    [[maybe_unused]] const ssize_t written = ::write(wake_[1], &wake, 1);
    // After this join no connection can be added, so the loops below reach all of them.
    acceptor_.join();
    {
        std::lock_guard guard(lock_);
        for (const auto& connection : connections_)
            ::shutdown(connection->fd, SHUT_RDWR);
    }
    // The shutdown above wakes threads blocked in recv() or send(); without it these joins could
    // wait for the player.
    for (const auto& connection : connections_)
        connection->thread.join();
    // Closed only after the joins: a freed descriptor number could be reused while a thread still
    // works with it.
    for (const auto& connection : connections_)
        ::close(connection->fd);
    ::close(listenFd_);
    ::close(wake_[0]);
    ::close(wake_[1]);
}

// Builds the local address that serve() takes apart again: token, hex origin, then the server's
// path and query as they are. Because the path stays plain, a relative name such as seg1.ts that
// the player resolves itself keeps the token and the origin.
std::string StreamRelay::relayed(std::string_view absolute) const {
    const size_t marker = absolute.find("://");
    const size_t pathAt = std::min(absolute.find_first_of("/?#", marker + 3), absolute.size());
    std::string rest(absolute.substr(pathAt));
    // The fragment is dropped, since it is never sent to a server: /a?x#y becomes /a?x.
    rest = rest.substr(0, rest.find('#'));
    // serve() looks for the slash after the hex part, so an address that goes straight from host
    // to query gets one: ?x becomes /?x.
    if (!rest.starts_with('/')) rest.insert(0, "/");
    return "http://127.0.0.1:" + std::to_string(port_) + "/" + token_ + "/" +
           hex(absolute.substr(0, pathAt)) + rest;
}

void StreamRelay::acceptLoop() {
    while (!stopping_.load()) {
        pollfd watched[2] = {{listenFd_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
        if (::poll(watched, 2, -1) < 0) continue;
        // Only the destructor writes to the pipe, so any event on it means the end.
        if (watched[1].revents != 0) return;
        const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        // Finished connections are cleared up when a new one arrives; the last ones wait for the
        // destructor.
        reapFinished();
        // A client that sends nothing for 15 seconds makes recv() fail, which ends its thread.
        timeval timeout{15, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        std::lock_guard guard(lock_);
        auto connection = std::make_unique<Connection>();
        connection->fd = fd;
        // The reference stays valid when the list grows, as the connection lives on the heap; it
        // is erased only after its thread has been joined.
        Connection& served = *connection;
        connections_.push_back(std::move(connection));
        served.thread = std::thread([this, &served] {
            serve(served);
            // The player reads an answer without a length, or none at all, to the end.
            ::shutdown(served.fd, SHUT_RDWR);
            // The thread's last step: from here on reapFinished() may join it and close the
            // descriptor.
            served.done.store(true);
        });
    }
}

void StreamRelay::reapFinished() {
    std::lock_guard guard(lock_);
    for (auto it = connections_.begin(); it != connections_.end();) {
        if ((*it)->done.load()) {
            (*it)->thread.join();
            ::close((*it)->fd);
            it = connections_.erase(it);
        } else {
            ++it;
        }
    }
}

// Handles one request from reading to answer, on the connection's own thread. It returns without
// closing the socket; the thread shuts it down afterwards and the descriptor is closed after the
// join.
void StreamRelay::serve(Connection& connection) {
    const int client = connection.fd;
    std::string request;
    char buffer[4096];
    while (request.find("\r\n\r\n") == std::string::npos) {
        const ssize_t got = ::recv(client, buffer, sizeof buffer, 0);
        // The size is tested before the append, so a request can reach 16384 + 4096 = 20480 bytes.
        if (got <= 0 || request.size() > kRequestLimit) return;
        request.append(buffer, static_cast<size_t>(got));
    }
    const size_t firstSpace = request.find(' ');
    const size_t secondSpace = request.find(' ', firstSpace + 1);
    if (firstSpace == std::string::npos || secondSpace == std::string::npos)
        return answerStatus(client, 400, "Bad Request");
    if (request.substr(0, firstSpace) != "GET") return answerStatus(client, 405, "Method Not Allowed");
    const std::string target = request.substr(firstSpace + 1, secondSpace - firstSpace - 1);
    const std::string prefix = "/" + token_ + "/";
    if (!target.starts_with(prefix)) return answerStatus(client, 404, "Not Found");
    // The hex part runs to the next slash, where the server's own path begins: 6162/x?y gives the
    // origin "ab" and the path /x?y.
    const size_t originEnd = target.find('/', prefix.size());
    const std::optional<std::string> origin = unhex(std::string_view(target).substr(
        prefix.size(), originEnd == std::string::npos ? std::string::npos : originEnd - prefix.size()));
    if (!origin || originEnd == std::string::npos || !RelayPlaylist::networkAddress(*origin))
        return answerStatus(client, 404, "Not Found");
    const std::string upstream = *origin + target.substr(originEnd);

    Exchange exchange;
    exchange.client = client;
    exchange.stopping = &stopping_;
    exchange.manifestLimit = manifestLimit_.load();

    CURL* curl = curl_easy_init();
    if (!curl) return;
    curl_slist* extra = nullptr;
    if (const std::string range = headerValue(request, "range"); !range.empty())
        extra = curl_slist_append(extra, ("Range: " + range).c_str());
    const std::string agent = headerValue(request, "user-agent");
    curl_easy_setopt(curl, CURLOPT_URL, upstream.c_str());
    // Limits the first address as the redirect option limits the later ones, so curl opens neither
    // files nor other protocols.
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects are followed here, and only to network addresses.
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, static_cast<long>(kRedirectLimit));
    // Keeps curl from using signals for its timeouts, which would be unsound with several transfer
    // threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // Only connecting is limited in time; a live stream may run for hours and ends through
    // onProgress() or the server.
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 15L);
    if (!agent.empty()) curl_easy_setopt(curl, CURLOPT_USERAGENT, agent.c_str());
    if (extra) curl_easy_setopt(curl, CURLOPT_HTTPHEADER, extra);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &onHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &exchange);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &onBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &exchange);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &onProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &exchange);
    exchange.curl = curl;
    const CURLcode result = curl_easy_perform(curl);
    char* effective = nullptr;
    curl_easy_getinfo(curl, CURLINFO_EFFECTIVE_URL, &effective);
    // After redirects this is the final address, against which relative playlist entries resolve.
    // It is copied because curl frees its string with the handle.
    const std::string base = effective ? effective : upstream;
    // Must run before the cleanup, since decide() asks the handle for the status code.
    if (!exchange.kind && result == CURLE_OK) decide(exchange, true);
    curl_slist_free_all(extra);
    curl_easy_cleanup(curl);

    // With the header sent, the media has gone out as far as it came; a failure midway shows to
    // the player only as the closed connection.
    if (exchange.clientGone || exchange.headerSent) return;
    if (result == CURLE_UNSUPPORTED_PROTOCOL) {
        trace::log("MOTOR Fehler: Weiterleitung auf keine Netzadresse abgelehnt");
        return answerStatus(client, 502, "Bad Gateway");
    }
    // Tested before the general result check, because the abort in onBody() also makes the result
    // an error and the 413 would be lost.
    if (exchange.tooLarge) {
        trace::log("MOTOR Fehler: Wiedergabeliste größer als " + std::to_string(exchange.manifestLimit) +
                   " Bytes abgelehnt");
        return answerStatus(client, 413, "Content Too Large");
    }
    // A server that cannot be reached gets no answer, as when the player itself fails to connect.
    if (result != CURLE_OK || !exchange.kind) return;

    // Gives the rewriters the way to turn an absolute address into one of this relay; only the HLS
    // one also gets the base address.
    const RelayPlaylist::Relay relay = [this](std::string_view absolute) { return relayed(absolute); };
    const std::optional<std::string> rewritten =
        exchange.kind == RelayPlaylist::Kind::hls ? RelayPlaylist::rewriteHls(exchange.manifest, base, relay)
                                                  : RelayPlaylist::rewriteDash(exchange.manifest, relay);
    if (!rewritten) {
        trace::log("MOTOR Fehler: Wiedergabeliste nennt keine Netzadresse, abgelehnt");
        return answerStatus(client, 502, "Bad Gateway");
    }
    // The length is that of the rewritten text, not of the server's playlist.
    if (sendHead(exchange, rewritten->size())) sendAll(client, *rewritten);
}

} // namespace ondrel
