#pragma once

#include <QObject>
#include <functional>
#include <mutex>
#include <vector>

namespace ondrel {

// Hands work from other threads (the player library's, a worker pool's) to the thread the
// inbox lives on, in the order it was posted. The work waits in a queue under a standard mutex
// and Qt carries only a wake-up that holds none of it, so what a poster wrote before posting is
// ordered before the work runs by a lock a thread checker sees, not only by Qt's own locking
// inside its library.
class ThreadInbox final : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
    ~ThreadInbox() override;

    // Any thread. The owner makes sure nothing posts once the inbox is gone.
    void post(std::function<void()> work);

private:
    // On the inbox's thread: runs what was posted so far; later work waits for its own wake-up.
    Q_INVOKABLE void runPosted();

    std::mutex lock_;
    std::vector<std::function<void()>> posted_;
    bool wakePosted_ = false;
};

} // namespace ondrel
