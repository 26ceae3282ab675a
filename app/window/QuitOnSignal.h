#pragma once

#include <QObject>
#include <functional>
#include <memory>

class QSocketNotifier;

namespace ondrel {

// SIGTERM, SIGINT and SIGHUP (a logout, kill, Ctrl+C in the terminal) end the program the way
// its Quit item does, on the main thread. The handler only writes the signal's number into a
// pipe, the one thing safe to do there; the main loop reads it and quits. A second signal of
// the same kind while the program is ending takes its default course and ends it at once.
class QuitOnSignal : public QObject {
    Q_OBJECT
public:
    // `quit` runs on the main thread with the signal's number. One watcher at a time.
    explicit QuitOnSignal(std::function<void(int)> quit);
    ~QuitOnSignal() override;
    QuitOnSignal(const QuitOnSignal&) = delete;
    QuitOnSignal& operator=(const QuitOnSignal&) = delete;

    // The signals watched, in this order.
    static constexpr int kSignals[] = {15, 2, 1};

private:
    void readSignal();

    std::function<void(int)> quit_;
    int readEnd_ = -1;
    int writeEnd_ = -1;
    std::unique_ptr<QSocketNotifier> notifier_;
};

} // namespace ondrel
