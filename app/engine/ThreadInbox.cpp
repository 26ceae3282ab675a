#include "app/engine/ThreadInbox.h"

#include <QMetaObject>
#include <QPointer>

namespace ondrel {

ThreadInbox::~ThreadInbox() {
    // Orders the end of the last post before the inbox goes, for a thread checker as well:
    // the owner's own wait for the posting threads may be one inside Qt.
    const std::lock_guard guard(lock_);
}

void ThreadInbox::post(std::function<void()> work) {
    const std::lock_guard guard(lock_);
    posted_.push_back(std::move(work));
    if (wakePosted_) return;
    wakePosted_ = true;
    // Named, not a functor: the event Qt makes holds nothing written on this thread.
    QMetaObject::invokeMethod(this, "runPosted", Qt::QueuedConnection);
}

void ThreadInbox::runPosted() {
    std::vector<std::function<void()>> batch;
    {
        const std::lock_guard guard(lock_);
        batch.swap(posted_);
        wakePosted_ = false;
    }
    // Work may end the inbox with its owner; the rest is dropped then, as Qt drops the events
    // of an object that is gone.
    const QPointer<ThreadInbox> alive(this);
    for (const std::function<void()>& work : batch) {
        work();
        if (!alive) return;
    }
}

} // namespace ondrel
