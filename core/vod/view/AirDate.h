#pragma once

#include <optional>
#include <string>

namespace ondrel::VodView {

// An episode's air date for display: the first ten characters read strictly as year-month-day,
// written as day, full month name and year in the order and punctuation of the language. Read
// and written in the process's default time zone, so the day never shifts. None for a text
// shorter than ten characters or one that does not start with such a date.
std::optional<std::string> airDateText(const std::optional<std::string>& text, const std::string& lang);

} // namespace ondrel::VodView
