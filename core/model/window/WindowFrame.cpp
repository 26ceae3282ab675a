/*
 * Stores the main window's frame under four preference keys and reads it back fit for the screens
 * present. Stored numbers are clamped before use, then size and position are judged separately, so
 * a lost position still keeps the size.
 */
#include "core/model/window/WindowFrame.h"

#include "core/prefs/Preferences.h"

#include <algorithm>
#include <cstdint>

namespace ondrel {
namespace {

// Large enough for any screen, small enough that x + width cannot overflow.
constexpr int64_t kLimit = 1'000'000;

// Clamps while still 64 bits wide, so a huge stored value cannot wrap when narrowed to int.
int bounded(int64_t value) {
    return static_cast<int>(std::clamp<int64_t>(value, -kLimit, kLimit));
}

// Touching edges do not count: a frame at x = 1920 beside a screen 1920 wide at 0 is outside it.
bool overlaps(const WindowFrame::Rect& a, const WindowFrame::Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

} // namespace

void WindowFrame::save(Preferences& prefs, const Rect& frame) {
    prefs.set(kXKey, static_cast<int64_t>(frame.x));
    prefs.set(kYKey, static_cast<int64_t>(frame.y));
    prefs.set(kWidthKey, static_cast<int64_t>(frame.width));
    prefs.set(kHeightKey, static_cast<int64_t>(frame.height));
}

std::optional<WindowFrame::Placement> WindowFrame::restore(const Preferences& prefs,
                                                           const std::vector<Rect>& screens) {
    if (!prefs.contains(kWidthKey) || !prefs.contains(kHeightKey)) return std::nullopt;
    Placement placement;
    placement.width = std::max(kMinWidth, bounded(prefs.integer(kWidthKey)));
    placement.height = std::max(kMinHeight, bounded(prefs.integer(kHeightKey)));
    if (prefs.contains(kXKey) && prefs.contains(kYKey)) {
        const Rect frame{bounded(prefs.integer(kXKey)), bounded(prefs.integer(kYKey)), placement.width,
                         placement.height};
        // With no screens given nothing overlaps, and only the size is returned.
        if (std::any_of(screens.begin(), screens.end(), [&](const Rect& s) { return overlaps(frame, s); }))
            placement.frame = frame;
    }
    return placement;
}

} // namespace ondrel
