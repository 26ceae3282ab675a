#pragma once

#include <string>
#include <string_view>

// The title a user sees for a raw film or series name ("DE | Der Film | 2019" -> "Der Film | 2019").
namespace ondrel::VodTitle {

// The first part of the name that carries a title, with " | <year>" when a part is a year; a
// leading language or region part goes. Pure; any thread.
std::string clean(std::string_view name);

} // namespace ondrel::VodTitle
