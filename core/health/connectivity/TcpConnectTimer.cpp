/*
 * Measures how long a TCP connection takes to open, without sending any data. resolve() turns a
 * name into numeric text, which attempt() then connects to through a non-blocking socket and a
 * poll bounded by the time-out. connectMs() reduces the outcome to a time or nothing. Address
 * lists and sockets are held by owning objects, so the early returns release them too.
 */
#include "core/health/connectivity/TcpConnectTimer.h"

#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <memory>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace ondrel::TcpConnectTimer {

namespace {

struct AddrInfoFree {
    void operator()(addrinfo* list) const { ::freeaddrinfo(list); }
};
using AddrInfoList = std::unique_ptr<addrinfo, AddrInfoFree>;

class Socket {
public:
    explicit Socket(int fd)
        : fd_(fd) {}
    ~Socket() {
        if (fd_ >= 0) ::close(fd_);
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    int fd() const { return fd_; }

private:
    int fd_;
};

// Unaffected by changes to the wall clock, so a clock adjustment cannot distort a measured time.
int64_t monotonicNs() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

Outcome failureOf(int error) {
    if (error == ECONNREFUSED) return Outcome::REFUSED;
    if (error == ETIMEDOUT) return Outcome::TIMED_OUT;
    return Outcome::FAILED;
}

// Waits for the socket to become writable; false when the time runs out first.
bool waitWritable(int fd, int64_t startNs, int32_t timeoutMs) {
    // The remaining time is worked out afresh on each pass, so signals cannot stretch the limit:
    // with 3000 ms allowed and a signal after 1200 ms, the next poll gets 1800.
    while (true) {
        const int64_t leftMs = timeoutMs - (monotonicNs() - startNs) / 1'000'000;
        if (leftMs <= 0) return false;
        pollfd entry{fd, POLLOUT, 0};
        const int ready = ::poll(&entry, 1, static_cast<int>(leftMs));
        if (ready > 0) return true;
        if (ready == 0) return false;
        if (errno != EINTR) return false;
    }
}

} // namespace

std::optional<std::string> resolve(const std::string& host, int64_t /*timeoutMs*/) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || !found) return std::nullopt;
    const AddrInfoList list(found);
    char text[1025];
    if (::getnameinfo(list->ai_addr, list->ai_addrlen, text, sizeof text, nullptr, 0, NI_NUMERICHOST) != 0)
        return std::nullopt;
    return std::string(text);
}

Attempt attempt(const std::string& numericHost, int port, int32_t timeoutMs) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    // Both flags keep getaddrinfo from consulting a name service, so no lookup delay can arise
    // here.
    hints.ai_flags = AI_NUMERICHOST | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(port);
    if (::getaddrinfo(numericHost.c_str(), service.c_str(), &hints, &found) != 0 || !found) return {};
    const AddrInfoList list(found);

    // Non-blocking from the start; nothing is ever written, so no broken-pipe signal can come.
    const Socket socket(
        ::socket(list->ai_family, list->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, list->ai_protocol));
    if (socket.fd() < 0) return {};

    const int64_t startNs = monotonicNs();
    const auto elapsedMs = [&] { return (monotonicNs() - startNs) / 1'000'000; };
    if (::connect(socket.fd(), list->ai_addr, list->ai_addrlen) == 0)
        return {Outcome::CONNECTED, elapsedMs()};
    // After EINTR the connection attempt carries on in the background, just as with EINPROGRESS,
    // so both go on to the wait instead of calling connect again.
    if (errno != EINPROGRESS && errno != EINTR) return {failureOf(errno), std::nullopt};

    if (!waitWritable(socket.fd(), startNs, timeoutMs)) return {Outcome::TIMED_OUT, std::nullopt};
    const int64_t ms = elapsedMs();
    // A socket also turns writable when its connection fails, so poll alone proves nothing;
    // SO_ERROR holds the actual result.
    int error = 0;
    socklen_t length = sizeof error;
    if (::getsockopt(socket.fd(), SOL_SOCKET, SO_ERROR, &error, &length) != 0) return {};
    if (error != 0) return {failureOf(error), std::nullopt};
    return {Outcome::CONNECTED, ms};
}

std::optional<int64_t> connectMs(const std::string& numericHost, int port, int32_t timeoutMs) {
    return attempt(numericHost, port, timeoutMs).ms;
}

} // namespace ondrel::TcpConnectTimer
