#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace ondrel {
class Clock;
}

namespace ondrel::trace {

// Writes "KANIT <unix seconds> <message>" to standard output and flushes at once.
// Safe from any thread; lines never interleave. Control characters of the message are written
// escaped (\n, \r, \t, \xNN; C1 controls and U+2028/U+2029 as \uNNNN), so one call is always
// exactly one line.
// A message longer than kMaxMessageBytes is cut there, on a character boundary, and ends
// with kCutMark: a provider's megabyte name never makes a megabyte line.
void log(std::string_view message);

inline constexpr size_t kMaxMessageBytes = 2048;
inline constexpr size_t kMaxTextBytes = 200;
inline constexpr std::string_view kCutMark = "…";

// A provider's text (a name, a title) as a line carries it: at most kMaxTextBytes of it, cut on
// a character boundary and then marked with kCutMark.
std::string clipped(std::string_view text);

// Replaces the output for tests (nullptr restores standard output). The sink gets the
// whole line without its line feed.
// The sink runs under the logger's lock, so it must not log itself.
void setSink(std::function<void(std::string_view line)> sink);

// The clock that stamps the lines, for tests (nullptr restores the system clock). The clock
// must outlive its use.
void setClock(const Clock* clock);

// The address as it may be written to a trace or an error text: the user name and
// password of every Xtream address form are "***" and the query is never written
// (get.php / player_api.php keep their path, then "?***" when a query existed).
std::string maskUrl(std::string_view url);

} // namespace ondrel::trace
