/*
 * Serves HTTP on a loopback port with scripted delays, statuses, pacing, stalls and cut-offs, so
 * download measurements can be tested without a network. One thread accepts connections and starts
 * a thread for each, which reads one request, copies the current behaviour under the mutex,
 * answers and closes. The setters, the counts and the connection list share that mutex. Shutdown
 * writes one byte to a pipe that nobody reads, so it stays readable and wakes every thread that
 * polls it.
 */
#include "SpeedTestStandin.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace ondrel::test {

namespace {

using SteadyClock = std::chrono::steady_clock;

// Bounds a single send and sizes the shared block of zeros that bodies are cut from, so a piece
// may not exceed it.
constexpr size_t PIECE_BYTES = 65'536;
constexpr int64_t JITTER_SLICE_MS = 2;
constexpr const char* PORTAL_LOGIN = "http://portal.invalid/login";
constexpr const char* PORTAL_PAGE = "<html><body><h1>Sign in to continue</h1></body></html>";

// I/O on one client socket that gives up as soon as the server stops.
class Wire {
public:
    Wire(int fd, int wakeFd)
        : fd_(fd)
        , wakeFd_(wakeFd) {}

    // Waits for `events` up to `timeout` (negative: no limit); false when the server stops or
    // the client went away.
    bool wait(short events, std::chrono::nanoseconds timeout) const {
        // The pipe is polled beside the socket so that a thread waiting on a silent client still
        // notices the stop.
        pollfd fds[2] = {{fd_, events, 0}, {wakeFd_, POLLIN, 0}};
        timespec span{static_cast<time_t>(timeout.count() / 1'000'000'000),
                      static_cast<long>(timeout.count() % 1'000'000'000)};
        int rc;
        do {
            rc = ::ppoll(fds, 2, timeout.count() < 0 ? nullptr : &span, nullptr);
        } while (rc < 0 && errno == EINTR);
        if (rc < 0 || (fds[1].revents & POLLIN)) return false;
        // A hang-up alone is not a failure here, because unread data may remain; the recv that
        // follows reports the end. An expired timeout also gives true, since no event bits are
        // set.
        return !(fds[0].revents & (POLLERR | POLLNVAL));
    }

    bool sendAll(std::string_view data) const {
        while (!data.empty()) {
            if (!wait(POLLOUT, std::chrono::nanoseconds(-1))) return false;
            // The send must not block, or the thread could not see the wake pipe while the
            // client's window is full. MSG_NOSIGNAL turns a vanished client into an error return
            // instead of a SIGPIPE that would end the test process.
            const ssize_t n = ::send(fd_, data.data(), data.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n < 0) {
                if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) continue;
                return false;
            }
            data.remove_prefix(static_cast<size_t>(n));
        }
        return true;
    }

    // The request head, or none when the client sent nothing usable.
    std::optional<std::string> readHead() const {
        std::string buffer;
        while (buffer.find("\r\n\r\n") == std::string::npos) {
            // The size is tested before each read, so a head that never ends is dropped once it
            // has passed 64 KiB.
            if (buffer.size() > 65'536 || !wait(POLLIN, std::chrono::nanoseconds(-1))) return std::nullopt;
            char chunk[4096];
            const ssize_t n = ::recv(fd_, chunk, sizeof chunk, MSG_DONTWAIT);
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) continue;
            if (n <= 0) return std::nullopt;
            buffer.append(chunk, static_cast<size_t>(n));
        }
        return buffer;
    }

    // Sleeps; false when the server stops meanwhile.
    bool pause(std::chrono::nanoseconds span) const {
        pollfd fd = {wakeFd_, POLLIN, 0};
        // A fixed deadline keeps the total right when a signal interrupts the poll: the loop
        // sleeps only for what is left.
        const auto end = SteadyClock::now() + span;
        for (;;) {
            const auto left = end - SteadyClock::now();
            if (left.count() <= 0) return true;
            const timespec t{static_cast<time_t>(left.count() / 1'000'000'000),
                             static_cast<long>(left.count() % 1'000'000'000)};
            if (::ppoll(&fd, 1, &t, nullptr) > 0) return false;
        }
    }

    // Holds the connection open until the client goes away or the server stops.
    void hold() const {
        for (;;) {
            if (!wait(POLLIN, std::chrono::nanoseconds(-1))) return;
            char chunk[4096];
            const ssize_t n = ::recv(fd_, chunk, sizeof chunk, MSG_DONTWAIT);
            // Whatever the client sends is read and dropped; a result of 0 means it closed its
            // side.
            if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) return;
        }
    }

private:
    int fd_;
    int wakeFd_;
};

const char* reason(int status) {
    switch (status) {
    case 200:
        return "OK";
    case 204:
        return "No Content";
    case 302:
        return "Found";
    case 404:
        return "Not Found";
    case 429:
        return "Too Many Requests";
    case 500:
        return "Internal Server Error";
    case 503:
        return "Service Unavailable";
    default:
        return "Status";
    }
}

// The first pair named bytes decides: "a=1&bytes=500" gives 500, "bytes=" gives 0, and a non-digit
// such as in "bytes=5k" gives none.
std::optional<int64_t> bytesParam(std::string_view query) {
    while (!query.empty()) {
        const size_t amp = query.find('&');
        const std::string_view pair = query.substr(0, amp);
        query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
        if (pair.rfind("bytes=", 0) != 0) continue;
        int64_t value = 0;
        for (char c : pair.substr(6)) {
            if (c < '0' || c > '9') return std::nullopt;
            value = value * 10 + (c - '0');
        }
        return value;
    }
    return std::nullopt;
}

// A deterministic factor in [1 - jitter, 1 + jitter] for one slice of time.
double jitterFactor(int64_t slice, double jitter) {
    // Unsigned arithmetic wraps by definition, so a slice number maps to the same factor on every
    // run.
    uint64_t x = static_cast<uint64_t>(slice) * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull;
    x ^= x >> 31;
    x *= 0xBF58476D1CE4E5B9ull;
    x ^= x >> 29;
    // The top 53 bits fit a double exactly. A unit of 0.75 with jitter 0.2 gives 1 + 0.2 * 0.5 =
    // 1.1.
    const double unit = static_cast<double>(x >> 11) / static_cast<double>(uint64_t{1} << 53); // [0, 1)
    return 1.0 + jitter * (2.0 * unit - 1.0);
}

// Bytes per second the body may run at, `ms` after its first byte.
double rateAt(const SpeedTestStandin::Behaviour& b, int64_t ms) {
    // One megabit per second is 125,000 bytes per second. Jitter and bursts do not apply during
    // the ramp.
    if (ms < b.rampMs) return b.rampMbps * 125'000.0;
    double rate = b.rateMbps * 125'000.0;
    if (b.jitter > 0) rate *= jitterFactor(ms / JITTER_SLICE_MS, b.jitter);
    if (b.burstOnMs > 0 && b.burstOffMs > 0) {
        const int64_t period = b.burstOnMs + b.burstOffMs;
        // The on phase is sped up so that the average stays at the set rate: 10 ms on and 30 ms
        // off at 8 Mbps runs at 4,000,000 bytes per second for 10 ms, then at 0. Subtracting the
        // ramp starts the first period with its on phase.
        rate = (ms - b.rampMs) % period < b.burstOnMs ? rate * static_cast<double>(period) / b.burstOnMs : 0;
    }
    return rate;
}

} // namespace

SpeedTestStandin::SpeedTestStandin() {
    if (::pipe2(wakeFd_, O_CLOEXEC | O_NONBLOCK) != 0)
        throw std::runtime_error("speed stand-in: pipe failed");
    listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listenFd_ < 0) throw std::runtime_error("speed stand-in: socket failed");
    int one = 1;
    ::setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    // The port is left at zero, so the system picks a free one and parallel tests do not collide;
    // getsockname reads it back below.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listenFd_, 64) != 0) {
        ::close(listenFd_);
        throw std::runtime_error(std::string("speed stand-in: bind/listen failed: ") + std::strerror(errno));
    }
    socklen_t length = sizeof address;
    ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    // Started last, because the loop uses the listening socket and the pipe at once.
    acceptThread_ = std::thread([this] { acceptLoop(); });
}

SpeedTestStandin::~SpeedTestStandin() {
    // Set before the byte is written, so a woken accept loop finds the flag already raised.
    stopping_ = true;
    const char byte = 1;
    [[maybe_unused]] ssize_t ignored = ::write(wakeFd_[1], &byte, 1);
    ::shutdown(listenFd_, SHUT_RDWR);
    // Joined before the connections are collected, so that none can be added afterwards.
    acceptThread_.join();
    std::vector<std::unique_ptr<Connection>> connections;
    {
        std::lock_guard guard(mutex_);
        // The list is moved out so that the joins run without the mutex; a connection thread may
        // still need it to read its behaviour. The pipe is closed only after these joins, as those
        // threads poll it.
        connections.swap(connections_);
    }
    for (auto& connection : connections)
        connection->thread.join();
    ::close(listenFd_);
    ::close(wakeFd_[0]);
    ::close(wakeFd_[1]);
}

std::string SpeedTestStandin::baseUrl() const {
    return "http://127.0.0.1:" + std::to_string(port_);
}

void SpeedTestStandin::setDown(Behaviour behaviour) {
    std::lock_guard guard(mutex_);
    // A response already past its copy of the behaviour keeps the old one; the change applies to
    // requests read later.
    down_ = std::move(behaviour);
}

void SpeedTestStandin::setCheck(Behaviour behaviour) {
    std::lock_guard guard(mutex_);
    check_ = std::move(behaviour);
}

void SpeedTestStandin::setHeadDelay(std::function<void(int64_t ms)> wait) {
    std::lock_guard guard(mutex_);
    headDelay_ = std::move(wait);
}

void SpeedTestStandin::setOnHold(std::function<void()> callback) {
    std::lock_guard guard(mutex_);
    onHold_ = std::move(callback);
}

size_t SpeedTestStandin::requestCount(std::string_view path) const {
    std::lock_guard guard(mutex_);
    // Counted by path without the query, including requests that are refused or left unanswered.
    const auto it = counts_.find(path);
    return it == counts_.end() ? 0 : it->second;
}

void SpeedTestStandin::acceptLoop() {
    while (!stopping_) {
        pollfd fds[2] = {{listenFd_, POLLIN, 0}, {wakeFd_[0], POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0 && errno != EINTR) return;
        if (stopping_ || (fds[1].revents & POLLIN)) return;
        const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        // Without this, Nagle's algorithm could hold back the small paced pieces and distort the
        // measured rate.
        int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        auto connection = std::make_unique<Connection>();
        connection->fd = fd;
        Connection* raw = connection.get();
        std::lock_guard guard(mutex_);
        // Reaps finished connections on each accept. The join is required, since destroying a
        // joinable std::thread terminates the program, and it is brief because the thread has
        // nothing left to do once the flag is set.
        std::erase_if(connections_, [](const std::unique_ptr<Connection>& c) {
            if (!c->finished) return false;
            c->thread.join();
            return true;
        });
        // The raw pointer stays valid when the unique_ptr moves into the vector, as the object
        // itself does not move.
        connection->thread = std::thread([this, raw] {
            serve(raw->fd);
            ::close(raw->fd);
            // Has to be the thread's last access to the connection, because the accept loop may
            // destroy it once this is true.
            raw->finished = true;
        });
        connections_.push_back(std::move(connection));
    }
}

void SpeedTestStandin::serve(int fd) {
    const Wire wire(fd, wakeFd_[0]);
    const std::optional<std::string> head = wire.readHead();
    if (!head) return;
    const size_t firstSpace = head->find(' ');
    const size_t secondSpace = head->find(' ', firstSpace + 1);
    if (firstSpace == std::string::npos || secondSpace == std::string::npos) return;
    // For "GET /x?bytes=9 HTTP/1.1" this is "/x?bytes=9". The method is not looked at.
    const std::string target = head->substr(firstSpace + 1, secondSpace - firstSpace - 1);
    const size_t question = target.find('?');
    const std::string path = target.substr(0, question);
    const std::string query = question == std::string::npos ? std::string() : target.substr(question + 1);

    Behaviour behaviour;
    std::function<void(int64_t)> headDelay;
    std::function<void()> onHold;
    {
        std::lock_guard guard(mutex_);
        // Counted before any delay or hold, so a test can see that a request has arrived while it
        // is still waiting for its answer.
        ++counts_[path];
        behaviour = path == CHECK_PATH ? check_ : down_;
        headDelay = headDelay_;
        onHold = onHold_;
    }
    if (behaviour.noAnswer) {
        // Called on a copy with the mutex released, so the callback may use the setters or read
        // the counts.
        if (onHold) onHold();
        wire.hold();
        return;
    }
    if (behaviour.headDelayMs > 0) {
        // A test's own wait replaces the real sleep, which lets the delay run on a manual clock.
        if (headDelay) {
            headDelay(behaviour.headDelayMs);
        } else if (!wire.pause(std::chrono::milliseconds(behaviour.headDelayMs))) {
            return;
        }
    }

    // Zero selects the path's usual answer, 200 for a download and 204 for the check. Portal mode
    // overrides any set status.
    int status = behaviour.status;
    std::string body;
    int64_t size = 0;
    bool generated = false;
    std::vector<std::pair<std::string, std::string>> headers = behaviour.headers;
    if (behaviour.portal && path == DOWN_PATH) {
        // What it cannot serve it redirects to its login page.
        status = 302;
        headers.emplace_back("Location", std::string(PORTAL_LOGIN));
    } else if (behaviour.portal) {
        status = 200;
        body = PORTAL_PAGE;
    } else if (path == DOWN_PATH) {
        if (status == 0) status = 200;
        // Only a 200 download streams zeros; other statuses carry a short text body.
        generated = status == 200;
        // A configured size wins over the one in the query; with neither, the body is empty.
        size = behaviour.bodyBytes.value_or(bytesParam(query).value_or(0));
    } else if (path == CHECK_PATH) {
        if (status == 0) status = 204;
    } else {
        status = 404;
    }
    if (!generated && status != 204) {
        // A 404, for example, sends "Not Found" and a newline, so its Content-Length is 10.
        if (body.empty()) body = std::string(reason(status)) + "\n";
        size = static_cast<int64_t>(body.size());
    }

    std::string response = "HTTP/1.1 " + std::to_string(status) + " " + reason(status) + "\r\n";
    for (const auto& [name, value] : headers)
        response += name + ": " + value + "\r\n";
    if (behaviour.portal && status == 200) response += "Content-Type: text/html\r\n";
    if (status != 204) response += "Content-Length: " + std::to_string(size) + "\r\n";
    response += "Connection: close\r\n\r\n";
    if (!generated) {
        wire.sendAll(response + body);
        return;
    }
    if (!wire.sendAll(response)) return;

    // The body, paced by the bytes allowed so far; never more than one piece in memory.
    static const std::string zeros(PIECE_BYTES, '\0');
    // The head has already announced the full size, so stopping at a smaller cut leaves the client
    // with an incomplete body.
    int64_t cut = size;
    if (behaviour.stallAfterBytes) cut = std::min(cut, *behaviour.stallAfterBytes);
    if (behaviour.closeAfterBytes) cut = std::min(cut, *behaviour.closeAfterBytes);
    // Without a rate or a ramp, pieces go out as fast as the socket accepts them.
    const bool paced = behaviour.rateMbps > 0 || behaviour.rampMs > 0;
    const auto start = SteadyClock::now();
    auto last = start;
    double allowed = 0;
    int64_t sent = 0;
    while (sent < cut) {
        int64_t piece = std::min<int64_t>(cut - sent, PIECE_BYTES);
        if (paced) {
            const auto now = SteadyClock::now();
            const int64_t ms = std::chrono::duration_cast<std::chrono::milliseconds>(now - start).count();
            // At 80 Mbps this is 10,000,000 bytes per second: the allowance may lead what was sent
            // by at most 100,000 bytes, and the smallest piece is 5,000.
            const double rate = rateAt(behaviour, ms);
            // A late wake-up catches up at most 10 ms; more would show as a spike in short
            // throughput windows.
            allowed = std::min(allowed + rate * std::chrono::duration<double>(now - last).count(),
                               static_cast<double>(sent) + std::max(rate / 100.0, double(PIECE_BYTES)));
            last = now;
            // Small pieces keep short throughput windows even; half a millisecond's worth.
            const int64_t least =
                std::min<int64_t>(piece, std::max<int64_t>(1460, static_cast<int64_t>(rate / 2000.0)));
            // The allowance is a running total since the start, so what has gone out is
            // subtracted. It is kept as a double so that fractions from very short intervals add
            // up.
            const int64_t ready = static_cast<int64_t>(allowed) - sent;
            if (ready < least) {
                // The time slept is credited on the next pass, since last was moved to the moment
                // before the pause.
                if (!wire.pause(std::chrono::microseconds(250))) return;
                continue;
            }
            piece = std::min(piece, ready);
        }
        if (!wire.sendAll(std::string_view(zeros.data(), static_cast<size_t>(piece)))) return;
        sent += piece;
        bytesSent_ += piece;
    }
    // Holds only when the stall limit is what ended the loop. With a stall at 1,000 and a close at
    // 5,000 it hangs after 1,000 bytes; with equal limits, or a body that ends by then, it returns
    // and the connection closes.
    if (behaviour.stallAfterBytes && sent >= *behaviour.stallAfterBytes && sent < size &&
        (!behaviour.closeAfterBytes || *behaviour.stallAfterBytes < *behaviour.closeAfterBytes)) {
        if (onHold) onHold();
        wire.hold();
    }
}

} // namespace ondrel::test
