#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// User texts that take one text argument: "Zu „%s“ hinzugefügt".
namespace ondrel::TextFormat {

// The format with its first placeholder ("%s", "%@", "%1$s" or "%1$@") replaced by the
// argument; "%%" stays a single "%". A format without a placeholder comes back as it is.
std::string withArgument(std::string_view format, std::string_view argument);
// A user text with integer placeholders: "%d" (also "%ld", "%lld") takes the next argument,
// "%N$d" the N-th; "%%" is one "%".
std::string withIntegers(const std::string& format, const std::vector<int64_t>& args);

} // namespace ondrel::TextFormat
