#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace ondrel::AccountText {

// The calendar date of an instant in UTC as "dd.MM.yyyy", so every machine shows the provider's
// day whatever its own zone.
std::string date(int64_t millisecondsSince1970);
// "–" when the expiry is unknown.
std::string dateOrDash(const std::optional<int64_t>& expiry);
// Whole days left, truncated toward zero, so an account expired less than a day ago still
// shows 0; "⚠" once a whole day has passed, "–" when the expiry is unknown.
std::string daysLeft(const std::optional<int64_t>& expiry, int64_t nowMilliseconds);

} // namespace ondrel::AccountText
