#pragma once

#include "core/base/MainQueue.h"

#include <QObject>

namespace ondrel {

// Posts work to the Qt event loop of the context's thread. A call still queued when the
// context is destroyed is dropped.
class QtMainQueue final : public MainQueue {
public:
    explicit QtMainQueue(QObject* context)
        : context_(context) {}
    // The context must outlive every thread that posts.
    void post(std::function<void()> work) override;

private:
    QObject* context_;
};

} // namespace ondrel
