#pragma once

#include "core/engine/EngineChoice.h"

#include <optional>

// Whether video shows on the device's own screen or an external display, and which screen
// size the fit then uses. Pure rules.
namespace ondrel::ExternalDisplayRouting {

enum class Target { phone, external };

struct ScreenSize {
    double width = 0;
    double height = 0;

    friend bool operator==(const ScreenSize&, const ScreenSize&) = default;
};

Target surfaceTarget(EngineChoice::Kind engine, bool isOwner, bool externalConnected);
bool showsPhonePlaceholder(Target target);
ScreenSize fitScreen(Target target, ScreenSize phone, const std::optional<ScreenSize>& external);

} // namespace ondrel::ExternalDisplayRouting
