#include "app/window/QuitOnSignal.h"

#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace ondrel {
namespace {

// The handler reaches the pipe only through this: a signal handler has no other state.
volatile sig_atomic_t writeEndForHandler = -1;

void onSignal(int number) {
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(number);
    const int fd = writeEndForHandler;
    if (fd >= 0) (void)!::write(fd, &byte, 1);
    errno = saved;
}

} // namespace

static_assert(QuitOnSignal::kSignals[0] == SIGTERM && QuitOnSignal::kSignals[1] == SIGINT &&
              QuitOnSignal::kSignals[2] == SIGHUP);

QuitOnSignal::QuitOnSignal(std::function<void(int)> quit)
    : quit_(std::move(quit)) {
    int ends[2] = {-1, -1};
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) return; // no pipe: the signals keep their default
    readEnd_ = ends[0];
    writeEnd_ = ends[1];
    writeEndForHandler = writeEnd_;
    notifier_ = std::make_unique<QSocketNotifier>(readEnd_, QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, [this] { readSignal(); });
    struct sigaction action {};
    action.sa_handler = &onSignal;
    sigemptyset(&action.sa_mask);
    // Interrupted calls go on; the first signal of a kind is ours, a second one ends the program.
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    for (const int number : kSignals)
        ::sigaction(number, &action, nullptr);
}

QuitOnSignal::~QuitOnSignal() {
    if (readEnd_ < 0) return;
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (const int number : kSignals)
        ::sigaction(number, &action, nullptr);
    writeEndForHandler = -1;
    notifier_.reset();
    ::close(readEnd_);
    ::close(writeEnd_);
}

void QuitOnSignal::readSignal() {
    unsigned char byte = 0;
    while (::read(readEnd_, &byte, 1) == 1)
        if (quit_) quit_(byte);
}

} // namespace ondrel
