#pragma once

#include "app/update/UpdateDialogs.h"
#include "tests/support/ManualTimerSource.h"
#include "tests/support/TraceCapture.h"

#include <QImage>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace ondrel::test {

// Runs the Qt event loop until the condition holds or the time is up; answers the condition.
// Only real servers and the real player are waited for this way; timed rules use ManualTimerSource.
bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 15000);

// Saves a picture as build/screens/<suite>_<test>.png.
std::filesystem::path saveScreen(const QImage& image);

// Answers the offers at once, as told, and records what was shown.
class FakeDialogs final : public UpdateDialogs {
public:
    struct Offer {
        std::string message;
        std::string informative;
        std::string accept;
        std::string decline;
    };

    void offer(const std::string& message, const std::string& informative, const std::string& accept,
               const std::string& decline, std::function<void(bool accepted)> answered) override;
    void warn(const std::string& message, const std::string& button) override;

    bool accept = false;
    // Runs while the offer is open, before its answer, as the event loop runs timers meanwhile.
    std::function<void()> whileOpen;
    std::vector<Offer> offers;
    std::vector<std::string> warnings;
};

} // namespace ondrel::test
