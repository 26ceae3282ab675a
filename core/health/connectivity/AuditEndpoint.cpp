#include "core/health/connectivity/AuditEndpoint.h"

#include "core/prefs/Preferences.h"

namespace ondrel {

SpeedTestEndpoint AuditEndpoint::read(const Preferences& preferences) {
    // The three values under the speed-test service's names, so that one set of rules reads both.
    MemoryPreferences view;
    const std::pair<std::string_view, std::string_view> keys[] = {{SCHEME_KEY, SpeedTestEndpoint::SCHEME_KEY},
                                                                  {HOST_KEY, SpeedTestEndpoint::HOST_KEY},
                                                                  {PORT_KEY, SpeedTestEndpoint::PORT_KEY}};
    for (const auto& [ours, theirs] : keys) {
        const auto value = preferences.value(ours);
        if (!value) continue;
        // A named copy: clang 14 cannot capture a structured binding.
        const std::string_view name = theirs;
        std::visit([&view, name](const auto& v) { view.set(name, v); }, *value);
    }
    return SpeedTestEndpoint::read(view);
}

} // namespace ondrel
