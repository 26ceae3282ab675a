// The program's connect timing against a bare non-blocking connect and poll, both to a loopback
// listener, so that any cost the timer adds to what it measures shows up as a difference.
#include "core/health/connectivity/TcpConnectTimer.h"

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <benchmark/benchmark.h>
#include <cerrno>
#include <ctime>
#include <netinet/in.h>
#include <optional>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Connects within one iteration. With the 50 iterations registered below, each benchmark gathers
// 5,000 samples for its median.
constexpr int CONNECTS = 100;
constexpr int32_t TIMEOUT_MS = 2000;

// Accepts each connection on its own thread and closes it straight away, so the benchmarks only
// ever wait for the handshake and finished connections do not pile up in the backlog.
class Listener {
public:
    Listener() {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(fd_, 1024) != 0)
            throw std::runtime_error("listener");
        // The bind left the port at 0, which lets the kernel pick a free one. Reading the address
        // back is the only way to learn which port that was.
        socklen_t length = sizeof address;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        address_ = address;
        // Started last, because the thread reads fd_ as soon as it runs. It ends on the first
        // accept that fails, which is how the destructor stops it.
        accepter_ = std::thread([this] {
            while (true) {
                const int client = ::accept(fd_, nullptr, nullptr);
                if (client < 0) return;
                ::close(client);
            }
        });
    }
    // The order matters: shutdown wakes the thread blocked in accept, join waits for it to leave,
    // and only then is the descriptor closed, so the thread cannot call accept on a number that
    // has been closed or reused.
    ~Listener() {
        ::shutdown(fd_, SHUT_RDWR);
        accepter_.join();
        ::close(fd_);
    }
    int port() const { return port_; }
    const sockaddr_in& address() const { return address_; }

private:
    int fd_ = -1;
    int port_ = 0;
    sockaddr_in address_{};
    std::thread accepter_;
};

Listener& listener() {
    static Listener shared;
    return shared;
}

// Monotonic, so a change of the wall clock between two readings cannot distort a difference. For
// example, 2 s and 500,000 ns give 2000.5.
double nowMs() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// Takes a copy because it sorts. An empty input gives -1, which no real duration can be; an even
// count gives the upper of the two middle values, so 1, 2, 3, 4 yields 3.
double median(std::vector<double> values) {
    if (values.empty()) return -1;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// What the timer measures, done by hand: one connect and one poll, timed around both.
std::optional<double> bareConnect(const sockaddr_in& address) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return std::nullopt;
    // The clock starts after the socket exists and stops before it is closed, so neither step
    // counts towards the result.
    const double start = nowMs();
    bool ok = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    // A loopback connect may succeed at once and skip this block. EINPROGRESS means the handshake
    // is still running; any other error leaves ok false.
    if (!ok && errno == EINPROGRESS) {
        pollfd entry{fd, POLLOUT, 0};
        int error = 0;
        socklen_t length = sizeof error;
        // A refused connect also wakes poll, so a ready descriptor proves nothing by itself;
        // SO_ERROR holds the real outcome. A timeout makes poll return 0 and counts as a failure.
        ok = ::poll(&entry, 1, TIMEOUT_MS) == 1 &&
             ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
    }
    const double elapsed = nowMs() - start;
    ::close(fd);
    return ok ? std::optional<double>(elapsed) : std::nullopt;
}

void BM_ConnectTiming(benchmark::State& state) {
    const int port = listener().port();
    std::vector<double> measured; // what the program reports, whole ms
    std::vector<double> call;     // how long each call took, seen from outside
    int failures = 0;
    for (auto _ : state) {
        for (int i = 0; i < CONNECTS; ++i) {
            const double start = nowMs();
            const auto ms = ondrel::TcpConnectTimer::connectMs("127.0.0.1", port, TIMEOUT_MS);
            // Recorded for failed connects too, so this median can cover more samples than the
            // measured one.
            call.push_back(nowMs() - start);
            if (ms) {
                measured.push_back(static_cast<double>(*ms));
            } else {
                ++failures;
            }
        }
    }
    state.counters["median_measured_ms"] = median(measured);
    state.counters["median_call_ms"] = median(call);
    state.counters["failures"] = failures;
    state.SetItemsProcessed(state.iterations() * CONNECTS);
}

// Keeps fractions of a millisecond, unlike the whole numbers of the program's timer, so on
// loopback the outside call time is the closer figure to compare with.
void BM_ConnectTiming_Reference(benchmark::State& state) {
    const sockaddr_in address = listener().address();
    std::vector<double> measured;
    int failures = 0;
    for (auto _ : state) {
        for (int i = 0; i < CONNECTS; ++i) {
            if (const auto ms = bareConnect(address)) {
                measured.push_back(*ms);
            } else {
                ++failures;
            }
        }
    }
    state.counters["median_measured_ms"] = median(measured);
    state.counters["failures"] = failures;
    state.SetItemsProcessed(state.iterations() * CONNECTS);
}

} // namespace

BENCHMARK(BM_ConnectTiming)->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(BM_ConnectTiming_Reference)->Unit(benchmark::kMillisecond)->Iterations(50);
