#include "app/engine/PlayerController.h"
#include "app/engine/VLCErrorWatch.h"

#include <cstdio>
#include <string>

namespace ondrel {
namespace {

// libVLC's levels (debug 0, notice 2, warning 3, error 4) on the watch's scale.
int watchLevel(int vlcLevel) {
    switch (vlcLevel) {
    case LIBVLC_ERROR:
        return 0;
    case LIBVLC_WARNING:
        return 1;
    case LIBVLC_NOTICE:
        return 2;
    default:
        return 3;
    }
}

std::string formatted(const char* format, va_list arguments) {
    va_list sizing;
    va_copy(sizing, arguments);
    const int length = std::vsnprintf(nullptr, 0, format, sizing);
    va_end(sizing);
    if (length <= 0) return {};
    std::string text(static_cast<size_t>(length) + 1, '\0');
    std::vsnprintf(text.data(), text.size(), format, arguments);
    text.resize(static_cast<size_t>(length));
    return text;
}

} // namespace

void PlayerController::setLogWatch(std::shared_ptr<VLCErrorWatch> watch) {
    ++logRelay_.epoch;
    // The callback stays: without a watch it copies nothing, and nothing reaches the terminal.
    logRelay_.level = watch ? watch->level.load() : kNoWatchLevel;
    logWatch_ = std::move(watch);
}

void PlayerController::logCallback(void* data, int vlcLevel, const vlc_log_t* context, const char* format,
                                   va_list arguments) {
    // On one of the library's threads: copy the message and post it, nothing more.
    auto* relay = static_cast<LogRelay*>(data);
    const int level = watchLevel(vlcLevel);
    if (level > relay->level.load()) return;
    const char* module = nullptr;
    const char* file = nullptr;
    unsigned line = 0;
    // Only reads the context handed to this call; no player command.
    libvlc_log_get_context(context, &module, &file, &line);
    // The controller outlives the callback: it unsets it before it goes.
    PlayerController* const controller = relay->controller;
    controller->inbox_.post([controller, epoch = relay->epoch.load(), message = formatted(format, arguments),
                             level, source = std::string(module ? module : "")] {
        controller->deliverLog(epoch, message, level, source);
    });
}

void PlayerController::deliverLog(uint64_t epoch, const std::string& message, int level,
                                  const std::string& module) {
    // A copy made before the receiver last changed belongs to the earlier receiver or open.
    if (epoch != logRelay_.epoch.load() || !logWatch_) return;
    logWatch_->handleMessage(message, level, module);
}

} // namespace ondrel
