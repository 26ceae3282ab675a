#pragma once

#include "core/model/EventSource.h"

namespace ondrel {

// The model's became-active observer on the application's state.
class QtEventSource final : public EventSource {
public:
    std::unique_ptr<Handle> onBecameActive(std::function<void()> work) override;
};

} // namespace ondrel
