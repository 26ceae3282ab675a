#include "core/health/netpath/NetlinkPathMonitor.h"

#include "core/health/netpath/NetlinkMessages.h"
#include "core/health/netpath/NetlinkPathState.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <deque>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <mutex>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace ondrel {

namespace {

// Dump replies come in chunks of at most a few pages; this holds one whole.
constexpr size_t RECEIVE_BUFFER = 64 * 1024;
// Room for a burst of announcements (a VPN coming up, a big route change) before the kernel
// drops some and a full read is needed.
constexpr int SOCKET_BUFFER = 1024 * 1024;

class Fd {
public:
    explicit Fd(int fd = -1)
        : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    void reset() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_;
};

int openRouteSocket(uint32_t& port) {
    const int fd = ::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC | SOCK_NONBLOCK, NETLINK_ROUTE);
    if (fd < 0) return -1;
    ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &SOCKET_BUFFER, sizeof SOCKET_BUFFER);
    sockaddr_nl address{};
    address.nl_family = AF_NETLINK;
    address.nl_groups =
        RTMGRP_LINK | RTMGRP_IPV4_IFADDR | RTMGRP_IPV6_IFADDR | RTMGRP_IPV4_ROUTE | RTMGRP_IPV6_ROUTE;
    socklen_t length = sizeof address;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(fd);
        return -1;
    }
    port = address.nl_pid;
    return fd;
}

} // namespace

struct NetlinkPathMonitor::Impl {
    enum class Received { some, none, failed };

    explicit Impl(Options o)
        : sysClassNet(std::move(o.sysClassNet))
        , metered(std::move(o.metered))
        , socket(openRouteSocket(port))
        , wake(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
        , buffer(RECEIVE_BUFFER) {
        if (socket.get() < 0) return;
        readEverything();
        // The kernel fills dump replies as they are read, so this ends without waiting; what a
        // full buffer leaves over, the thread reads.
        while (!settled() && receive() == Received::some) {
        }
        if (settled()) snapshot = work();
    }

    ~Impl() {
        stopping = true;
        poke();
        if (thread.joinable()) thread.join();
    }

    void poke() const {
        if (wake.get() < 0) return;
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t ignored = ::write(wake.get(), &one, sizeof one);
    }

    bool settled() const { return !dumping && pending.empty(); }

    // Forgets everything and reads links, then addresses, then routes again.
    void readEverything() {
        state.clear();
        pending = {RTM_GETLINK, RTM_GETADDR, RTM_GETROUTE};
        sendNextDump();
    }

    void readRoutes() {
        if (std::find(pending.begin(), pending.end(), RTM_GETROUTE) == pending.end())
            pending.push_back(RTM_GETROUTE);
        sendNextDump();
    }

    // One dump at a time: the kernel refuses a second while one runs on the socket.
    void sendNextDump() {
        if (dumping || pending.empty()) return;
        dumpType = pending.front();
        pending.pop_front();
        // Routes the kernel dropped silently vanish only by reading the table afresh.
        if (dumpType == RTM_GETROUTE) state.clearRoutes();
        // Each kind of dump is asked with its own header, all zero: every family, every link.
        struct {
            nlmsghdr header;
            union {
                ifinfomsg link;
                ifaddrmsg address;
                rtmsg route;
            } body;
        } request{};
        const size_t body = dumpType == RTM_GETLINK   ? sizeof(ifinfomsg)
                            : dumpType == RTM_GETADDR ? sizeof(ifaddrmsg)
                                                      : sizeof(rtmsg);
        request.header.nlmsg_len = NLMSG_LENGTH(body);
        request.header.nlmsg_type = dumpType;
        request.header.nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
        request.header.nlmsg_seq = ++sequence;
        sockaddr_nl kernel{};
        kernel.nl_family = AF_NETLINK;
        if (::sendto(socket.get(), &request, request.header.nlmsg_len, 0,
                     reinterpret_cast<sockaddr*>(&kernel), sizeof kernel) < 0) {
            // Nothing more can be asked; the path is worked out from what is known.
            pending.clear();
            return;
        }
        dumping = true;
        interrupted = false;
    }

    void handle(const netlink::Message& m) {
        const bool ours = dumping && m.port == port && m.seq == sequence;
        if (ours && (std::holds_alternative<netlink::Done>(m.body) ||
                     std::holds_alternative<netlink::Error>(m.body))) {
            dumping = false;
            if (lost) {
                lost = false;
                readEverything();
                return;
            }
            // The table changed while it was being read: read it again.
            if (interrupted) pending.push_front(dumpType);
            sendNextDump();
            return;
        }
        if (ours && (m.flags & NLM_F_DUMP_INTR)) interrupted = true;
        if (state.apply(m)) readRoutes();
    }

    Received receive() {
        if (socket.get() < 0) return Received::failed;
        iovec part{buffer.data(), buffer.size()};
        msghdr header{};
        header.msg_iov = &part;
        header.msg_iovlen = 1;
        const ssize_t got = ::recvmsg(socket.get(), &header, MSG_DONTWAIT);
        if (got < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) return Received::none;
            if (errno == ENOBUFS) {
                lose();
                return Received::some;
            }
            socket.reset();
            return Received::failed;
        }
        for (const netlink::Message& m :
             netlink::parse(std::span<const uint8_t>(buffer.data(), static_cast<size_t>(got))))
            handle(m);
        if (header.msg_flags & MSG_TRUNC) lose();
        return Received::some;
    }

    // Announcements were dropped or cut: the state is no longer to be trusted. A dump that runs
    // goes on to its end first, since the kernel takes no second one meanwhile.
    void lose() {
        if (dumping) {
            lost = true;
        } else {
            readEverything();
        }
    }

    NetPath work() {
        MeteredProvider provider;
        {
            std::lock_guard guard(lock);
            provider = metered;
        }
        NetPath path =
            state.path([this](std::string_view name) { return InterfaceKind::of(sysClassNet, name); });
        path.expensive = provider && provider();
        path.constrained = false;
        return path;
    }

    // The first path once the state is read, then every change.
    void deliverIfChanged() {
        if (!settled()) return;
        NetPath path = work();
        {
            std::lock_guard guard(lock);
            if (delivered && path == snapshot) return;
            snapshot = path;
        }
        delivered = true;
        if (handler) handler(path);
    }

    void run() {
        deliverIfChanged();
        while (!stopping) {
            pollfd fds[2] = {{socket.get(), POLLIN, 0}, {wake.get(), POLLIN, 0}};
            if (::poll(fds, 2, -1) < 0 && errno != EINTR) break;
            if (stopping) break;
            if (fds[1].revents & POLLIN) {
                uint64_t count = 0;
                [[maybe_unused]] const ssize_t ignored = ::read(wake.get(), &count, sizeof count);
            }
            if (fds[0].revents & (POLLIN | POLLERR | POLLHUP)) {
                while (receive() == Received::some) {
                }
            }
            deliverIfChanged();
        }
    }

    const std::filesystem::path sysClassNet;
    mutable std::mutex lock; // guards metered and snapshot
    MeteredProvider metered;
    NetPath snapshot;

    uint32_t port = 0;
    Fd socket;
    Fd wake;
    std::vector<uint8_t> buffer;
    NetlinkPathState state;
    std::deque<uint16_t> pending;
    bool dumping = false;
    bool interrupted = false;
    bool lost = false;
    uint16_t dumpType = 0;
    uint32_t sequence = 0;

    std::atomic<bool> stopping = false;
    bool delivered = false; // of the thread alone
    Handler handler;
    std::thread thread; // last: it is joined before anything above goes
};

NetlinkPathMonitor::NetlinkPathMonitor()
    : NetlinkPathMonitor(Options{}) {}

NetlinkPathMonitor::NetlinkPathMonitor(Options options)
    : impl_(std::make_unique<Impl>(std::move(options))) {}

NetlinkPathMonitor::~NetlinkPathMonitor() = default;

void NetlinkPathMonitor::start(Handler handler) {
    if (impl_->thread.joinable() || impl_->wake.get() < 0) return;
    impl_->handler = std::move(handler);
    impl_->thread = std::thread([impl = impl_.get()] { impl->run(); });
    pthread_setname_np(impl_->thread.native_handle(), "ondrel.netpath");
}

NetPath NetlinkPathMonitor::currentPath() const {
    std::lock_guard guard(impl_->lock);
    return impl_->snapshot;
}

void NetlinkPathMonitor::setMeteredProvider(MeteredProvider provider) {
    {
        std::lock_guard guard(impl_->lock);
        impl_->metered = std::move(provider);
    }
    impl_->poke();
}

void NetlinkPathMonitor::recheck() {
    impl_->poke();
}

} // namespace ondrel
