#pragma once

#include "core/model/EventSource.h"

namespace ondrel {

// The model's timers on QTimer and its became-active observer on the application's state.
class QtEventSource final : public EventSource {
public:
    std::unique_ptr<Handle> repeat(int64_t intervalMs, std::function<void()> work) override;
    std::unique_ptr<Handle> onBecameActive(std::function<void()> work) override;
};

} // namespace ondrel
