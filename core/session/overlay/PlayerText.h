#pragma once

#include "core/records/EpgEvent.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

// The texts of the player's bands.
namespace ondrel::PlayerText {

// A clock time of Unix seconds.
using ClockTime = std::function<std::string(int64_t unixSeconds)>;

// "20:00 – 21:30 · 90 min · Title"
std::string nextLabel(const EpgEvent& event, const std::string& unitMin, const ClockTime& hm);
// "7  Channel" and, with a programme, "   20:00 - 21:30   90 min"
std::string liveLabel(int64_t num, const std::string& name, const std::optional<EpgEvent>& event,
                      const std::string& unitMin, const ClockTime& hm);
// "HH:MM:SS" of whole seconds; hours do not wrap, anything not a positive number is 0.
std::string clock(double seconds);
// Whole minutes of a programme, rounded towards zero.
int64_t minutes(const EpgEvent& event);

} // namespace ondrel::PlayerText
